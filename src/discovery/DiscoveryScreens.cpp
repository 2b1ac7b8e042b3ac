#include "src/discovery/DiscoveryScreens.hpp"

#include "platform/ui/NavigationController.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerDiscoveryScreens() {
  // The home tab: the featured home screen at the root of its own stack, whose bar it hides.
  ShellScreens::shared().tabs[0] = [] {
    auto stack = std::make_shared<kit::NavigationController>(std::make_shared<FeedVC>());
    stack->setNavigationBarHidden(true, false);
    return stack;
  };
  // The item screen, opened through the shared item opener.
  ScreenSeams::shared().makeClothItemDetailVC = [](std::shared_ptr<ClothItem> item) {
    return std::make_shared<ClothItemDetailVC>(std::move(item));
  };
}

}  // namespace tavlin
