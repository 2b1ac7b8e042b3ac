#include "src/search/SearchScreens.hpp"

#include <memory>

#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerSearchScreens() {
  auto& seams = ScreenSeams::shared();
  seams.makeCompleteSearchVC = [] { return std::make_shared<CompleteSearchVC>(); };
  seams.makeHomeGlobalSearchVC = [] { return std::make_shared<HomeGlobalSearchVC>(); };
  seams.makeGlobalSearchVC = [](bool hideTabbarView) {
    auto screen = std::make_shared<GlobalSearchVC>();
    screen->hideTabbarView = hideTabbarView;
    return screen;
  };
}

}  // namespace tavlin
