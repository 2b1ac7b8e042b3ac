#pragma once
// A tag placed on a post's photo: the good's title, its shop address and price, and where the tag
// sits as fractions of the photo's width and height. Read from a photo's "tag_info" list; the
// post row draws the label centred on that point and the tag editor drags it.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class PostImageTag : public kit::Object {
 public:
  PostImageTag(std::string title, double xPosition, double yPosition);

  // A tag, or null with a warning when "title" is not text or a coordinate is missing or
  // unreadable. Coordinates are numbers or texts holding a plain decimal number.
  static std::shared_ptr<PostImageTag> parse(const nlohmann::json& object);

  std::string title;
  std::optional<std::string> url;    // the shop page of the tagged good
  std::optional<std::string> price;  // as shown
  double xPosition;                  // 0 = left edge, 1 = right edge
  double yPosition;                  // 0 = top edge, 1 = bottom edge
};

}  // namespace tavlin
