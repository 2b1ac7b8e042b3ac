#pragma once
// The records the shop's and the search screens' snapshot samples are filled with, one builder a
// kind: a garment's picture, a row of garments, designers, and the stack a sample screen is shown
// in. Each sample passes its own names, so its pictures stay as they are.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;
class Designer;

namespace SampleRecords {

// A garment on a plain backdrop, in a hue of its own.
std::shared_ptr<kit::Image> garmentPicture(double hue, kit::Size size = {300, 400});

// `count` garments by `designerName`, with the ids "<idPrefix>0" ..., the four `names` and the
// prices 148, 320, 96 and 74 in turn, and pictures whose hues step by 0.9 from `firstHue`.
std::vector<std::shared_ptr<ClothItem>> garments(int count,
                                                 const std::string& idPrefix,
                                                 const std::string& designerName,
                                                 const std::array<const char*, 4>& names,
                                                 double firstHue);

// A designer for each (user name, full name), with the id "<idPrefix><user name>".
std::vector<std::shared_ptr<Designer>> designers(
    const std::string& idPrefix,
    const std::vector<std::pair<const char*, const char*>>& names);

// `screen` in a navigation stack whose bar is hidden.
std::shared_ptr<kit::ViewController> inStackWithoutBar(std::shared_ptr<kit::ViewController> screen);

// The sample's screen: the window's root, or the top of the root stack.
template <class T>
std::shared_ptr<T> screenOf(const std::shared_ptr<kit::ViewController>& root) {
  if (auto screen = std::dynamic_pointer_cast<T>(root))
    return screen;
  if (auto stack = std::dynamic_pointer_cast<kit::NavigationController>(root))
    return std::dynamic_pointer_cast<T>(stack->topViewController());
  return nullptr;
}

}  // namespace SampleRecords

}  // namespace tavlin
