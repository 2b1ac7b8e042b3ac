#include "src/posts/PostsAssets.hpp"

#include <functional>
#include <numbers>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "src/posts/CommentTableCell.hpp"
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

// A 24-point outline at scale 2 in the dark ink of the row's other marks.
void registerRowIcon(const char* name, const std::function<void(kit::GraphicsContext&)>& draw) {
  kit::BitmapContext bitmap({kPostsAssetsIconSize, kPostsAssetsIconSize}, false, 2);
  auto& c = bitmap.context();
  c.setStrokeColor({0.1, 0.1, 0.1, 1});
  c.setLineWidth(1.8);
  c.setLineCap(kit::LineCap::round);
  c.setLineJoin(kit::LineJoin::round);
  c.beginPath();
  draw(c);
  c.strokePath();
  kit::Image::registerNamed(name, bitmap.image());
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

}  // namespace

void registerPostsAssets() {
  if (!kit::Image::isRegistered(CommentTableCell::kAvatarImageName))
    registerDefaultAvatar();
  if (!kit::Image::isRegistered(PostTableCell::kCommentIconName))
    registerRowIcon(PostTableCell::kCommentIconName, commentIcon);
  if (!kit::Image::isRegistered(PostTableCell::kShareIconName))
    registerRowIcon(PostTableCell::kShareIconName, shareIcon);
}

}  // namespace tavlin
