#include "platform/render/MotionFrames.hpp"

#include "platform/render/PaintGeometry.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Animation.hpp"

namespace kit {

namespace {

// Whether every ancestor of `view` up to `root` shows (not hidden, not clear at `time`), and
// `root` is one of them or the view itself.
bool showsUnder(const View& root, const View& view, double time) {
  std::shared_ptr<View> at;
  for (const View* step = &view; step != &root; step = at.get()) {
    at = step->superview();
    if (!at)
      return false;
    if (at->isHidden() || at->presentation(time).alpha <= kInvisibleAlpha)
      return false;
  }
  return true;
}

}  // namespace

MotionFrames::Moving MotionFrames::in(const View& root, double time) {
  Moving moving;
  for (auto& view : Animation::animatedViews()) {
    if (view->isHidden())
      continue;
    // Clear now and at the end: nothing of it shows on the way.
    if (view->presentation(time).alpha <= kInvisibleAlpha && view->alpha() <= kInvisibleAlpha)
      continue;
    if (!showsUnder(root, *view, time))
      continue;
    if (view->presentationMoves(time)) {
      moving.animated.insert(moving.animated.begin() + static_cast<long>(moving.movingCount),
                             std::move(view));
      ++moving.movingCount;
    } else {
      moving.animated.push_back(std::move(view));
    }
  }
  for (ActivityIndicatorView* spinner : ActivityIndicatorView::animatingIndicators()) {
    if (spinner->isHidden() || spinner->presentation(time).alpha <= kInvisibleAlpha ||
        !showsUnder(root, *spinner, time))
      continue;
    if (auto shared = std::static_pointer_cast<View>(spinner->weak_from_this().lock()))
      moving.spinners.push_back(std::move(shared));
  }
  return moving;
}

std::optional<double> MotionFrames::interval(const View& root, double time) {
  const Moving moving = in(root, time);
  if (moving.movingCount > 0)
    return kMotionFrame;
  if (!moving.spinners.empty())
    return kSpinnerFrame;
  return std::nullopt;
}

}  // namespace kit
