#include "src/programme/SpotlightTabVC.hpp"

#include "platform/ui/DrawerController.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

SpotlightTabVC::SpotlightTabVC() : SpotlightListVC(kTitle, kIdentifierPrefix) {}

void SpotlightTabVC::viewDidLoad() {
  SpotlightListVC::viewDidLoad();
  // The bar's left button opens the menu here.
  auto& menu = titleBar_->backButton;
  menu->removeAllActions();
  BarControls::showMenu(*menu);
  menu->accessibilityIdentifier = kMenuIdentifier;
  menu->addTarget(sharedAs<SpotlightTabVC>(), &SpotlightTabVC::menuButtonTapped,
                  kit::ControlEvent::touchUpInside);
}

void SpotlightTabVC::viewWillAppear(bool animated) {
  SpotlightListVC::viewWillAppear(animated);
  loadSpotlights("0");
}

void SpotlightTabVC::showFreshCache() {
  // Rows already shown stay, and so does their footer; a tab that has none yet shows the kept
  // articles.
  if (spotlights().empty())
    showKeptArticles();
}

void SpotlightTabVC::showEmptyPage() {
  showNoArticlesLine();
}

void SpotlightTabVC::menuButtonTapped(kit::Button&) {
  view()->endEditing(true);
  if (auto drawer = kit::DrawerController::drawerOf(*this);
      drawer && drawer->openedSide() == kit::DrawerSide::none)
    drawer->open(kit::DrawerSide::left, true);
}

}  // namespace tavlin
