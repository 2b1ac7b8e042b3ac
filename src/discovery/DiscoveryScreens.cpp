#include "src/discovery/DiscoveryScreens.hpp"

#include "platform/ui/NavigationController.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/discovery/FeedVC.hpp"

namespace tavlin {

void registerDiscoveryScreens() {
  // The home tab: the featured home screen at the root of its own stack, whose bar it hides.
  ShellScreens::shared().tabs[0] = [] {
    auto stack = std::make_shared<kit::NavigationController>(std::make_shared<FeedVC>());
    stack->setNavigationBarHidden(true, false);
    return stack;
  };
}

}  // namespace tavlin
