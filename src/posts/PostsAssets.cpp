#include "src/posts/PostsAssets.hpp"

#include <functional>
#include <numbers>
#include <optional>
#include <utility>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/PostTableCell.hpp"

namespace tavlin {

namespace {

constexpr double kPostsAssetsAvatarSize = 60;
constexpr double kPostsAssetsIconSize = 24;

// A light grey disc with a head and shoulders in a darker grey.
void registerDefaultAvatar() {
  kit::BitmapContext bitmap({kPostsAssetsAvatarSize, kPostsAssetsAvatarSize}, false, 2);
  auto& c = bitmap.context();
  c.setFillColor({0.86, 0.86, 0.86, 1});
  c.beginPath();
  c.addEllipse({0, 0, kPostsAssetsAvatarSize, kPostsAssetsAvatarSize});
  c.fillPath();
  c.setFillColor({0.66, 0.66, 0.66, 1});
  c.beginPath();
  c.addEllipse({20, 11, 20, 20});
  c.fillPath();
  c.beginPath();
  c.addArc({30, 56}, 20, std::numbers::pi, 2 * std::numbers::pi);
  c.closePath();
  c.fillPath();
  kit::Image::registerNamed(CommentTableCell::kAvatarImageName, bitmap.image());
}

constexpr kit::Color kPostsAssetsInk{0.1, 0.1, 0.1, 1};

using IconDrawing = std::function<void(kit::GraphicsContext&)>;

// A 24-point outline at scale 2 in the dark ink of the row's other marks, or filled and outlined
// in `fill`. A template icon takes the colour of the button that shows it.
void registerRowIcon(const char* name,
                     const IconDrawing& draw,
                     std::optional<kit::Color> fill = std::nullopt,
                     bool asTemplate = false) {
  kit::BitmapContext bitmap({kPostsAssetsIconSize, kPostsAssetsIconSize}, false, 2);
  auto& c = bitmap.context();
  c.setStrokeColor(fill.value_or(kPostsAssetsInk));
  c.setLineWidth(1.8);
  c.setLineCap(kit::LineCap::round);
  c.setLineJoin(kit::LineJoin::round);
  if (fill) {
    c.setFillColor(*fill);
    c.beginPath();
    draw(c);
    c.fillPath();
  }
  c.beginPath();
  draw(c);
  c.strokePath();
  auto image = bitmap.image();
  if (asTemplate)
    image = image->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate);
  kit::Image::registerNamed(name, image);
}

// Two lobes meeting in a point at the bottom.
void heartIcon(kit::GraphicsContext& c) {
  c.moveTo({12, 20.5});
  c.addCurveTo({12, 20.5}, {3, 14.5}, {3, 8.75});
  c.addCurveTo({3, 6}, {5, 4}, {7.5, 4});
  c.addCurveTo({9.5, 4}, {11.2, 5.3}, {12, 7});
  c.addCurveTo({12.8, 5.3}, {14.5, 4}, {16.5, 4});
  c.addCurveTo({19, 4}, {21, 6}, {21, 8.75});
  c.addCurveTo({21, 14.5}, {12, 20.5}, {12, 20.5});
  c.closePath();
}

// A speech bubble with its tail at the lower left.
void commentIcon(kit::GraphicsContext& c) {
  c.addArc({12, 11}, 8.5, std::numbers::pi * 0.75, std::numbers::pi * 2.65);
  c.addLineTo({4, 21});
  c.closePath();
}

// An open box with an arrow rising out of it.
void shareIcon(kit::GraphicsContext& c) {
  c.moveTo({8.5, 9.5});
  c.addLineTo({5, 9.5});
  c.addLineTo({5, 21});
  c.addLineTo({19, 21});
  c.addLineTo({19, 9.5});
  c.addLineTo({15.5, 9.5});
  c.moveTo({12, 15});
  c.addLineTo({12, 2.5});
  c.moveTo({8, 6.5});
  c.addLineTo({12, 2.5});
  c.addLineTo({16, 6.5});
}

// A camera body with its viewfinder hump and lens.
void cameraIcon(kit::GraphicsContext& c) {
  c.addRoundedRect({3, 7, 18, 13}, 2.5);
  c.moveTo({8.5, 7});
  c.addLineTo({10, 4.5});
  c.addLineTo({14, 4.5});
  c.addLineTo({15.5, 7});
  c.addEllipse({8.5, 10, 7, 7});
}

// A film camera's body with its lens cone to the right.
void videoIcon(kit::GraphicsContext& c) {
  c.addRoundedRect({2.5, 7, 13, 10}, 2);
  c.moveTo({15.5, 11});
  c.addLineTo({21.5, 7.5});
  c.addLineTo({21.5, 16.5});
  c.addLineTo({15.5, 13});
}

// An open book: two pages bowing from the spine.
void lookbookIcon(kit::GraphicsContext& c) {
  c.moveTo({12, 6.5});
  c.addLineTo({12, 20});
  for (const double side : {-1.0, 1.0}) {
    c.moveTo({12, 6.5});
    c.addCurveTo({12 + side * 3, 4.5}, {12 + side * 6, 4.5}, {12 + side * 9, 5.5});
    c.addLineTo({12 + side * 9, 19});
    c.addCurveTo({12 + side * 6, 18}, {12 + side * 3, 18}, {12, 20});
  }
}

// A map pin: a round head narrowing to its point, with a hole.
void locationIcon(kit::GraphicsContext& c) {
  c.moveTo({12, 21});
  c.addLineTo({6.74, 13.32});
  c.addArc({12, 9.5}, 6.5, std::numbers::pi * 0.8, std::numbers::pi * 2.2);
  c.closePath();
  c.addEllipse({9.5, 7, 5, 5});
}

}  // namespace

void registerPostsAssets() {
  if (!kit::Image::isRegistered(CommentTableCell::kAvatarImageName))
    registerDefaultAvatar();
  if (!kit::Image::isRegistered(PostTableCell::kCommentIconName))
    registerRowIcon(PostTableCell::kCommentIconName, commentIcon);
  if (!kit::Image::isRegistered(PostTableCell::kShareIconName))
    registerRowIcon(PostTableCell::kShareIconName, shareIcon);
  if (!kit::Image::isRegistered(PostTableCell::kLikeIconName))
    registerRowIcon(PostTableCell::kLikeIconName, heartIcon);
  if (!kit::Image::isRegistered(PostTableCell::kLikedIconName))
    // A template, filled: the row tints it with the colour of every other liked heart.
    registerRowIcon(PostTableCell::kLikedIconName, heartIcon, kPostsAssetsInk, true);
  if (!kit::Image::isRegistered(EditPostVC::kLocationIconName))
    registerRowIcon(EditPostVC::kLocationIconName, locationIcon);
  // The new-post routes' marks take their buttons' accent tint.
  const std::pair<const char*, void (*)(kit::GraphicsContext&)> routes[] = {
      {NewPostVC::kPhotoIconName, cameraIcon},
      {NewPostVC::kVideoIconName, videoIcon},
      {NewPostVC::kFolioIconName, lookbookIcon}};
  for (const auto& [name, draw] : routes) {
    if (!kit::Image::isRegistered(name))
      registerRowIcon(name, draw, std::nullopt, true);
  }
}

}  // namespace tavlin
