#pragma once
// The service requests about posts: the post feeds (the main feed, the signed-in user's own posts,
// a hashtag's posts, one user's or designer's posts, a single post), the post actions (delete,
// report, like, likers, vote, caption, lookbook post) and the uploads of photo, video and
// single-photo posts. Called by the post screens, the post rows and the post editor.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/api/AddRemoveStatus.hpp"
#include "src/api/ApiError.hpp"
#include "src/api/ClothItemService.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/ReviewStatus.hpp"
#include "src/model/User.hpp"

namespace kit {
class Image;
}

namespace tavlin {

class PostService {
 public:
  // The post lists a caller may ask getFeedPostWithParams for: one user's posts, one designer's
  // posts, and a single post.
  enum class FeedEndpoint { feedForUserId, postByDesignerId, feedById };

  // Error (never set), message (the time-out text), success, the posts in reply order.
  using PostListCompletion = std::function<void(std::optional<ApiError> error,
                                                std::optional<std::string> message,
                                                bool success,
                                                std::vector<std::shared_ptr<Post>> posts)>;
  using SuccessMessageCompletion =
      std::function<void(bool success, std::optional<std::string> message)>;
  using ReportCompletion = std::function<void(bool success)>;
  using FavoriteCompletion = ClothItemService::FavoriteCompletion;
  using LikersCompletion = std::function<void(std::optional<ApiError> error,
                                              std::optional<std::string> message,
                                              bool success,
                                              std::vector<std::shared_ptr<User>> users)>;
  using ReviewCompletion = ClothItemService::ReviewCompletion;
  // Error (only a video form that cannot be encoded or a video file refused), message, success,
  // the post (none when the reply carries no readable post).
  using PostCompletion = std::function<void(std::optional<ApiError> error,
                                            std::optional<std::string> message,
                                            bool success,
                                            std::shared_ptr<Post> post)>;

  // --- Feeds. `offset` is the number of posts the caller already holds. A failed transfer or a
  // reply that is not an object fails; a reply without readable posts is an empty page. ---

  // The main post feed. With nobody signed in (as for every request that needs the signed-in
  // user) nothing is sent and the completion gets the time-out values at once.
  static void getFeedPostListWith(int offset, PostListCompletion completion);
  // The signed-in user's own posts.
  static void getMyFeedPostListWith(int offset, PostListCompletion completion);
  // The posts under `keyword`, in one page; an empty failed list at once with nobody signed in.
  static void getHashtagPostList(const std::string& keyword, PostListCompletion completion);
  // The posts of the user or designer `id` (not the signed-in user); without an offset the first
  // page.
  static void getFeedPostList(const std::string& id,
                              bool isDesigner,
                              std::optional<int> offset,
                              PostListCompletion completion);
  // Posts (or one post) of `from`, asked with the caller's parameters as they are.
  static void getFeedPostWithParams(nlohmann::json params,
                                    FeedEndpoint from,
                                    PostListCompletion completion);

  // --- Actions ---

  static void deleteFeedPost(const std::string& postID, SuccessMessageCompletion completion);
  // False at once when nobody is signed in or `postID` is empty.
  static void reportPostWith(const std::string& postID,
                             const std::string& message,
                             ReportCompletion completion);
  // The like toggle; (`failed`, "user is nil") at once when nobody is signed in.
  static void favoriteFeedPost(const std::string& postID, FavoriteCompletion completion);
  static void getLikersOfPost(const std::string& postID, LikersCompletion completion);
  // A pass or dazzo on the post. Needs a signed-in user and a determined status, else nothing is
  // sent: the time-out values come at once with nobody signed in, nothing for an undetermined
  // status.
  static void reviewPost(const std::shared_ptr<Post>& post,
                         ReviewStatus status,
                         ReviewCompletion completion);
  // A new caption; the signed-in user's identifier goes along so the service can check that the
  // post is theirs.
  static void savePost(const std::string& postId,
                       const std::string& caption,
                       SuccessMessageCompletion completion);
  // The message createFolioPost completes with when no answer came in time.
  static std::string folioPostTimeoutText();
  // Publishes the lookbook `folioID` as a post; `timestamp` in seconds since 1970. `clientKey`
  // (as for the uploads below) names this one post.
  static void createFolioPost(const std::string& folioID,
                              const std::string& postTitle,
                              double timestamp,
                              PostCompletion completion,
                              const std::string& clientKey = {});

  // --- Uploads: no watchdog; a transfer that fails or stalls completes with a failure. Nothing
  // is sent with nobody signed in or when a photo (or the form) cannot be encoded: the completion
  // then gets failure values at once (the encoding error, if any, an empty message, false). A post
  // without a time stamp is sent with the time of the call. A `clientKey` that is not empty goes
  // as "client_key": the caller's name for this one post, the same on every time it is sent, so
  // that the service stores it once even when a reply was lost and it is sent again. ---

  // The photos in order, each with its tags.
  static void createMultipleImagesPost(
      const std::vector<std::shared_ptr<PostImageInfo>>& imagesInfo,
      const std::shared_ptr<Post>& post,
      PostCompletion completion,
      const std::string& clientKey = {});
  // The most bytes a video file may hold to be sent: the most the service takes in one upload
  // (32 MB), so that no video goes out only to be turned down.
  static constexpr std::uint64_t kMaxVideoBytes = 32 * 1024 * 1024;
  static constexpr char kVideoTooLargeText[] =
      "This video is larger than 32 MB, the most a post can carry.";
  static constexpr char kVideoUnreadableText[] = "Unable to upload video.";
  // The video file at the post's `videoURL`, read as it is sent, never whole: it is opened off
  // the main thread and must be a regular file of at most kMaxVideoBytes bytes. A file refused
  // completes, with nothing sent, with an error of ApiError::kFileDomain and kVideoTooLargeText or
  // kVideoUnreadableText as the message. Every upload turned down by the service for its file
  // (its reply's errors name the file's part, or "upload" for a form too large to be read)
  // completes the same way, with the service's message: sending it again cannot succeed.
  static void createVideoPost(const std::shared_ptr<Post>& post,
                              PostCompletion completion,
                              const std::string& clientKey = {});
  static void createImagePost(const std::shared_ptr<kit::Image>& image,
                              const std::shared_ptr<Post>& post,
                              PostCompletion completion,
                              const std::string& clientKey = {});
};

}  // namespace tavlin
