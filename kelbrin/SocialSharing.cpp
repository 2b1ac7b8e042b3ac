/*
 * Presents a share sheet over the topmost screen the given controller presents, anchored for a
 * popover to the given view and rect. It reports failure as nullptr.
 */
#include "kelbrin/SocialSharing.hpp"

namespace kelbrin {

std::shared_ptr<kit::ActivityViewController> SocialSharing::shareSheet(
    kit::ViewController* presentingViewController,
    std::shared_ptr<kit::View> popOverSourceOniPad,
    std::optional<kit::Rect> sourceRect,
    std::vector<kit::ActivityItem> activityItems,
    std::vector<std::string> excludedActivityTypes) {
  // A null or unowned presenter, or nothing to share, shows nothing.
  if (!presentingViewController || presentingViewController->weak_from_this().expired() ||
      activityItems.empty()) {
    return nullptr;
  }
  // Presents from the top of the chain, so a screen already showing a modal still gets the sheet.
  const auto presenter = presentingViewController->topMostPresentedViewController();
  auto sheet = std::make_shared<kit::ActivityViewController>(std::move(activityItems));
  sheet->excludedActivityTypes = std::move(excludedActivityTypes);
  sheet->popoverAnchor = {popOverSourceOniPad, sourceRect};
  presenter->present(sheet, true);
  // A sheet with no presenter after present was not shown.
  return sheet->presentingViewController() ? sheet : nullptr;
}

}  // namespace kelbrin
