/*
 * Drives the shop tab screen against a loopback server that answers its category requests.
 * shopTabPage builds pages from categories made by shopTabCategory. The fixture pushes a
 * ShopTabVC, waits until it stops loading, and reads back the table's titles and the offset of
 * every request sent. Tests cover paging through the footer and on reappearance; empty, failed and
 * dropped first pages; where each kind of row leads; and how Close, Menu and Search are placed and
 * behave depending on how the screen is shown. A reply arriving after the screen is gone must
 * reach nothing.
 */
#include "src/shop/ShopTabVC.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/ModalPresentationStyle.hpp"
#include "src/app/AppAssets.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/CategoryListVC.hpp"
#include "src/shop/DiscoverVC.hpp"
#include "src/shop/ShopTableCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::HeldReply;
using tavlin::ShopTabVC;

// The category endpoint every test in this file serves.
constexpr char kShopTabPath[] = "/apis/newShopCategories";

// A brand category carries designer_featured 1. With children, it gets one child whose id is the
// parent's id plus "-c".
json shopTabCategory(const std::string& id,
                     const std::string& name,
                     bool brand = false,
                     bool children = false) {
  json category{{"category_id", id}, {"category_name", name}};
  if (brand)
    category["designer_featured"] = 1;
  if (children)
    category["child"] = json::array({{{"category_id", id + "-c"}, {"category_name", "Child"}}});
  return category;
}

// A successful page with a header picture address and the offset the screen should ask for next.
json shopTabPage(std::vector<json> categories, int offset) {
  return {{"status", "success"},
          {"image", "http://127.0.0.1:9/head.jpg"},
          {"offset", offset},
          {"data", categories}};
}

class ShopTabVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Lists every row's title across the header, brand and category sections; a cell that is not a
  // ShopTableCell appears as "<plain>".
  std::vector<std::string> shopTabTitles(ShopTabVC& tab) {
    std::vector<std::string> titles;
    auto& table = *tab.shopTabelView();
    for (int section = 0; section < 3; ++section) {
      for (int row = 0; row < tab.numberOfRowsInSection(table, section); ++row) {
        auto cell = std::dynamic_pointer_cast<tavlin::ShopTableCell>(
            tab.cellForRowAt(table, {section, row}));
        titles.push_back(cell ? cell->shopTitleLabel()->text() : "<plain>");
      }
    }
    return titles;
  }
  std::shared_ptr<ShopTabVC> shopTabShown(const json& firstPage) {
    server().reply(kShopTabPath, firstPage);
    auto tab = push(std::make_shared<ShopTabVC>());
    // isLoadingPage turning false marks the first reply as handled, whether it succeeded or not.
    waitFor([&] { return !tab->isLoadingPage(); });
    return tab;
  }
  // Collects the offset from each request body in order, with "?" where a body has none.
  std::vector<std::string> shopTabOffsets() {
    std::vector<std::string> offsets;
    for (const auto& request : server().requests())
      offsets.push_back(request.json().value("offset", "?"));
    return offsets;
  }
};

TEST_F(ShopTabVCTest, ThePageShowsBannerBrandRowAndCategoriesAndKeepsItsFooter) {
  // Offset 2 matches the two categories held, so a footer is kept for the next page.
  auto tab = shopTabShown(shopTabPage(
      {shopTabCategory("c1", "Dresses", false, true), shopTabCategory("c2", "Ateliers", true)}, 2));
  EXPECT_EQ(shopTabOffsets(), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(tab->loadIndicator()->isAnimating());
  EXPECT_EQ(tab->headerImageUrl(), "http://127.0.0.1:9/head.jpg");
  // Section 0 is the header with an empty title, section 1 the single brand row, and section 2 the
  // categories in reply order.
  EXPECT_EQ(shopTabTitles(*tab),
            (std::vector<std::string>{"", ShopTabVC::kBrandRowTitle, "Dresses", "Ateliers"}));
  ASSERT_TRUE(tab->footer());
  auto& table = *tab->shopTabelView();
  // The header row is 375 / 2.25, about 166.7 points tall; the brand row is 95.
  EXPECT_DOUBLE_EQ(*tab->heightForRowAt(table, {0, 0}), 375 / 2.25);
  EXPECT_DOUBLE_EQ(*tab->heightForRowAt(table, {1, 0}), 95);

  // The header row never shows a logo or a title, whatever its reused cell showed before.
  auto header = std::dynamic_pointer_cast<tavlin::ShopTableCell>(tab->cellForRowAt(table, {0, 0}));
  EXPECT_TRUE(header->shopImgV()->isHidden());
  EXPECT_FALSE(header->headerImageView()->isHidden());

  // Scrolling to the footer asks for the page at the reply's offset; a page whose offset does not
  // match the rows held ends the scrolling.
  server().reply(kShopTabPath, shopTabPage({shopTabCategory("c3", "Shoes", true)}, 7));
  tab->footer()->startLoading();
  waitFor([&] { return tab->shopList().size() == 3; });
  EXPECT_EQ(shopTabOffsets(), (std::vector<std::string>{"0", "2"}));
  EXPECT_FALSE(tab->footer());

  // Coming back asks again from the number held; an empty page changes no row.
  server().reply(kShopTabPath, shopTabPage({}, 0));
  auto other = push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  waitFor([&] { return server().requestCount() == 3 && !tab->isLoadingPage(); });
  EXPECT_EQ(shopTabOffsets().back(), "3");
  EXPECT_EQ(shopTabTitles(*tab).size(), 5u);
}

TEST_F(ShopTabVCTest, ASecondAppearanceWhileAPageIsOutAsksForNothing) {
  // The reply is held so the first request stays out while the screen disappears and comes back;
  // the reappearance must send nothing.
  HeldReply held(shopTabPage({shopTabCategory("c1", "Dresses", true)}, 1));
  server().reply(kShopTabPath, held.handler());
  auto tab = push(std::make_shared<ShopTabVC>());
  ASSERT_TRUE(server().waitForRequests(1));
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  held.release();
  waitFor([&] { return !tab->isLoadingPage(); });
  queue().runFor(1);
  // One request in all.
  EXPECT_EQ(server().requestCount(), 1u);
  EXPECT_EQ(shopTabTitles(*tab), (std::vector<std::string>{"", "Shop by Brand", "Dresses"}));
}

TEST_F(ShopTabVCTest, AnEmptyOrFailedFirstPageLeavesAnEmptyTableThatSaysWhich) {
  struct Case {
    const char* what;
    json reply;
    const char* line;
  };
  // An empty page and a failed reply each leave no rows, no footer and a stopped indicator, and
  // each shows its own line of text.
  const Case cases[] = {
      {"an empty page", shopTabPage({}, 0), ShopTabVC::kNoCategoriesText},
      {"a refusal", json{{"status", "fail"}}, ShopTabVC::kFailureText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tab = shopTabShown(c.reply);
    EXPECT_TRUE(shopTabTitles(*tab).empty());
    EXPECT_FALSE(tab->footer());
    EXPECT_FALSE(tab->loadIndicator()->isAnimating());
    EXPECT_TRUE(screen().exists(By::text(c.line)));
    driver().goBack();
    settle();
  }
}

TEST_F(ShopTabVCTest, AFirstPageThatCouldNotBeHadIsAskedForAgainWhenTheTabComesBack) {
  tavlin::registerAppAssets();
  constexpr int kShopTab = 1;
  // A dropped connection counts as a failure, so the failure line shows and the no-categories line
  // does not.
  server().reply(kShopTabPath, support::LoopbackServer::Reply::drop());
  auto tab = std::make_shared<ShopTabVC>();
  apptest::showInTabBar(window(), kShopTab, tab);
  settle();
  apptest::tapTab(screen(), kShopTab);
  waitFor([&] { return screen().exists(By::text(ShopTabVC::kFailureText)); });
  EXPECT_FALSE(screen().exists(By::text(ShopTabVC::kNoCategoriesText)));

  HeldReply page(shopTabPage({shopTabCategory("c1", "Dresses", true)}, 1));
  server().reply(kShopTabPath, page.handler());
  // Switching to tab 4 and back makes the shop appear again. With no rows held, it asks again from
  // offset "0".
  apptest::tapTab(screen(), 4);
  apptest::tapTab(screen(), kShopTab);
  settle();
  ASSERT_TRUE(server().waitForRequests(2));
  // While the second request is held, the failure line is hidden and the indicator runs.
  EXPECT_FALSE(screen().exists(By::text(ShopTabVC::kFailureText))) << "not while loading again";
  EXPECT_TRUE(tab->loadIndicator()->isAnimating());
  page.release();
  waitFor([&] { return !tab->isLoadingPage(); });
  EXPECT_EQ(shopTabTitles(*tab), (std::vector<std::string>{"", "Shop by Brand", "Dresses"}));
  EXPECT_FALSE(screen().exists(By::text(ShopTabVC::kFailureText)));
  EXPECT_EQ(shopTabOffsets().back(), "0");
}

TEST_F(ShopTabVCTest, BackInTheAppAFailedFirstPageIsAskedForAgain) {
  auto tab = shopTabShown(json{{"status", "fail"}});
  ASSERT_TRUE(screen().exists(By::text(ShopTabVC::kFailureText)));
  server().reply(kShopTabPath, shopTabPage({shopTabCategory("c1", "Dresses", true)}, 1));
  // Going to the background and back also asks again after a failed first page.
  kit::Application::shared().enterBackground();
  kit::Application::shared().enterForeground();
  waitFor([&] { return shopTabTitles(*tab).size() == 3; });
  EXPECT_FALSE(screen().exists(By::text(ShopTabVC::kFailureText)));
}

TEST_F(ShopTabVCTest, RowsOpenBrandDiscoveryOrTheCategoryList) {
  // b1 is a brand with children, c1 a plain category with children, and b2 a brand without
  // children.
  auto tab = shopTabShown(shopTabPage(
      {shopTabCategory("b1", "Ateliers", true, true), shopTabCategory("c1", "Dresses", false, true),
       shopTabCategory("b2", "Labels", true)},
      3));
  auto& table = *tab->shopTabelView();
  auto top = [&] { return driver().visibleNavigationController()->topViewController(); };

  // A brand category opens discovery even when it has children.
  tab->didSelectRowAt(table, {2, 0});
  settle();
  auto discover = std::dynamic_pointer_cast<tavlin::DiscoverVC>(top());
  ASSERT_TRUE(discover);
  EXPECT_EQ(discover->categoryId, "b1");
  EXPECT_EQ(discover->titleHeaderText, "Ateliers");
  driver().goBack();
  settle();

  // The brand row in section 1 opens discovery with no category id.
  tab->didSelectRowAt(table, {1, 0});
  settle();
  discover = std::dynamic_pointer_cast<tavlin::DiscoverVC>(top());
  ASSERT_TRUE(discover);
  EXPECT_TRUE(discover->categoryId.empty());
  driver().goBack();
  settle();

  // A category with children opens the list of its children under its name.
  tab->didSelectRowAt(table, {2, 1});
  settle();
  auto list = std::dynamic_pointer_cast<tavlin::CategoryListVC>(top());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->titleText, "Dresses");
  EXPECT_EQ(list->childCategoryList.size(), 1u);
  driver().goBack();
  settle();
}

TEST_F(ShopTabVCTest, WithoutAStackBrandsOpenNothingAndCategoriesArePresented) {
  server().reply(kShopTabPath, shopTabPage({shopTabCategory("b1", "Ateliers", true),
                                            shopTabCategory("c1", "Dresses", false, true)},
                                           2));
  // Presented without a stack, the screen shows Close.
  auto tab = present(std::make_shared<ShopTabVC>());
  waitFor([&] { return tab->shopList().size() == 2; });
  EXPECT_FALSE(screen().find(By::identifier(ShopTabVC::kCloseIdentifier))->isHidden());
  auto& table = *tab->shopTabelView();
  // Here neither the brand row nor a brand category opens anything, while a category with children
  // is presented over the tab.
  tab->didSelectRowAt(table, {1, 0});
  tab->didSelectRowAt(table, {2, 0});
  settle();
  EXPECT_EQ(driver().topMostPresented(), tab);
  tab->didSelectRowAt(table, {2, 1});
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::CategoryListVC>(driver().topMostPresented()));
}

TEST_F(ShopTabVCTest, SearchSitsAtTheRightOfTheBarOrBesideClose) {
  server().reply(kShopTabPath, shopTabPage({}, 0));
  // The tab's own screen: no Close, and Search at the bar's right edge.
  auto tab = std::make_shared<ShopTabVC>();
  window().setRootViewController(std::make_shared<kit::NavigationController>(tab));
  settle();
  const double right = window().bounds().maxX();
  const auto search = [&] { return screen().find(By::identifier(ShopTabVC::kSearchIdentifier)); };
  const auto close = [&] { return screen().find(By::identifier(ShopTabVC::kCloseIdentifier)); };
  EXPECT_FALSE(screen().exists(By::identifier(ShopTabVC::kCloseIdentifier)));
  // As the stack's root, Search ends within 8 points of the window's right edge.
  EXPECT_GE(support::ScreenDriver::frameInWindow(*search()).maxX(), right - 8);

  // The copy opened over another screen: Search beside Close, not under it.
  auto copy = std::make_shared<ShopTabVC>();
  copy->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(copy);
  const auto closeFrame = support::ScreenDriver::frameInWindow(*close());
  const auto searchFrame = support::ScreenDriver::frameInWindow(*search());
  // Presented full screen, Search ends at or before Close's left edge and no more than 8 points
  // short of it.
  EXPECT_LE(searchFrame.maxX(), closeFrame.minX());
  EXPECT_GE(searchFrame.maxX(), closeFrame.minX() - 8);
}

TEST_F(ShopTabVCTest, TheTabsOwnScreenOffersTheMenuAndACopyOverAnotherScreenOnlyClose) {
  server().reply(kShopTabPath, shopTabPage({}, 0));
  auto tab = std::make_shared<ShopTabVC>();
  auto stack = std::make_shared<kit::NavigationController>(tab);
  window().setRootViewController(stack);
  settle();
  const auto shown = [&](const char* identifier) {
    return screen().exists(By::identifier(identifier));
  };
  // As the stack's root, the screen offers the menu and no Close.
  EXPECT_TRUE(shown(ShopTabVC::kMenuIdentifier));
  EXPECT_FALSE(shown(ShopTabVC::kCloseIdentifier));

  // The copy a collection's filter opens, pushed over it.
  auto copy = std::make_shared<ShopTabVC>();
  stack->pushViewController(copy, false);
  settle();
  EXPECT_FALSE(shown(ShopTabVC::kMenuIdentifier));
  // Close on the pushed copy pops back to the root, whose menu shows again.
  screen().tap(By::identifier(ShopTabVC::kCloseIdentifier));
  settle();
  EXPECT_EQ(stack->topViewController(), tab);
  EXPECT_TRUE(shown(ShopTabVC::kMenuIdentifier));
}

TEST_F(ShopTabVCTest, SearchOpensTheCompleteSearchFullScreenOverTheDrawerAndNothingOutsideOne) {
  server().reply(kShopTabPath, shopTabPage({}, 0));
  int made = 0;
  auto search = std::make_shared<kit::ViewController>();
  // The factory counts how many search screens are built and always returns the same one.
  tavlin::Screens::shared().makeCompleteSearchVC = [&] {
    ++made;
    return search;
  };
  // Outside a drawer the button opens nothing and makes no search screen.
  auto alone = push(std::make_shared<ShopTabVC>());
  screen().tap(By::identifier(ShopTabVC::kSearchIdentifier));
  settle();
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(alone->presentedViewController());

  auto tab = std::make_shared<ShopTabVC>();
  auto drawer = std::make_shared<kit::DrawerController>(
      std::make_shared<kit::NavigationController>(tab), std::make_shared<kit::ViewController>());
  window().setRootViewController(drawer);
  settle();
  // Inside a drawer, the drawer presents a full-screen stack with its bar hidden and the search
  // screen on top.
  screen().tap(By::identifier(ShopTabVC::kSearchIdentifier));
  settle();
  EXPECT_EQ(made, 1);
  auto stack =
      std::dynamic_pointer_cast<kit::NavigationController>(drawer->presentedViewController());
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->topViewController(), search);
  EXPECT_TRUE(stack->isNavigationBarHidden());
  EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
  // Clearing the root takes the drawer, and whatever it presented, out of the window.
  window().setRootViewController(nullptr);
}

// A collection found by searching opens its own copy of the shop inside the search the drawer
// presents; the copy's Search opens a search over it all the same.
TEST_F(ShopTabVCTest, SearchActsOnTheShopOpenedInsideASearch) {
  server().reply(kShopTabPath, shopTabPage({}, 0));
  std::vector<std::shared_ptr<kit::ViewController>> made;
  tavlin::Screens::shared().makeCompleteSearchVC = [&] {
    made.push_back(std::make_shared<kit::ViewController>());
    return made.back();
  };
  auto drawer = std::make_shared<kit::DrawerController>(
      std::make_shared<kit::NavigationController>(std::make_shared<ShopTabVC>()),
      std::make_shared<kit::ViewController>());
  window().setRootViewController(drawer);
  settle();
  // Built like the search the drawer presents: a full-screen stack with its bar hidden, holding
  // the shop's copy on top.
  auto searchStack =
      std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
  searchStack->setNavigationBarHidden(true, false);
  searchStack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  drawer->present(searchStack, false);
  settle();
  auto copy = std::make_shared<ShopTabVC>();
  searchStack->pushViewController(copy, false);
  settle();
  ASSERT_TRUE(screen().exists(By::identifier(ShopTabVC::kSearchIdentifier)));

  // The copy's Search builds exactly one search screen and presents it in a new stack above the
  // search stack; the copy stays on top of the search stack.
  screen().tap(By::identifier(ShopTabVC::kSearchIdentifier));
  settle();
  ASSERT_EQ(made.size(), 1u);
  auto shown = std::dynamic_pointer_cast<kit::NavigationController>(driver().topMostPresented());
  ASSERT_TRUE(shown) << "a search is on top";
  EXPECT_NE(shown, searchStack);
  EXPECT_EQ(shown->topViewController(), made.front());
  EXPECT_EQ(searchStack->topViewController(), copy) << "the shop stays where the search left it";
  window().setRootViewController(nullptr);
}

TEST_F(ShopTabVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  // The reply is held so the screen can be popped while its request is out.
  HeldReply held(shopTabPage({shopTabCategory("c1", "Dresses")}, 1));
  server().reply(kShopTabPath, held.handler());
  std::weak_ptr<ShopTabVC> weak = push(std::make_shared<ShopTabVC>());
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  // Only the stack held the screen, so going back frees it before the reply arrives.
  EXPECT_TRUE(released(weak));
  held.release();
  queue().runFor(1);
  // Once the reply is let through, ShopTabVC must log exactly one dispose entry.
  EXPECT_EQ(logged("ShopTabVC", "dispose"), 1);
}

}  // namespace
