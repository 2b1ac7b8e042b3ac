#pragma once
// One thing offered to the share sheet: a text, a web address or an image.

#include <memory>
#include <string>

#include "platform/ui/Image.hpp"

namespace kit {

struct ActivityItem {
  enum class Kind { text, url, image };

  Kind kind = Kind::text;
  std::string text;  // the text, or the address of a URL
  std::shared_ptr<Image> image;

  static ActivityItem makeText(std::string text) { return {Kind::text, std::move(text), nullptr}; }
  static ActivityItem makeURL(std::string url) { return {Kind::url, std::move(url), nullptr}; }
  static ActivityItem makeImage(std::shared_ptr<Image> image) {
    return {Kind::image, {}, std::move(image)};
  }
};

}  // namespace kit
