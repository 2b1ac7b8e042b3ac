#pragma once
// The app's own UI helpers. For now the one shared progress overlay that screens and the social
// sign-in flows show over a view while they wait for the service, and hide when done.

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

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

  // --- Push payload routing (UIUtilPushRouting.cpp) ---
  // Opens what a push payload names, from `presenter`: a post ("aps"."others"."user_post_id"),
  // an item ("aps"."object_type" "item" with "others"."id", fetched first under the progress
  // overlay), or, only while the app is launching, the tab named by "others"."screen"
  // ("featured", "my-vrell"). Malformed payloads are ignored.
  static void handleRemoteNotification(const nlohmann::json& payload,
                                       const std::shared_ptr<kit::ViewController>& presenter);
};

}  // namespace tavlin
