#pragma once
// One photo of a post with the goods tagged on it. Read from a post's "tag_images" list; the post
// composer makes them for photos picked on the device and holds the picture in memory.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"
#include "src/model/PostImageTag.hpp"

namespace kit {
class Image;
}

namespace tavlin {

class PostImageInfo : public kit::Object {
 public:
  // A photo when "image" is text (empty text too), with the tags of "tag_info" that can be read;
  // null, without a warning, otherwise.
  static std::shared_ptr<PostImageInfo> parse(const nlohmann::json& object);

  std::shared_ptr<kit::Image> image;  // for photos picked on the device only
  std::optional<std::string> imageUrl;
  std::vector<std::shared_ptr<PostImageTag>> tags;
};

}  // namespace tavlin
