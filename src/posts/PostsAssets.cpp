#include "src/posts/PostsAssets.hpp"

#include <numbers>

#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "src/posts/CommentTableCell.hpp"

namespace tavlin {

namespace {

constexpr double kPostsAssetsAvatarSize = 60;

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

}  // namespace

void registerPostsAssets() {
  if (!kit::Image::isRegistered(CommentTableCell::kAvatarImageName))
    registerDefaultAvatar();
}

}  // namespace tavlin
