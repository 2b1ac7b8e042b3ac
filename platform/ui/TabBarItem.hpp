#pragma once
// What a tab bar shows for one of its screens: a title, an image for the normal and the selected
// state, a tag and a badge. A plain value on the screen; the tab bar reads it when it is built.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.hpp"

namespace kit {

struct TabBarItem {
  // None: the screen's title shows.
  std::optional<std::string> title;
  std::shared_ptr<Image> image;
  std::shared_ptr<Image> selectedImage;
  int tag = 0;
  std::optional<std::string> badgeValue;
};

}  // namespace kit
