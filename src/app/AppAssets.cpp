#include "src/app/AppAssets.hpp"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "kelbrin/Log.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

namespace {

constexpr double kIconSize = 24;
constexpr double kStroke = 1.6;
constexpr double kActiveStroke = 2.4;
constexpr double kDarkStroke = 1.8;
const kit::Color kInactive{0.55, 0.55, 0.55, 1};
const kit::Color kActive{0.1, 0.1, 0.1, 1};

using Drawing = std::function<void(kit::GraphicsContext&)>;

// A 24-point icon at scale 2 outlined by `draw`: grey, or dark and bolder when active.
void registerIcon(const std::string& name, bool active, const Drawing& draw) {
  kit::BitmapContext bitmap({kIconSize, kIconSize}, false, 2);
  auto& context = bitmap.context();
  const kit::Color color = active ? kActive : kInactive;
  context.setStrokeColor(color);
  context.setFillColor(color);
  context.setLineWidth(active ? kActiveStroke : kStroke);
  context.setLineCap(kit::LineCap::round);
  context.setLineJoin(kit::LineJoin::round);
  draw(context);
  context.strokePath();
  kit::Image::registerNamed(name, bitmap.image());
}

void compass(kit::GraphicsContext& c) {
  c.beginPath();
  c.addEllipse({3, 3, 18, 18});
  c.moveTo({15.5, 8.5});
  c.addLineTo({13.5, 13.5});
  c.addLineTo({8.5, 15.5});
  c.addLineTo({10.5, 10.5});
  c.closePath();
}

void bag(kit::GraphicsContext& c) {
  c.beginPath();
  c.moveTo({5, 8});
  c.addLineTo({19, 8});
  c.addLineTo({20, 21});
  c.addLineTo({4, 21});
  c.closePath();
  c.moveTo({9, 8});
  c.addArc({12, 8}, 3, std::numbers::pi, 2 * std::numbers::pi);
}

void grid(kit::GraphicsContext& c) {
  c.beginPath();
  c.addRoundedRect({4, 4, 7, 7}, 1.5);
  c.addRoundedRect({13, 4, 7, 7}, 1.5);
  c.addRoundedRect({4, 13, 7, 7}, 1.5);
  c.addRoundedRect({13, 13, 7, 7}, 1.5);
}

void star(kit::GraphicsContext& c) {
  c.beginPath();
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? 9.5 : 4;
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const kit::Point p{12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle)};
    if (i == 0)
      c.moveTo(p);
    else
      c.addLineTo(p);
  }
  c.closePath();
}

void priceTag(kit::GraphicsContext& c) {
  c.beginPath();
  c.moveTo({4, 4});
  c.addLineTo({12, 4});
  c.addLineTo({21, 13});
  c.addLineTo({13, 21});
  c.addLineTo({4, 12});
  c.closePath();
  c.addEllipse({7, 7, 3, 3});
}

// The swipe decks' style toggle shows the grid (four tiles) or the cards it switches to: one card,
// the edges of two more behind it.
void cardStack(kit::GraphicsContext& c) {
  c.beginPath();
  c.addRoundedRect({5, 9, 14, 12}, 2);
  c.moveTo({7, 6});
  c.addLineTo({17, 6});
  c.moveTo({9, 3});
  c.addLineTo({15, 3});
}

// A 24-point icon at scale 2 outlined by `draw` in the dark ink of the screens' own bars.
void registerDarkIcon(const std::string& name, const Drawing& draw) {
  kit::BitmapContext bitmap({kIconSize, kIconSize}, false, 2);
  auto& context = bitmap.context();
  context.setStrokeColor(kActive);
  context.setLineWidth(kDarkStroke);
  context.setLineCap(kit::LineCap::round);
  context.setLineJoin(kit::LineJoin::round);
  draw(context);
  context.strokePath();
  kit::Image::registerNamed(name, bitmap.image());
}

// A picture of `size` points at scale 2 drawn by `draw` (which strokes and fills as it goes).
void registerPicture(const std::string& name,
                     kit::Size size,
                     const Drawing& draw,
                     kit::Image::RenderingMode mode = kit::Image::RenderingMode::automatic) {
  kit::BitmapContext bitmap(size, false, 2);
  auto& context = bitmap.context();
  context.setStrokeColor(kActive);
  context.setFillColor(kActive);
  context.setLineWidth(kDarkStroke);
  context.setLineCap(kit::LineCap::round);
  context.setLineJoin(kit::LineJoin::round);
  draw(context);
  auto image = bitmap.image();
  if (mode != kit::Image::RenderingMode::automatic)
    image = image->withRenderingMode(mode);
  kit::Image::registerNamed(name, image);
}

// The pictures screens ask for beyond the tab bar's: the end of a deck, the lookbook sheet's
// radio marks (drawn in their button's tint), a live stream's camera, the password field's lock
// and a lookbook's edit pencil.
void registerScreenPictures() {
  // A deck with nothing left: an empty card with a check mark, in a light grey.
  registerPicture("no_more_items", {120, 120}, [](kit::GraphicsContext& c) {
    c.setStrokeColor(kInactive);
    c.setLineWidth(3);
    c.beginPath();
    c.addRoundedRect({30, 14, 60, 84}, 8);
    c.strokePath();
    c.beginPath();
    c.addRoundedRect({22, 22, 60, 84}, 8);
    c.moveTo({38, 64});
    c.addLineTo({48, 74});
    c.addLineTo({66, 52});
    c.strokePath();
  });
  registerPicture(
      "radio_inactive", {24, 24},
      [](kit::GraphicsContext& c) {
        c.beginPath();
        c.addEllipse({3, 3, 18, 18});
        c.strokePath();
      },
      kit::Image::RenderingMode::alwaysTemplate);
  registerPicture(
      "radio_active", {24, 24},
      [](kit::GraphicsContext& c) {
        c.beginPath();
        c.addEllipse({3, 3, 18, 18});
        c.strokePath();
        c.beginPath();
        c.addEllipse({7.5, 7.5, 9, 9});
        c.fillPath();
      },
      kit::Image::RenderingMode::alwaysTemplate);
  // Over the live stream's round thumbnail: a video camera in white.
  registerPicture("icon-go-live", {25, 25}, [](kit::GraphicsContext& c) {
    c.setStrokeColor(kit::Color::white());
    c.beginPath();
    c.addRoundedRect({3, 7, 13, 11}, 2);
    c.moveTo({16, 11});
    c.addLineTo({22, 8});
    c.addLineTo({22, 17});
    c.addLineTo({16, 14});
    c.strokePath();
  });
  // A padlock beside the password field.
  registerPicture("icon_password", {24, 24}, [](kit::GraphicsContext& c) {
    c.setStrokeColor(kInactive);
    c.beginPath();
    c.addRoundedRect({5, 11, 14, 10}, 2);
    c.moveTo({8, 11});
    c.addLineTo({8, 8});
    c.addArc({12, 8}, 4, std::numbers::pi, 2 * std::numbers::pi);
    c.addLineTo({16, 11});
    c.strokePath();
  });
  // A verified account's badge: a white tick on a blue disc.
  registerPicture("icon_verified", {16, 16}, [](kit::GraphicsContext& c) {
    c.setFillColor(kit::Color{0.16, 0.5, 0.95, 1});
    c.beginPath();
    c.addEllipse({0.5, 0.5, 15, 15});
    c.fillPath();
    c.setStrokeColor(kit::Color::white());
    c.setLineWidth(1.8);
    c.beginPath();
    c.moveTo({4.5, 8.2});
    c.addLineTo({7, 10.7});
    c.addLineTo({11.5, 5.5});
    c.strokePath();
  });
  // Earlier rounds: a clock face with its hands and an arrow turning back round it.
  registerPicture("icon_history_20", {20, 20}, [](kit::GraphicsContext& c) {
    c.setLineWidth(1.6);
    c.beginPath();
    c.addArc({10.5, 10}, 7, -std::numbers::pi * 0.9, std::numbers::pi * 0.75);
    c.moveTo({10.5, 6});
    c.addLineTo({10.5, 10});
    c.addLineTo({13.5, 12});
    c.moveTo({2, 4.5});
    c.addLineTo({3.6, 7.8});
    c.addLineTo({6.8, 6.3});
    c.strokePath();
  });
  // The volume mark over a playing video, readable on any picture: a white speaker on a dark
  // disc, with its sound waves, or crossed out when the video is muted.
  for (const bool muted : {false, true}) {
    registerPicture(muted ? "icon_no_audio" : "icon_audio", {32, 32},
                    [muted](kit::GraphicsContext& c) {
                      c.setFillColor(kit::Color{0, 0, 0, 0.45});
                      c.beginPath();
                      c.addEllipse({1, 1, 30, 30});
                      c.fillPath();
                      c.setFillColor(kit::Color::white());
                      c.beginPath();
                      c.moveTo({7, 13});
                      c.addLineTo({11, 13});
                      c.addLineTo({16, 8.5});
                      c.addLineTo({16, 23.5});
                      c.addLineTo({11, 19});
                      c.addLineTo({7, 19});
                      c.closePath();
                      c.fillPath();
                      c.setStrokeColor(kit::Color::white());
                      c.beginPath();
                      if (muted) {
                        c.moveTo({19.5, 12.5});
                        c.addLineTo({25.5, 19.5});
                        c.moveTo({25.5, 12.5});
                        c.addLineTo({19.5, 19.5});
                      } else {
                        for (const double radius : {4.0, 8.0}) {
                          const double angle = std::numbers::pi / 4;
                          c.moveTo({16 + radius * std::cos(-angle), 16 + radius * std::sin(-angle)});
                          c.addArc({16, 16}, radius, -angle, angle);
                        }
                      }
                      c.strokePath();
                    });
  }
  // A pencil: a lookbook of one's own can be edited.
  registerPicture("edit", {24, 24}, [](kit::GraphicsContext& c) {
    c.beginPath();
    c.moveTo({5, 19});
    c.addLineTo({6, 15});
    c.addLineTo({16, 5});
    c.addLineTo({19, 8});
    c.addLineTo({9, 18});
    c.closePath();
    c.moveTo({14, 7});
    c.addLineTo({17, 10});
    c.strokePath();
  });
}

}  // namespace

void registerAppAssets() {
  // A picture asked for by a name nobody registered shows nothing: say so, once for each name.
  kit::Image::setUnregisteredNameHandler([](std::string_view name) {
    kelbrin::Log::log("no picture is registered as \"" + std::string(name) + "\"",
                      kelbrin::Log::Level::warning, "Image.named");
  });
  if (kit::Image::isRegistered("icon-discover-active"))
    return;
  registerDarkIcon("grid_dark", grid);
  registerDarkIcon("icon_stack_dark", cardStack);
  registerScreenPictures();
  BarControls::registerPictures();
  const struct {
    const char* inactive;
    const char* active;
    void (*draw)(kit::GraphicsContext&);
  } icons[] = {
      {"icon-discover-inactive", "icon-discover-active", compass},
      {"discover", "active_discover", bag},
      {"icon-feed-inactive", "icon-feed-active", grid},
      {"icon-spotlight-inactive", "icon-spotlight-active", star},
      {"offers-inactive", "offers-active", priceTag},
  };
  for (const auto& icon : icons) {
    registerIcon(icon.inactive, false, icon.draw);
    registerIcon(icon.active, true, icon.draw);
  }
}

}  // namespace tavlin
