/*
 * Opens the left menu of the screen's drawer unless a side is already open; with no drawer, the
 * screen goes back instead.
 */
#include "src/lookbooks/SideMenu.hpp"

#include "platform/ui/DrawerController.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

void openSideMenuOrGoBack(kit::ViewController& screen) {
  auto drawer = kit::DrawerController::drawerOf(screen);
  if (!drawer) {
    goBack(screen, true);
    return;
  }
  if (drawer->openedSide() == kit::DrawerSide::none)
    drawer->open(kit::DrawerSide::left, true);
}

}  // namespace tavlin
