/*
 * Draws the shop's named pictures in code and registers each under its name with kit::Image.
 * registerPicture gives every drawing the same starting pen (dark ink, 1.6-point round strokes)
 * before running it. registerLetterIcon builds the social icons on top of registerPicture.
 * registerShopAssets draws the whole set and uses the pin's name as the sign that it has already
 * run.
 */
#include "src/shop/ShopAssets.hpp"

#include <functional>
#include <string>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"

namespace tavlin {

namespace {

using Drawing = std::function<void(kit::GraphicsContext&)>;

const kit::Color kInk{0.2, 0.2, 0.2, 1};
const kit::Color kPinRed{0.78, 0.1, 0.22, 1};

// Drawing is synchronous: `draw` runs before this returns and is not kept, so callers may capture
// locals by reference. Drawings that need another colour or line width set it themselves after
// these defaults.
void registerPicture(const std::string& name, kit::Size size, const Drawing& draw) {
  kit::BitmapContext bitmap(size, false, 2);
  auto& context = bitmap.context();
  context.setStrokeColor(kInk);
  context.setFillColor(kInk);
  context.setLineWidth(1.6);
  context.setLineCap(kit::LineCap::round);
  context.setLineJoin(kit::LineJoin::round);
  draw(context);
  kit::Image::registerNamed(name, bitmap.image());
}

// A 24-point row icon: a circle with a letter or two inside.
void registerLetterIcon(const std::string& name, const std::string& letters) {
  registerPicture(name, {24, 24}, [&](kit::GraphicsContext& c) {
    c.beginPath();
    c.addEllipse({2, 2, 20, 20});
    c.strokePath();
    // Two letters get a smaller 8-point font placed further left and lower, at (6.5, 7.5), than a
    // single 11-point letter at (8.5, 5.5), so both fit inside the 20-point circle drawn from (2,
    // 2).
    const kit::Font font = kit::Font::boldSystemFont(letters.size() > 1 ? 8 : 11);
    const double x = letters.size() > 1 ? 6.5 : 8.5;
    c.drawText(letters, {x, letters.size() > 1 ? 7.5 : 5.5}, font, kInk);
  });
}

}  // namespace

void registerShopAssets() {
  // The pin marks that a previous call has run; without this check every picture would be drawn
  // and registered again. The check must name a picture that this function registers.
  if (kit::Image::isRegistered("cart_Pin"))
    return;
  // The brand row's logo: a shopping bag.
  registerPicture("AZShop", {64, 64}, [](kit::GraphicsContext& c) {
    c.setFillColor({0.95, 0.95, 0.95, 1});
    c.fillRect({0, 0, 64, 64});
    c.setLineWidth(3);
    c.beginPath();
    c.moveTo({16, 24});
    c.addLineTo({48, 24});
    c.addLineTo({51, 52});
    c.addLineTo({13, 52});
    c.closePath();
    c.strokePath();
    c.beginPath();
    // A half circle of radius 8, centred on the bag's top edge, makes the handle; its ends sit at
    // x 24 and 40.
    c.addArc({32, 24}, 8, 3.14159265358979, 6.28318530717959);
    c.strokePath();
  });
  // Shown where a picture is missing or failed to load.
  const auto placeholder = [](kit::GraphicsContext& c, kit::Size size) {
    c.setFillColor({0.9, 0.9, 0.9, 1});
    c.fillRect({0, 0, size.width, size.height});
    c.setStrokeColor({0.7, 0.7, 0.7, 1});
    c.setLineWidth(2);
    c.beginPath();
    c.moveTo({size.width * 0.3, size.height * 0.3});
    c.addLineTo({size.width * 0.7, size.height * 0.7});
    c.moveTo({size.width * 0.7, size.height * 0.3});
    c.addLineTo({size.width * 0.3, size.height * 0.7});
    c.strokePath();
  };
  registerPicture("no_image", {64, 64},
                  [&](kit::GraphicsContext& c) { placeholder(c, {64, 64}); });
  registerPicture("cloth_placeholder_large", {160, 200},
                  [&](kit::GraphicsContext& c) { placeholder(c, {160, 200}); });
  // The room pin: a round head on a point, its tip at the bottom centre.
  registerPicture("cart_Pin", {64, 70}, [](kit::GraphicsContext& c) {
    c.setFillColor(kPinRed);
    c.beginPath();
    c.addEllipse({12, 4, 40, 40});
    c.fillPath();
    c.beginPath();
    c.moveTo({18, 36});
    c.addLineTo({32, 68});
    c.addLineTo({46, 36});
    c.closePath();
    c.fillPath();
    c.setFillColor(kit::Color::white());
    c.beginPath();
    c.addEllipse({24, 16, 16, 16});
    c.fillPath();
  });
  // The designer profile's rows.
  registerPicture("link", {24, 24}, [](kit::GraphicsContext& c) {
    c.beginPath();
    // Two rounded bars of width 11, offset by 7 points, overlap to form the link icon.
    c.addRoundedRect({3, 9, 11, 6}, 3);
    c.addRoundedRect({10, 9, 11, 6}, 3);
    c.strokePath();
  });
  registerPicture("location", {24, 24}, [](kit::GraphicsContext& c) {
    c.beginPath();
    // A half circle on top, closed down to a point at (12, 21), makes the marker; closePath draws
    // the remaining side back to the arc's start.
    c.addArc({12, 10}, 6, 3.14159265358979, 6.28318530717959);
    c.addLineTo({12, 21});
    c.closePath();
    c.strokePath();
  });
  registerPicture("text", {24, 24}, [](kit::GraphicsContext& c) {
    c.beginPath();
    // Three text lines at y 7, 12 and 17; the last stops at x 14 instead of 20, so it reads as a
    // short final line.
    for (double y : {7.0, 12.0, 17.0}) {
      c.moveTo({4, y});
      c.addLineTo({y == 17.0 ? 14.0 : 20.0, y});
    }
    c.strokePath();
  });
  registerLetterIcon("fb_dark", "f");
  registerLetterIcon("insta", "ig");
  registerLetterIcon("twitter", "t");
  registerLetterIcon("pinterest", "p");
  registerLetterIcon("linkedIn", "in");
  registerLetterIcon("tiktok", "tt");
}

}  // namespace tavlin
