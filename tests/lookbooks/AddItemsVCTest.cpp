/*
 * Tests the item picker screen that adds clothing to a lookbook, driving it through a screen test
 * environment whose API calls go to a loopback server. The screen asks for favourites and
 * categories as soon as it is pushed, so every test registers both replies first; the fixture's
 * open() then waits until the lists have arrived and the layout has settled. The tests cover
 * favourites kept in step with favourite notifications posted elsewhere, tabs moving the pages,
 * sub-categories opening a collections screen once per tap, the last rows clearing the edit-mode
 * banner, and replies that arrive after the screen is freed.
 */
#include "src/lookbooks/AddItemsVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/TableView.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/LookbookScreens.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::AddItemsVC;
using tavlin::ClothItem;

// Builds a success reply holding `count` favourites with ids fav-1 to fav-count, all with the same
// title; a count of 2 gives fav-1 and fav-2, the order the first test checks at its end, and 0
// gives an empty data array.
json addItemsFavorites(int count) {
  json data = json::array();
  for (int i = 1; i <= count; ++i)
    data.push_back({{"item_id", "fav-" + std::to_string(i)}, {"title", "Maison Orre"}});
  return json{{"status", "success"}, {"data", data}};
}

// Two top-level categories: c-1 "Dresses" with sub-categories s-1 "Maxi" and s-2 "Mini", and c-2
// "Bags" with none. open() waits for exactly these two, and the sub-category tests tap rows 0 and
// 1 of section 0 expecting Maxi and Mini.
json addItemsCategories() {
  return json{{"status", "success"},
              {"data",
               {{{"category_id", "c-1"},
                 {"category_name", "Dresses"},
                 {"sub_categories",
                  {{{"category_id", "s-1"}, {"category_name", "Maxi"}},
                   {{"category_id", "s-2"}, {"category_name", "Mini"}}}}},
                {{"category_id", "c-2"}, {"category_name", "Bags"}}}}};
}

// Fixture pairing the screen driver with the API loopback server, so a test can stub a reply, push
// a screen and inspect both the requests sent and what is shown.
class AddItemsVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    // The base environment must be set up before any screen register is filled, since the
    // registers build their screens within it.
    ScreenTestEnvironment::SetUp();
    tavlin::registerLookbookScreens();
    // The item collection screen opens through the register of screens.
    tavlin::registerDiscoveryScreens();
  }
  // Replies are registered before the push because the screen requests both lists when it loads.
  // With zero favourites there is nothing to wait for, so only the two categories gate the return;
  // settle() then lets the layout finish before the caller measures or taps anything.
  std::shared_ptr<AddItemsVC> open(int favorites = 2) {
    server().reply("/apis/getFavoriteItems", addItemsFavorites(favorites));
    server().reply("/apis/getCategories", addItemsCategories());
    auto screen = push(std::make_shared<AddItemsVC>());
    waitFor([&] { return screen->clothItemCateories().size() == 2; });
    if (favorites > 0)
      waitFor(
          [&] { return screen->favoriteClothItems().size() == static_cast<size_t>(favorites); });
    settle();
    return screen;
  }
};

TEST_F(AddItemsVCTest, FavouritesFollowTheAppAndCardsAddToTheLookbookBeingEdited) {
  signIn();
  auto look = std::make_shared<tavlin::FolioItem>(
      "f-1", "Autumn",
      std::vector<std::shared_ptr<ClothItem>>{ClothItem::parse(json{{"item_id", "a"}}),
                                              ClothItem::parse(json{{"item_id", "b"}})});
  // Starts edit mode on the lookbook with items a and b; the call sets the global
  // currentEditFolioNav that the picker is pushed onto below.
  tavlin::EditFolioNav::start(look, *home());
  settle();
  auto screen = std::make_shared<AddItemsVC>();
  server().reply("/apis/getFavoriteItems", addItemsFavorites(2));
  server().reply("/apis/getCategories", addItemsCategories());
  // Pushed through the edit navigation, not the app's own, so the banner shows over the picker and
  // a card's add button targets this lookbook.
  tavlin::currentEditFolioNav->pushViewController(screen, true);
  settle();
  waitFor([&] { return screen->favoriteClothItems().size() == 2; });
  settle();
  EXPECT_TRUE(
      this->screen().exists(By::identifier(tavlin::EditFolioNav::kEditModeBannerIdentifier)));

  auto& grid = *screen->favoriteCollectionView();
  auto cell = std::dynamic_pointer_cast<tavlin::ClothItemCollectionCell>(
      grid.cellForItem(kit::IndexPath(0, 0)));
  ASSERT_TRUE(cell && cell->clothItemView());
  this->screen().tap(*cell->clothItemView()->addToFolioButton());
  settle();
  // Two starting items plus the tapped card, fav-1, make 3, and the banner counts the same 3.
  EXPECT_EQ(look->clothItems.size(), 3u);
  EXPECT_EQ(tavlin::currentEditFolioNav->editModeBannerLabel()->text(),
            "Lookbook Edit Mode:  3 items added.");

  // A favourite made elsewhere joins at the end once; one taken back leaves.
  auto extra = ClothItem::parse(json{{"item_id", "fav-9"}});
  extra->isFavorited = true;
  // The same favourite is posted twice; the grid must grow from 2 to 3, not 4, so a repeat is
  // ignored.
  for (int i = 0; i < 2; ++i)
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didUpdateFavoriteClothItem, nullptr,
        {{tavlin::UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(extra)}});
  // Checked with no settle() after the posts, so the screen has to update its list during post()
  // itself.
  EXPECT_EQ(grid.numberOfItemsInSection(0), 3);
  EXPECT_EQ(screen->favoriteClothItems().back()->id, "fav-9");
  // The same item, now marked not favourite, posted once more must drop out.
  extra->isFavorited = false;
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didUpdateFavoriteClothItem, nullptr,
      {{tavlin::UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(extra)}});
  EXPECT_EQ(grid.numberOfItemsInSection(0), 2);
  // The one taken back leaves, not whichever is first.
  std::vector<std::string> left;
  for (const auto& held : screen->favoriteClothItems())
    left.push_back(held->id);
  EXPECT_EQ(left, (std::vector<std::string>{"fav-1", "fav-2"}));
}

// Opens with two favourites and two categories, so neither empty message should show.
TEST_F(AddItemsVCTest, TabsFollowThePagesAndTheTrayStaysEmpty) {
  signIn();
  auto screen = open();
  auto& tabs = *screen->tabBarView();
  // Calling the handler on the tab already selected must leave the pages where they are.
  screen->tabBarButtonTapped(*tabs.button(0));  // the current tab: nothing
  settle();
  EXPECT_EQ(screen->pageScrollView()->contentOffset().x, 0);
  this->screen().tap(*tabs.button(2));
  settle();
  // Tapping tab 2 moves the page offset, the screen's tab index, the selected button and the
  // indicator together; all four are read back.
  EXPECT_EQ(screen->pageScrollView()->contentOffset().x, 750);
  EXPECT_EQ(screen->tabBarIndex(), 2);
  EXPECT_EQ(tabs.selectedTabBarButton(), tabs.button(2));
  EXPECT_DOUBLE_EQ(tabs.indicatorCenterConstant(), 250);
  EXPECT_TRUE(
      this->screen().exists(By::identifier(AddItemsVC::kFolioTrayCollectionViewIdentifier)));
  // The screen answers as the tray's data source; no edit mode has been started in this test, so
  // the tray holds nothing and its empty text shows.
  EXPECT_EQ(screen->numberOfItemsInSection(*this->screen().find<kit::CollectionView>(By::identifier(
                                               AddItemsVC::kFolioTrayCollectionViewIdentifier)),
                                           0),
            0);
  EXPECT_TRUE(this->screen().exists(By::text(AddItemsVC::kEmptyTrayText)));
  EXPECT_FALSE(this->screen().exists(By::text(AddItemsVC::kNoFavoritesText)));
  EXPECT_FALSE(this->screen().exists(By::text(AddItemsVC::kNoCategoriesText)));
}

TEST_F(AddItemsVCTest, EmptyFavouritesSaySoAndAFavouriteTakesTheLineAway) {
  signIn();
  // Zero favourites: open() skips the favourites wait, so the test waits for the empty message
  // itself.
  auto screen = open(0);
  this->waitFor([&] { return this->screen().exists(By::text(AddItemsVC::kNoFavoritesText)); });
  EXPECT_TRUE(this->screen().exists(By::text(AddItemsVC::kNoFavoritesText)));
  auto item = ClothItem::parse(json{{"item_id", "fav-9"}});
  item->isFavorited = true;
  // Posting a favourite into the empty list must both add it and take the empty message away.
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didUpdateFavoriteClothItem, nullptr,
      {{tavlin::UserInfoKey::kClothItem, item}});
  EXPECT_EQ(screen->favoriteClothItems().size(), 1u);
  EXPECT_FALSE(this->screen().exists(By::text(AddItemsVC::kNoFavoritesText)));
}

TEST_F(AddItemsVCTest, ASubCategoryOpensItsItemsInGridOnlyModeWhateverTheReply) {
  signIn();
  auto screen = open();
  this->screen().tap(*screen->tabBarView()->button(1));
  settle();
  auto& list = *screen->allItemsVC();
  // Sections start collapsed; a category without sub-categories has no rows.
  EXPECT_TRUE(list.isSectionCollapsed(0));
  EXPECT_EQ(screen->numberOfRowsInSection(list, 1), 0);
  // Expands section 0 so that its two sub-category rows can be tapped.
  list.setSectionCollapsed(0, false, false);
  settle();
  // A failing reply with status 500 shows that the collections screen opens whatever comes back.
  server().reply("/apis/getItemsByCategory", json{{"status", "fail"}}, 500);
  driver().tapRow(*list.tableView(), kit::IndexPath(0, 1));
  waitFor([&] { return navigation().topViewController() != screen; });
  settle();
  // The tap's request is the last one the server saw; its body names the tapped sub-category s-2
  // and starts at offset 0.
  const auto body = json::parse(server().requests().back().body);
  EXPECT_EQ(server().requests().back().path, "/apis/getItemsByCategory");
  EXPECT_EQ(body["category_id"], "s-2");
  EXPECT_EQ(body["offset"], 0);
  auto collections =
      std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  ASSERT_TRUE(collections);
  EXPECT_EQ(collections->collectionMode, tavlin::CollectionVCMode::gridViewOnly);
  EXPECT_EQ(collections->collectionTitle, "Mini");
  // With a failed reply the pushed screen still opens, in grid-only mode, titled with the
  // sub-category's name and with no items.
  EXPECT_TRUE(collections->clothItems->empty());
}

TEST_F(AddItemsVCTest, ASubCategoryTappedAgainWhileItsItemsAreOnTheirWayOpensOnce) {
  signIn();
  auto screen = open();
  this->screen().tap(*screen->tabBarView()->button(1));
  settle();
  auto& list = *screen->allItemsVC();
  list.setSectionCollapsed(0, false, false);
  settle();
  // The reply is held until release(), keeping the first request in flight while the second row is
  // tapped.
  HeldReply items(json{{"status", "success"}, {"data", json::array()}});
  server().reply("/apis/getItemsByCategory", items.handler());
  // Baselines, since open() has already sent requests and pushed the picker.
  const auto before = server().requests().size();
  const auto depth = navigation().viewControllers().size();
  driver().tapRow(*list.tableView(), kit::IndexPath(0, 0));
  // Waiting for the request to reach the server makes sure the second tap lands while the first is
  // pending.
  ASSERT_TRUE(server().waitForRequests(before + 1));
  driver().tapRow(*list.tableView(), kit::IndexPath(0, 1));
  settle();
  items.release();
  waitFor([&] { return navigation().topViewController() != screen; });
  settle();
  // One request and one push in all: the tap on Mini while Maxi's items were pending was dropped.
  EXPECT_EQ(server().requests().size(), before + 1);
  EXPECT_EQ(navigation().viewControllers().size(), depth + 1);
  auto collections =
      std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  ASSERT_TRUE(collections);
  EXPECT_EQ(collections->collectionTitle, "Maxi");

  // Back on the list, a sub-category opens again.
  driver().goBack();
  settle();
  driver().tapRow(*list.tableView(), kit::IndexPath(0, 1));
  waitFor([&] { return navigation().topViewController() != screen; });
  settle();
  EXPECT_EQ(server().requests().size(), before + 2);
}

// Uses enough favourites and sub-categories to fill more than a screen, so both lists must scroll
// for their last rows to show.
TEST_F(AddItemsVCTest, TheLastRowOfEachListScrollsFullyIntoViewAboveTheEditModeBanner) {
  signIn();
  json favorites = addItemsFavorites(7);  // an odd count: the last row holds one card
  for (auto& item : favorites["data"])
    item["item_price"] = "120";
  json categories = addItemsCategories();
  json many = json::array();
  for (int i = 1; i <= 30; ++i)
    many.push_back({{"category_id", "s-" + std::to_string(i)},
                    {"category_name", "Kind " + std::to_string(i)}});
  // data[1] is c-2 "Bags", which has no sub-categories in the base reply; this gives it 30.
  categories["data"][1]["sub_categories"] = many;  // the last category
  server().reply("/apis/getFavoriteItems", favorites);
  server().reply("/apis/getCategories", categories);
  auto look = std::make_shared<tavlin::FolioItem>(
      "f-1", "Autumn",
      std::vector<std::shared_ptr<ClothItem>>{ClothItem::parse(json{{"item_id", "a"}}),
                                              ClothItem::parse(json{{"item_id", "b"}})});
  tavlin::EditFolioNav::start(look, *home());
  settle();
  // Reaches the picker through the editor's add button, so it sits in the edit navigation under
  // the banner.
  this->screen().tap(By::identifier(tavlin::EditFolioVC::kAddButtonIdentifier));
  settle();
  auto screen =
      std::dynamic_pointer_cast<AddItemsVC>(tavlin::currentEditFolioNav->topViewController());
  ASSERT_TRUE(screen);
  waitFor([&] {
    return screen->favoriteClothItems().size() == 7 && screen->clothItemCateories().size() == 2;
  });
  settle();
  const auto banner =
      this->screen().find(By::identifier(tavlin::EditFolioNav::kEditModeBannerIdentifier));
  const double bannerTop = support::ScreenDriver::frameInWindow(*banner).minY();

  // The favourites: the last card, its price included, ends above the banner.
  auto& grid = *screen->favoriteCollectionView();
  // A scroll far longer than the content, meant to bring the grid to its end.
  this->screen().scroll(grid, {0, 3000});
  settle();
  // Item 6 of section 0 is the seventh and last favourite.
  auto lastCard = grid.cellForItem(kit::IndexPath::forItem(6, 0));
  ASSERT_TRUE(lastCard);
  // The price is the card's last line of text.
  auto price = support::ScreenDriver(lastCard).find<kit::Label>(
      By::identifier(tavlin::ClothItemCollectionCell::kSubtitleLabel1Identifier));
  EXPECT_FALSE(price->text().empty());
  EXPECT_LE(support::ScreenDriver::frameInWindow(*price).maxY(), bannerTop);
  EXPECT_LE(support::ScreenDriver::frameInWindow(*lastCard).maxY(), bannerTop);

  // Every item by category: the last sub-category of the last category, opened.
  this->screen().tap(*screen->tabBarView()->button(1));
  settle();
  // Opens section 1, Bags, through its header so that its 30 rows exist.
  this->screen().tap(By::identifier(kit::CollapsibleTableViewController::headerIdentifier(1)));
  settle();
  auto& table = *screen->allItemsVC()->tableView();
  ASSERT_EQ(table.numberOfRowsInSection(1), 30);
  this->screen().scroll(table, {0, 3000});
  settle();
  auto lastRow = table.cellForRow(kit::IndexPath(1, 29));
  ASSERT_TRUE(lastRow);
  EXPECT_TRUE(support::ScreenDriver(lastRow).exists(By::text("Kind 30")));
  EXPECT_LE(support::ScreenDriver::frameInWindow(*lastRow).maxY(), bannerTop);
}

// Both replies are held, so the screen is gone before either callback runs.
TEST_F(AddItemsVCTest, RepliesAfterTheScreenIsGoneReachNobody) {
  signIn();
  HeldReply favorites(addItemsFavorites(3));
  HeldReply categories(addItemsCategories());
  server().reply("/apis/getFavoriteItems", favorites.handler());
  server().reply("/apis/getCategories", categories.handler());
  std::weak_ptr<AddItemsVC> weak = push(std::make_shared<AddItemsVC>());
  // Both requests must be under way before leaving, so their callbacks are pending when the screen
  // goes.
  ASSERT_TRUE(server().waitForRequests(2));
  driver().goBack();
  settle();
  // The screen must be freed while its requests are still pending, and its disposal logged just
  // once.
  EXPECT_TRUE(released(weak));
  EXPECT_EQ(logged("AddItemsVC", "dispose"), 1);
  favorites.release();
  categories.release();
  // Lets the held replies be delivered after the screen is freed; their callbacks have no screen
  // left to reach.
  queue().runFor(1);
}

}  // namespace
