/*
 * Builds the records that the snapshot samples show. garmentPicture paints a garment outline whose
 * colour comes from its hue. garments takes each item's name and price from four-entry cycles and
 * gives each item its own picture. designers turns name pairs into designer records, and
 * inStackWithoutBar wraps a screen in a navigation stack with its bar hidden. No state is shared
 * between the calls.
 */
#include "src/shop/SampleRecords.hpp"

#include <cmath>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"

namespace tavlin::SampleRecords {

std::shared_ptr<kit::Image> garmentPicture(double hue, kit::Size size) {
  kit::BitmapContext bitmap(size, true, 2);
  kit::GraphicsContext& g = bitmap.context();
  const double w = size.width, h = size.height;
  g.setFillColor({0.94, 0.92, 0.9, 1});
  g.fillRect({0, 0, w, h});
  // Each channel is a sine of the hue shifted by 0, 2 and 4, so nearby hues differ in colour; red
  // and blue stay within 0.10..0.80 and green within 0.10..0.60.
  g.setFillColor({0.45 + 0.35 * std::sin(hue), 0.35 + 0.25 * std::sin(hue + 2),
                  0.45 + 0.35 * std::sin(hue + 4), 1});
  // A six-point outline in fractions of the size: a neck from 38% to 62% of the width at 12%
  // height, shoulders at 37%, and a hem from 13% to 87% of the width at 87% height.
  g.beginPath();
  g.moveTo({w * 0.38, h * 0.12});
  g.addLineTo({w * 0.62, h * 0.12});
  g.addLineTo({w * 0.67, h * 0.37});
  g.addLineTo({w * 0.87, h * 0.87});
  g.addLineTo({w * 0.13, h * 0.87});
  g.addLineTo({w * 0.33, h * 0.37});
  g.closePath();
  g.fillPath();
  return bitmap.image();
}

std::vector<std::shared_ptr<ClothItem>> garments(int count,
                                                 const std::string& idPrefix,
                                                 const std::string& designerName,
                                                 const std::array<const char*, 4>& names,
                                                 double firstHue) {
  const double prices[] = {148, 320, 96, 74};
  std::vector<std::shared_ptr<ClothItem>> items;
  // A count of zero or less gives an empty list. The four-entry tables repeat: with count 6, item
  // 5 gets the id prefix + "5", prices[1] = 320, names[1] and the hue 4.5 + firstHue.
  for (int i = 0; i < count; ++i) {
    auto item =
        std::make_shared<ClothItem>(idPrefix + std::to_string(i), designerName, prices[i % 4], "$");
    item->subtitle = names[static_cast<std::size_t>(i % 4)];
    item->image = garmentPicture(0.9 * i + firstHue);
    items.push_back(item);
  }
  return items;
}

std::vector<std::shared_ptr<Designer>> designers(
    const std::string& idPrefix,
    const std::vector<std::pair<const char*, const char*>>& names) {
  std::vector<std::shared_ptr<Designer>> result;
  for (const auto& [username, fullName] : names) {
    // The user name is both the id's suffix and the record's user name; the order of `names` is
    // kept in the result.
    auto designer = Designer::make(idPrefix + username, username);
    designer->fullName = fullName;
    result.push_back(designer);
  }
  return result;
}

std::shared_ptr<kit::ViewController> inStackWithoutBar(
    std::shared_ptr<kit::ViewController> screen) {
  auto stack = std::make_shared<kit::NavigationController>(std::move(screen));
  stack->setNavigationBarHidden(true, false);
  return stack;
}

}  // namespace tavlin::SampleRecords
