#pragma once
// One comment under a post or an item, with its writer and its time. The comment service reads
// its lists and replies with Comment::parse, and the post reader reads a post's first comments
// the same way; the post, the thread screen and the item screen share one object.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace kit {
class Image;
}

namespace tavlin {

class Comment : public kit::Object {
 public:
  // A comment with this identifier and every other field empty.
  explicit Comment(std::string id);

  // A new comment, or null (with a warning) when neither "comment_id" nor "id" gives a
  // non-empty identifier text. A "comment_id" holding empty text is not replaced by "id".
  static std::shared_ptr<Comment> parse(const nlohmann::json& object);

  // Fills the fields that the object gives; the others keep their values.
  virtual void update(const nlohmann::json& object);

  std::string id;
  std::optional<double> timestamp;  // seconds since 1970
  std::optional<std::string> caption;
  std::optional<std::string> byUsername;
  std::optional<std::string> byName;
  std::optional<std::string> byUserID;
  std::optional<std::string> byUserProfileImageURL;
  std::shared_ptr<kit::Image> byUserProfileImage;  // never set by a reply
  std::optional<std::string> clothItemID;          // set for a comment on an item
};

}  // namespace tavlin
