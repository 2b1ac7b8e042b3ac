#pragma once
// A post of the feed, the hashtag lists and a user's post list: photos with tagged goods, a video
// or a lookbook, with caption, author, place, likes, the viewer's vote and the first comments.
// Every post reply is read with Post::parse; the composer and the editor make local posts with
// the constructor. Shared by reference: a like, vote or caption edit is seen by every holder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"
#include "src/model/Comment.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostType.hpp"
#include "src/model/ReviewStatus.hpp"

namespace kit {
class Image;
}

namespace tavlin {

class FolioItem;

class Post : public kit::Object {
 public:
  // A post with this identifier and every other field empty: an image post, no vote, counts 0.
  explicit Post(std::string id);

  // A new post, or null with the warning "id is empty" when neither "post_id" nor "id" gives a
  // non-empty identifier text. A "post_id" holding empty text is not replaced by "id".
  static std::shared_ptr<Post> parse(const nlohmann::json& object);
  // parse() for a reply read off the main thread: it reads nothing but the object, so a post of
  // the signed-in user's that the reply gives no picture for is left without one until
  // takeSignedInUserPicture() runs on the main thread.
  static std::shared_ptr<Post> parseReplyOnly(const nlohmann::json& object);
  // Main thread. The signed-in user's picture for a post of theirs that has none, as parse() gives.
  void takeSignedInUserPicture();

  // Fills the fields the object gives; the others keep their values. Photos and comments are
  // added to those the post holds.
  virtual void update(const nlohmann::json& object);

  std::string id;
  std::optional<double> timestamp;  // seconds since 1970
  std::optional<std::string> imageURL;
  std::shared_ptr<kit::Image> image;  // never set by a reply
  std::optional<std::string> videoUrlString;
  std::optional<std::string> videoURL;  // a video file picked on the device; never set by a reply
  std::vector<std::shared_ptr<PostImageInfo>> imagesInfo;
  std::optional<std::string> caption;
  std::optional<std::string> byUserID;
  std::optional<std::string> byUsername;
  std::optional<std::string> byUserImageURL;
  std::optional<std::string> location;
  std::optional<double> longitude;
  std::optional<double> latitude;
  bool isFavorited = false;
  bool isVerified = false;                         // the author's verified mark
  std::vector<std::shared_ptr<Comment>> comments;  // oldest first
  std::shared_ptr<FolioItem> folio;
  PostType postType = PostType::image;
  std::int64_t commentTotalCount = 0;
  std::int64_t likeCount = 0;
  ReviewStatus reviewStatus = ReviewStatus::undetermined;
  std::int64_t passCount = 0;
  std::int64_t dazzoCount = 0;

 private:
  static std::shared_ptr<Post> parseWith(const nlohmann::json& object, bool withSignedInUser);
  void read(const nlohmann::json& object, bool withSignedInUser);
  void readComments(const nlohmann::json& list);
};

}  // namespace tavlin
