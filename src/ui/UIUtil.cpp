#include "src/ui/UIUtil.hpp"

#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"

namespace tavlin {

namespace {

constexpr double kFadeDuration = 0.3;

std::shared_ptr<kit::View> overlay;

const bool registered = kit::registerReset([] { overlay.reset(); });

void fadeOut(std::shared_ptr<kit::View> view) {
  kit::View::animate(
      kFadeDuration, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
}

}  // namespace

std::shared_ptr<kit::View> UIUtil::showProgress(const std::shared_ptr<kit::View>& view) {
  if (overlay && view && overlay->superview() == view) {
    kelbrin::Log::log("already presenting in the given view, skip...", kelbrin::Log::Level::trace,
                      "showProgress(inView:)");
    return overlay;
  }
  if (overlay)
    fadeOut(std::exchange(overlay, nullptr));
  overlay = std::make_shared<kit::View>(view ? view->bounds() : kit::Rect{});
  overlay->accessibilityIdentifier = kProgressOverlayIdentifier;
  if (view)
    view->addSubview(overlay);
  return overlay;
}

void UIUtil::hideProgress() {
  if (overlay)
    fadeOut(std::exchange(overlay, nullptr));
}

std::shared_ptr<kit::View> UIUtil::progressOverlay() {
  return overlay;
}

}  // namespace tavlin
