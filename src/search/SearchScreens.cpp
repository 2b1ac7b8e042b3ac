/*
 * Fills the register's three search factories with lambdas that make a new screen on each call;
 * the tabbed search's factory also copies its argument into the screen's hideTabbarView before
 * returning it.
 */
#include "src/search/SearchScreens.hpp"

#include <memory>

#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"

namespace tavlin {

void registerSearchScreens(Screens& screens) {
  screens.makeCompleteSearchVC = [] { return std::make_shared<CompleteSearchVC>(); };
  screens.makeHomeGlobalSearchVC = [] { return std::make_shared<HomeGlobalSearchVC>(); };
  screens.makeGlobalSearchVC = [](bool hideTabbarView) {
    auto screen = std::make_shared<GlobalSearchVC>();
    screen->hideTabbarView = hideTabbarView;
    return screen;
  };
}

}  // namespace tavlin
