/*
 * Checks that registering the shop's screens fills the shared Screens factories and named images.
 * Tab 1 becomes a navigation stack with its bar hidden and a ShopTabVC on top, and tab 4 becomes
 * an OffersViewController. The designer-page and shop-tab factories build their screens.
 */
#include "src/shop/ShopScreens.hpp"

#include <memory>

#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/model/Designer.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/DesignerVC.hpp"
#include "src/shop/OffersViewController.hpp"
#include "src/shop/ShopTabVC.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class ShopScreensTest : public support::TestEnvironment {};

TEST_F(ShopScreensTest, TheShopFillsItsTabsItsSeamsAndItsPictures) {
  tavlin::registerShopScreens();
  auto& shell = tavlin::Screens::shared();
  auto shop = std::dynamic_pointer_cast<kit::NavigationController>(shell.makeTab(1));
  ASSERT_TRUE(shop);
  EXPECT_TRUE(shop->isNavigationBarHidden());
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::ShopTabVC>(shop->topViewController()));
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::OffersViewController>(shell.makeTab(4)));

  // The same shared object holds both the tab makers and the screen factories.
  auto& seams = tavlin::Screens::shared();
  auto page = seams.makeDesignerVC(tavlin::Designer::make("d-1", "orre"));
  ASSERT_TRUE(std::dynamic_pointer_cast<tavlin::DesignerVC>(page));
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::ShopTabVC>(seams.makeShopTabVC()));
  // Each of these names must resolve to an image once the shop screens are registered.
  for (const char* name :
       {"AZShop", "no_image", "cart_Pin", "cloth_placeholder_large", "link", "location", "text",
        "fb_dark", "insta", "twitter", "pinterest", "linkedIn", "tiktok"})
    EXPECT_TRUE(kit::Image::named(name)) << name;
}

}  // namespace
