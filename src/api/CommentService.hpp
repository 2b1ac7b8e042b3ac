#pragma once
// Comments under posts and clothing items: the lists, adding one, and deleting a post's comment.
// Called by a post's comment thread and the item detail screen; every request follows ApiRequest
// and sends all its parameters as text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/Comment.hpp"

namespace tavlin {

class CommentService {
 public:
  // No error ever, the reply's message, whether the status reads "success", and the comments in
  // reply order.
  using CommentListCompletion = std::function<void(std::optional<ApiError> error,
                                                   std::optional<std::string> message,
                                                   bool success,
                                                   std::vector<std::shared_ptr<Comment>> comments)>;
  // The same with the new comment, when the reply holds a readable one. A refusal carries no
  // comment, but for the answer to a send whose `clientKey` already stored another comment (other
  // words, sent under the key of one whose reply was lost): success is false, nothing new was
  // stored, and `comment` is the one the key stored.
  using CommentCompletion = std::function<void(std::optional<ApiError> error,
                                               std::optional<std::string> message,
                                               bool success,
                                               std::shared_ptr<Comment> comment)>;
  using DeleteCommentCompletion =
      std::function<void(bool success, std::optional<std::string> message)>;

  // The message both add requests (and both lists) complete with when no answer came in time.
  static std::string addTimeoutText();

  // POST "/apis/getCommentsByPostId" with `user_post_id` and `offset` (as text).
  static void getCommentsForFeedPost(const std::string& postID,
                                     std::int64_t offset,
                                     CommentListCompletion completion);
  // POST "/apis/getCommentsByItemId" with `item_id` only.
  static void getCommentsForItem(const std::string& itemID, CommentListCompletion completion);
  // POST "/apis/addCommentForPost" for the signed-in user with `comment`, `timestamp` (seconds
  // since 1970 as text) and `user_post_id`. With nobody signed in: a warning, nothing sent, no
  // completion. A `clientKey` that is not empty goes as "client_key": the caller's name for this
  // one comment, the same each time it is sent, so the service stores it once when a reply was
  // lost and it is sent again.
  static void addCommentToFeedPost(const std::string& postID,
                                   const std::string& caption,
                                   double timestamp,
                                   CommentCompletion completion,
                                   const std::string& clientKey = {});
  // POST "/apis/addCommentForItem", as addCommentToFeedPost with `item_id`.
  static void addCommentToItem(const std::string& itemID,
                               const std::string& caption,
                               double timestamp,
                               CommentCompletion completion,
                               const std::string& clientKey = {});
  // POST "/apis/deleteCommentForPost" for the signed-in user with `comment_id`; with nobody
  // signed in as addCommentToFeedPost.
  static void deleteFeedPostComment(const std::string& commentID,
                                    DeleteCommentCompletion completion);
};

}  // namespace tavlin
