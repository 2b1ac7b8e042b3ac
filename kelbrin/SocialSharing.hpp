#pragma once
// The in-house share sheet: offers texts, addresses and images to other apps from a screen.
// On a tablet the sheet would point at the source view; on the phone it is a sheet.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActivityItem.hpp"
#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace kelbrin {

class SocialSharing {
 public:
  // The sheet shown over the screen (or over what it presents); none when it cannot be shown
  // (no screen, no items, or a screen not on screen). Callers ignore the failure.
  static std::shared_ptr<kit::ActivityViewController> shareSheet(
      kit::ViewController* presentingViewController,
      std::shared_ptr<kit::View> popOverSourceOniPad,
      std::optional<kit::Rect> sourceRect,
      std::vector<kit::ActivityItem> activityItems,
      std::vector<std::string> excludedActivityTypes);
};

}  // namespace kelbrin
