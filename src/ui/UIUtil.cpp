#include "src/ui/UIUtil.hpp"

#include <utility>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/ProgressOverlay.hpp"

namespace tavlin {

namespace {

std::shared_ptr<kit::ProgressOverlay> overlay;

const bool registered = kit::registerReset([] { overlay.reset(); });

// The overlay this helper showed, unless it has been hidden since (by another overlay, too).
std::shared_ptr<kit::ProgressOverlay> shownOverlay() {
  if (overlay && overlay->isHiding())
    overlay.reset();
  return overlay;
}

}  // namespace

std::shared_ptr<kit::View> UIUtil::showProgress(const std::shared_ptr<kit::View>& view) {
  if (auto shown = shownOverlay(); shown && view && shown->superview() == view) {
    kelbrin::Log::log("already presenting in the given view, skip...", kelbrin::Log::Level::trace,
                      "showProgress(inView:)");
    return shown;
  }
  // Showing a new overlay hides the one on the other view.
  overlay = kit::ProgressOverlay::show(view, true);
  if (overlay)
    overlay->accessibilityIdentifier = kProgressOverlayIdentifier;
  return overlay;
}

void UIUtil::hideProgress() {
  if (auto shown = shownOverlay())
    shown->hide(true);
  overlay.reset();
}

std::shared_ptr<kit::View> UIUtil::progressOverlay() {
  return shownOverlay();
}

}  // namespace tavlin
