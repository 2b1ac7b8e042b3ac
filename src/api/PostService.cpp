/*
 * Sends the post feeds, and the actions on one post, to the service. Every feed goes through
 * sendPostList: readPosts parses the page on the HTTP client's worker thread with
 * Post::parseReplyOnly, then the main-queue handler fills in the signed-in user's pictures and
 * settles the Once-wrapped completion. Each action sends one request and maps its reply, a failed
 * transfer or a time-out onto its completion's values. User gating is done by the request's
 * UserGate, and some methods also check currentUser first, so that they settle the completion
 * without sending anything.
 */
#include "src/api/PostService.hpp"

#include <iostream>
#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Text.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/api/ReviewReply.hpp"
#include "src/api/TimeoutText.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/JsonNumber.hpp"

namespace tavlin {

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;
using Json = nlohmann::json;
using Posts = std::vector<std::shared_ptr<Post>>;

constexpr char kNoUserFeedWarning[] = "use id is nil, skip...";
constexpr char kPostServiceItemInfoLog[] = "item-info-log";

// FeedEndpoint::feedById leaves the switch, as does any value the switch does not name, so both
// reach the getFeedById path.
const char* feedPath(PostService::FeedEndpoint endpoint) {
  switch (endpoint) {
    case PostService::FeedEndpoint::feedForUserId:
      return "/apis/getFeedForUserId";
    case PostService::FeedEndpoint::postByDesignerId:
      return "/apis/getPostByDesignerId";
    case PostService::FeedEndpoint::feedById:
      break;
  }
  return "/apis/getFeedById";
}

// Read off the main thread: Post::parseReplyOnly leaves the signed-in user's picture to
// givePicturesOfTheSignedInUser on the main thread.
Posts postsOf(const Json& list) {
  Posts posts;
  // Entries that Post::parseReplyOnly rejects are skipped, so the result can be shorter than the
  // reserved size.
  posts.reserve(list.size());
  for (const auto& entry : list) {
    if (auto post = Post::parseReplyOnly(entry))
      posts.push_back(std::move(post));
  }
  return posts;
}

// The posts of a reply's "data" list; with `acceptsSinglePost`, also the one post of a "data"
// object. None when nothing usable arrived (a failed transfer, a reply that is not an object) or
// the service refused: a refusal is no empty page. Reads nothing but the reply, so it runs where
// the reply was parsed.
std::optional<Posts> readPosts(const ApiReply& reply, bool acceptsSinglePost) {
  const auto* envelope = reply.envelope();
  if (!envelope || reply.isRefusal())
    return std::nullopt;
  if (const auto* list = objectListField(*envelope, "data"))
    return postsOf(*list);
  // Only getFeedPostWithParams passes acceptsSinglePost. Example: {"data":{…one post…}} gives a
  // one-post list there, but an empty list from the main feed.
  if (acceptsSinglePost) {
    if (const auto* object = reply.object("data")) {
      if (auto post = Post::parseReplyOnly(*object))
        return Posts{std::move(post)};
    }
  }
  // An envelope without a usable "data" is a successful empty page, unlike the none returned
  // above.
  return Posts{};
}

// Main thread: what the posts take from the signed-in user, as Post::parse would have given.
void givePicturesOfTheSignedInUser(Posts& posts) {
  // With nobody signed in, the posts keep what the reply gave them.
  if (!currentUser)
    return;
  for (const auto& post : posts)
    post->takeSignedInUserPicture();
}

void sendPostList(std::string path,
                  std::optional<Parameters> parameters,
                  UserGate gate,
                  std::string label,
                  bool isMainFeed,
                  bool acceptsSinglePost,
                  PostService::PostListCompletion completion) {
  // The completion's values are, in order: a first value that every path here leaves unset, a
  // message, success and the posts.
  auto done = once(std::move(completion));
  ApiRequest::sendReading(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(parameters),
       .gate = gate,
       .label = std::move(label),
       .skipWarning = kNoUserFeedWarning},
      // The posts are read on the HTTP client's worker thread: the main queue only hands them on.
      [acceptsSinglePost](const ApiReply& reply) { return readPosts(reply, acceptsSinglePost); },
      [done, isMainFeed](const ApiReply& reply, std::optional<Posts> posts) {
        // The whole page, printed off the main thread: it is the app's largest reply.
        if (isMainFeed && reply.envelope()) {
          // The text is produced inside the printLater closure, so building it is left to the log
          // and not done on this handler's thread.
          kelbrin::Log::printLater([describe = reply.describedLater()] {
            return "my vrell posts response start\n" + describe() + "\nmy vrell posts response end";
          });
        }
        // Pictures are filled in only when the reader produced posts. success reports whether it
        // did, so an empty page succeeds, while a failure or a refusal gives false and no posts.
        if (posts)
          givePicturesOfTheSignedInUser(*posts);
        // A failed transfer is a failure, not an empty page: the list keeps what it shows.
        done(std::nullopt, std::nullopt, posts.has_value(), std::move(posts).value_or(Posts{}));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get designer list"), false, {}); });
}

std::string reviewStatusText(ReviewStatus status) {
  // The status is sent as its enum's integer value, written in decimal.
  return std::to_string(static_cast<int>(status));
}

}  // namespace

// --- Feeds ---

void PostService::getFeedPostListWith(int offset, PostListCompletion completion) {
  // Only the main feed passes isMainFeed, so only its whole reply is printed.
  sendPostList("/apis/getFeed", ApiRequest::fields({{"offset", offset}}), UserGate::requiredUser,
               "getFeedPostListWith(offset:_:)", true, false, std::move(completion));
}

void PostService::getMyFeedPostListWith(int offset, PostListCompletion completion) {
  sendPostList("/apis/getPostsByUserId", ApiRequest::fields({{"offset", offset}}),
               UserGate::requiredUser, "getMyFeedPostListWith(offset:_:)", false, false,
               std::move(completion));
}

void PostService::getHashtagPostList(const std::string& keyword, PostListCompletion completion) {
  static constexpr char kLabel[] = "getHashtagPostList(withKeyword:_:)";
  // The user is checked before anything is sent, so without one the completion is settled
  // synchronously with failure and no request goes out.
  if (!currentUser) {
    kelbrin::Log::log(kNoUserFeedWarning, Level::warning, kLabel);
    once(std::move(completion))(std::nullopt, std::nullopt, false, {});
    return;
  }
  sendPostList("/apis/hashtagFeeds", ApiRequest::fields({{"keyword", keyword}}),
               UserGate::requiredUser, kLabel, false, false, std::move(completion));
}

void PostService::getFeedPostList(const std::string& id,
                                  bool isDesigner,
                                  std::optional<int> offset,
                                  PostListCompletion completion) {
  // The field that carries the id depends on isDesigner, and offset is added only when given.
  // Example: id "d1", isDesigner true and offset 2 send {"designer_id":"d1","offset":2} to the
  // designer endpoint; with no offset, only designer_id goes.
  auto parameters = ApiRequest::fields({{isDesigner ? "designer_id" : "user_id", id}});
  if (offset)
    parameters["offset"] = *offset;
  getFeedPostWithParams(std::move(parameters),
                        isDesigner ? FeedEndpoint::postByDesignerId : FeedEndpoint::feedForUserId,
                        std::move(completion));
}

void PostService::getFeedPostWithParams(nlohmann::json params,
                                        FeedEndpoint from,
                                        PostListCompletion completion) {
  // It is sent with no user gate and accepts a single post under "data", so a reply that carries
  // one post object gives a one-post list.
  sendPostList(feedPath(from), std::move(params), UserGate::none,
               "getFeedPostWithParams(_:from:completion:)", false, true, std::move(completion));
}

// --- Actions ---

void PostService::deleteFeedPost(const std::string& postID, SuccessMessageCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/deleteFeed"),
       .parameters = ApiRequest::fields({{"user_post_id", postID}}),
       .gate = UserGate::requiredUser,
       .label = "deleteFeedPost(_:completion:)",
       .skipWarning = "user id is nil ,cannnot delete feed post: id"},
      [done](const ApiReply& reply) {
        // A failed transfer reports false with no message. Otherwise success comes from the exact
        // status test, not the lenient one that the other actions here use.
        if (!reply.envelope()) {
          done(false, std::nullopt);
          return;
        }
        done(reply.passesExactStatusTest(), reply.message());
      },
      [done] { done(false, TimeoutText::standard("get designer list")); });
}

void PostService::reportPostWith(const std::string& postID,
                                 const std::string& message,
                                 ReportCompletion completion) {
  // An empty postID or no signed-in user settles the completion with false at once, and nothing is
  // sent.
  if (!currentUser || postID.empty()) {
    once(std::move(completion))(false);
    return;
  }
  // Only a report the service says it took is reported as sent.
  ApiRequest::sendReport(
      {.url = ApiConfig::serviceURL("/apis/feedReport"),
       .parameters = ApiRequest::fields({{"post_id", postID}, {"message", message}}),
       .gate = UserGate::requiredUser,
       .label = "reportPostWith(_:message:completion:)"},
      std::move(completion));
}

void PostService::favoriteFeedPost(const std::string& postID, FavoriteCompletion completion) {
  if (!currentUser) {
    once(std::move(completion))(AddRemoveStatus::failed, "user is nil");
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveFavoritePost"),
       .parameters = ApiRequest::fields({{"user_post_id", postID}}),
       .gate = UserGate::requiredUser,
       .label = "favoriteFeedPost(with:completion:)"},
      [done](const ApiReply& reply) {
        if (!reply.envelope()) {
          done(AddRemoveStatus::failed, std::nullopt);
          return;
        }
        auto message = reply.message();
        // A reply that fails the status test is reported as failed, and the service's message is
        // passed on to the caller.
        if (!reply.passesLenientStatusTest()) {
          done(AddRemoveStatus::failed, std::move(message));
          return;
        }
        // The words count in any case here ("Added", "REMOVED").
        const auto words = kit::Text::lowercased(message.value_or(""));
        // succeeded stands when the message names neither word. "added" is checked first, so a
        // message with both counts as added. Example: "Post REMOVED" gives removed, and "Done"
        // gives succeeded.
        auto status = AddRemoveStatus::succeeded;
        if (words.find("added") != std::string::npos)
          status = AddRemoveStatus::added;
        else if (words.find("removed") != std::string::npos)
          status = AddRemoveStatus::removed;
        done(status, std::move(message));
      },
      [done] {
        auto result = AddRemoveResult::timedOut();
        done(result.status, std::move(result.message));
      });
}

void PostService::getLikersOfPost(const std::string& postID, LikersCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/postUserLike"),
       .parameters = ApiRequest::fields({{"post_id", postID}}),
       .gate = UserGate::optionalUser,
       .label = "getLikersOfPost(_:completion:)"},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        // The reply is written to standard output before the refusal check, so refused replies are
        // printed too.
        if (envelope)
          std::cout << "get liker of post response\n" << reply.description() << std::endl;
        // A failed transfer or a refusal is a failure, not a post that nobody likes.
        if (!envelope || reply.isRefusal()) {
          done(std::nullopt, std::nullopt, false, {});
          return;
        }
        std::vector<std::shared_ptr<User>> users;
        if (const auto* list = objectListField(*envelope, "data")) {
          for (const auto& entry : *list) {
            // Entries that User::parseUser rejects are skipped, and an envelope without a "data"
            // list succeeds with no users.
            if (auto user = User::parseUser(entry))
              users.push_back(std::move(user));
          }
        }
        done(std::nullopt, std::nullopt, true, std::move(users));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get user list"), false, {}); });
}

void PostService::reviewPost(const std::shared_ptr<Post>& post,
                             ReviewStatus status,
                             ReviewCompletion completion) {
  static constexpr char kLabel[] = "reviewPost(_:status:completion:)";
  // Without a user the completion still settles, with ReviewReply's time-out message, false, and 0
  // for both counts.
  if (!currentUser) {
    kelbrin::Log::log("user id is nil, skip reviewing item...", Level::warning, kLabel);
    const auto timedOut = ReviewReply::timedOut();
    once(std::move(completion))(timedOut.message, false, 0, 0);
    return;
  }
  if (status == ReviewStatus::undetermined) {
    kelbrin::Log::log("review status is undetermined, skip reviewing item...", Level::warning,
                      kLabel);
    return;
  }
  if (!post)
    return;
  auto done = once(std::move(completion));
  // Turns a ReviewReply into the completion's four values, so the reply path and the time-out path
  // share one mapping.
  auto complete = [done](const ReviewReply& values) {
    done(values.message, values.success, values.dazzoCount, values.passCount);
  };
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/addRemoveReviewPost"),
       .parameters =
           ApiRequest::fields({{"user_post_id", post->id}, {"status", reviewStatusText(status)}}),
       .gate = UserGate::requiredUser,
       .label = kLabel},
      [complete](const ApiReply& reply) {
        kelbrin::Log::log("review item response: " + reply.resultDescription(), Level::trace,
                          kPostServiceItemInfoLog);
        // ReviewReply::read maps the whole reply, so this handler only logs the reply before
        // passing it on.
        complete(ReviewReply::read(reply));
      },
      [complete] { complete(ReviewReply::timedOut()); });
}

void PostService::savePost(const std::string& postId,
                           const std::string& caption,
                           SuccessMessageCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/editMyVrell"),
       .parameters = ApiRequest::fields({{"post_id", postId}, {"post_title", caption}}),
       // The signed-in user goes along so that the service can refuse a caption edit of another
       // user's post.
       .gate = UserGate::optionalUser,
       .label = "savePost(withPostId:caption:completion:)"},
      [done](const ApiReply& reply) {
        kelbrin::Log::log("save post response: " + reply.resultDescription(), Level::trace,
                          kPostServiceItemInfoLog);
        // A failed transfer gives false with an empty message rather than a missing one; the
        // time-out gives a fixed retry text instead.
        if (!reply.envelope()) {
          done(false, "");
          return;
        }
        done(reply.passesLenientStatusTest(), reply.message().value_or(""));
      },
      [done] { done(false, "Busy, try again later."); });
}

void PostService::createFolioPost(const std::string& folioID,
                                  const std::string& postTitle,
                                  double timestamp,
                                  PostCompletion completion,
                                  const std::string& clientKey) {
  auto done = once(std::move(completion));
  // The timestamp is sent as the text that JsonNumber::text makes, and client_key is added only
  // when the caller gave a non-empty one.
  auto parameters = ApiRequest::fields(
      {{"folio_id", folioID}, {"title", postTitle}, {"timestamp", JsonNumber::text(timestamp)}});
  if (!clientKey.empty())
    parameters["client_key"] = clientKey;
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/postFolio"),
       .parameters = std::move(parameters),
       .gate = UserGate::requiredUser,
       .label = "createFolioPost(folioID:postTitle:timestamp:completion:)",
       .skipWarning = "user id is nil..."},
      [done](const ApiReply& reply) {
        if (!reply.envelope()) {
          done(std::nullopt, "", false, nullptr);
          return;
        }
        kelbrin::Log::log("create folio post response: " + reply.description(), Level::trace,
                          "tmp-log");
        std::shared_ptr<Post> post;
        // The post is read only from data.UserPost when that is an object, and stays null
        // otherwise. success still follows the status test, so a successful result can carry no
        // post.
        if (const auto* data = reply.object("data")) {
          const auto* userPost = fieldValue(*data, "UserPost");
          if (userPost && userPost->is_object())
            post = Post::parse(*userPost);
        }
        done(std::nullopt, reply.message().value_or(""), reply.passesLenientStatusTest(),
             std::move(post));
      },
      [done] { done(std::nullopt, folioPostTimeoutText(), false, nullptr); });
}

std::string PostService::folioPostTimeoutText() {
  return TimeoutText::standard("do Lookbook post");
}

}  // namespace tavlin
