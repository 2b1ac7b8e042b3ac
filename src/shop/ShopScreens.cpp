#include "src/shop/ShopScreens.hpp"

#include "platform/ui/NavigationController.hpp"
#include "src/model/CountryDesignerItem.hpp"
#include "src/model/Designer.hpp"
#include "src/shop/DesignerListVC.hpp"
#include "src/shop/DesignerVC.hpp"
#include "src/shop/OffersViewController.hpp"
#include "src/shop/ShopAssets.hpp"
#include "src/shop/ShopTabVC.hpp"

namespace tavlin {

namespace {

constexpr int kShopTab = 1;
constexpr int kOffersTab = 4;

}  // namespace

void registerShopScreens(Screens& screens) {
  registerShopAssets();
  // The Shop tab is a stack with a hidden bar: categories, brands and items push on it.
  screens.tabs[kShopTab] = [] {
    auto stack = std::make_shared<kit::NavigationController>(std::make_shared<ShopTabVC>());
    stack->setNavigationBarHidden(true, false);
    return std::static_pointer_cast<kit::ViewController>(stack);
  };
  screens.tabs[kOffersTab] = [] { return std::make_shared<OffersViewController>(); };
  screens.makeShopTabVC = [] { return std::make_shared<ShopTabVC>(); };
  screens.makeDesignerVC = [](std::shared_ptr<Designer> designer) {
    return std::make_shared<DesignerVC>(std::move(designer));
  };
  // The designer lists the home screen opens: women's or men's, or one country's.
  screens.makeDesignerListVC = [](DesignerListType listType) {
    return std::make_shared<DesignerListVC>(listType);
  };
  screens.makeCountryDesignerListVC = [](std::shared_ptr<CountryDesignerItem> countryDesigner) {
    return std::make_shared<DesignerListVC>(std::move(countryDesigner));
  };
}

}  // namespace tavlin
