/*
 * Lists, adds and deletes comments on feed posts and items, each request sent through
 * ApiRequest::send with its completion wrapped by once. Listing and adding share one helper each;
 * the public functions differ only in path, parameters, gate and label. Both helpers judge success
 * by the lenient status test and hand on the service's message. Adding always needs a signed-in
 * user and may carry a client key. Deleting exists only for post comments.
 */
#include "src/api/CommentService.hpp"

#include <utility>

#include "kelbrin/Log.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

namespace {

using Parameters = ApiRequest::Parameters;

// The skip warning for the required-user requests, adding and deleting.
constexpr char kUserMissingWarning[] = "user id is nil...";

// Traces the raw reply under "tmp-log"; called only once an envelope is present.
void logReply(const ApiReply& reply) {
  kelbrin::Log::log("add comment rawData: " + reply.description(), kelbrin::Log::Level::trace,
                    "tmp-log");
}

void getComments(std::string path,
                 Parameters parameters,
                 UserGate gate,
                 std::string label,
                 CommentService::CommentListCompletion completion) {
  auto done = once(std::move(completion));
  // Both handlers call the same done; a listing time-out reports addTimeoutText, the same text as
  // a failed add.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = gate,
       .label = std::move(label)},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        // Without an envelope the completion gets no message, false and an empty list.
        if (!envelope) {
          done(std::nullopt, std::nullopt, false, {});
          return;
        }
        logReply(reply);
        std::vector<std::shared_ptr<Comment>> comments;
        // A missing or non-list "data" still completes with the status test's verdict and the
        // message, just with an empty list.
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& entry : *data) {
            // Entries Comment::parse rejects are left out, so the list can be shorter than the
            // reply's.
            if (auto comment = Comment::parse(entry))
              comments.push_back(std::move(comment));
          }
        }
        done(std::nullopt, reply.message(), reply.passesLenientStatusTest(), std::move(comments));
      },
      [done] { done(std::nullopt, CommentService::addTimeoutText(), false, {}); });
}

void addComment(std::string path,
                Parameters parameters,
                const std::string& clientKey,
                std::string label,
                CommentService::CommentCompletion completion) {
  auto done = once(std::move(completion));
  // An empty client key is left out of the parameters rather than sent empty.
  if (!clientKey.empty())
    parameters["client_key"] = clientKey;
  // Adding is gated on a signed-in user, with kUserMissingWarning as the skip warning.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = UserGate::requiredUser,
       .label = std::move(label),
       .skipWarning = kUserMissingWarning},
      [done](const ApiReply& reply) {
        if (!reply.envelope()) {
          done(std::nullopt, std::nullopt, false, nullptr);
          return;
        }
        logReply(reply);
        // A refusal hands on no data, but for the comment the key already stored.
        const auto* data = reply.object(reply.isRefusal() ? "stored" : "data");
        // No object under the chosen key gives a null comment alongside the status and message.
        auto comment = data ? Comment::parse(*data) : nullptr;
        done(std::nullopt, reply.message(), reply.passesLenientStatusTest(), std::move(comment));
      },
      [done] { done(std::nullopt, CommentService::addTimeoutText(), false, nullptr); });
}

}  // namespace

// The time-out message for both listing and adding comments.
std::string CommentService::addTimeoutText() {
  return TimeoutText::standard("add comment");
}

// Post comments are paged: the offset goes out as decimal text, so 20 becomes "20", and the
// request sends with an optional user.
void CommentService::getCommentsForFeedPost(const std::string& postID,
                                            std::int64_t offset,
                                            CommentListCompletion completion) {
  getComments("/apis/getCommentsByPostId",
              ApiRequest::fields({{"user_post_id", postID}, {"offset", std::to_string(offset)}}),
              UserGate::optionalUser, "getCommentsForFeedPost(_:offset:completion:)",
              std::move(completion));
}

void CommentService::getCommentsForItem(const std::string& itemID,
                                        CommentListCompletion completion) {
  // Item comments go out with no user gate and no offset.
  getComments("/apis/getCommentsByItemId", ApiRequest::fields({{"item_id", itemID}}),
              UserGate::none, "getCommentsForItem(_:completion:)", std::move(completion));
}

void CommentService::addCommentToFeedPost(const std::string& postID,
                                          const std::string& caption,
                                          double timestamp,
                                          CommentCompletion completion,
                                          const std::string& clientKey) {
  // The timestamp is written as text by JsonNumber::text; a non-empty client key joins these
  // fields inside addComment.
  addComment("/apis/addCommentForPost",
             ApiRequest::fields({{"comment", caption},
                                 {"timestamp", JsonNumber::text(timestamp)},
                                 {"user_post_id", postID}}),
             clientKey, "addCommentToFeedPost(_:caption:timestamp:completion:)",
             std::move(completion));
}

void CommentService::addCommentToItem(const std::string& itemID,
                                      const std::string& caption,
                                      double timestamp,
                                      CommentCompletion completion,
                                      const std::string& clientKey) {
  addComment(
      "/apis/addCommentForItem",
      ApiRequest::fields(
          {{"comment", caption}, {"timestamp", JsonNumber::text(timestamp)}, {"item_id", itemID}}),
      clientKey, "addCommentToItem(_:caption:timestamp:completion:)", std::move(completion));
}

void CommentService::deleteFeedPostComment(const std::string& commentID,
                                           DeleteCommentCompletion completion) {
  // Success follows the lenient status test; with no envelope it fails with no message, and a
  // time-out reports the "delete comment" text.
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/deleteCommentForPost"),
       .parameters = ApiRequest::fields({{"comment_id", commentID}}),
       .gate = UserGate::requiredUser,
       .label = "deleteFeedPostComment(_:completion:)",
       .skipWarning = kUserMissingWarning},
      [done](const ApiReply& reply) {
        if (!reply.envelope())
          done(false, std::nullopt);
        else
          done(reply.passesLenientStatusTest(), reply.message());
      },
      [done] { done(false, TimeoutText::standard("delete comment")); });
}

}  // namespace tavlin
