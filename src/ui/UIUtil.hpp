#pragma once
// The app's own UI helpers. For now the one shared progress overlay that screens and the social
// sign-in flows show over a view while they wait for the service, and hide when done.

#include <memory>

#include "platform/ui/View.hpp"

namespace tavlin {

class UIUtil {
 public:
  // The overlay's accessibility identifier, for tests and screen drivers.
  static constexpr char kProgressOverlayIdentifier[] = "progress-overlay";

  // Shows the shared overlay (kit::ProgressOverlay: a spinner that zooms in) over `view`,
  // covering it so that it blocks touches, and returns it; null without a view. When it is
  // already shown there, logs that and changes nothing; when it is shown on another view it
  // fades from that view first.
  static std::shared_ptr<kit::View> showProgress(const std::shared_ptr<kit::View>& view);
  // Hides the overlay with animation and removes it from its view; nothing when none is shown.
  static void hideProgress();
  // The overlay on show, if any.
  static std::shared_ptr<kit::View> progressOverlay();
};

}  // namespace tavlin
