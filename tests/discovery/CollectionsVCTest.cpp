/*
 * Tests CollectionsVC, the screen that shows a collection's items as a deck of swipe cards or as a
 * grid through its DazzoableView and loads more pages from a stubbed server. open() pushes a
 * screen for the featured category "c-1" with the given items and mode, and swipe() taps the
 * deck's icon button and waits a second for each card to leave. The tests follow requests by path
 * and offset, with HeldReply holding a reply back until release() so that the state while it is on
 * its way can be checked. They also cover the first-use swipe hint, the grid and cards toggle,
 * orientation, the category filter, the shop button and the designer-sorted list.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "src/app/AppAssets.hpp"
#include "src/discovery/CategoryFilterTableCell.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/NoMoreItemView.hpp"
#include "src/discovery/SwipeHintOverlayView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::CollectionsVC;
using tavlin::CollectionVCType;
using Items = std::vector<std::shared_ptr<ClothItem>>;

// Pages of featured items are fetched from this path, and the stubbed server answers it in the
// paging tests.
constexpr char kPagePath[] = "/apis/getFeaturedItems";

// Ids run from "i-first" upward, so items built here match the ids page() sends back, which lets a
// test make a repeat on purpose.
Items makeItems(int count, int first = 0) {
  Items items;
  for (int i = first; i < first + count; ++i) {
    auto item = std::make_shared<ClothItem>("i-" + std::to_string(i), "Maison Orre", 148, "$");
    item->reviewStatus = tavlin::ReviewStatus::pass;  // swipes send no review
    items.push_back(item);
  }
  return items;
}

// A successful reply with count items in the server's field names, ids running on from first; its
// length decides whether the list ends.
json page(int count, int first) {
  json data = json::array();
  for (int i = first; i < first + count; ++i)
    data.push_back(
        {{"item_id", "i-" + std::to_string(i)}, {"title", "Maison Orre"}, {"is_reviewed", "1"}});
  return json{{"status", "success"}, {"data", data}};
}

class CollectionsVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Showing the hint is the only setting changed here; the hint tests turn it back on before
  // opening the screen.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The hint has been seen: most tests look at the deck under it.
    kit::UserDefaults::standard().set(false, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  }
  std::shared_ptr<CollectionsVC> open(
      Items items,
      tavlin::CollectionVCMode mode = tavlin::CollectionVCMode::both) {
    auto screen = std::make_shared<CollectionsVC>();
    screen->collectionType = CollectionVCType{CollectionVCType::Kind::featuredCategory, "c-1"};
    screen->isFeatured = true;
    screen->collectionTitle = "Spring edit";
    screen->clothItems = std::move(items);
    screen->collectionMode = mode;
    return push(screen);
  }
  // The wait lets each card finish leaving, so the next swipe works on the new top card and the
  // deck's index is settled.
  void swipe(CollectionsVC& screen) {
    this->screen().tap(By::identifier(tavlin::DazzoableView::kDazzoIconButtonIdentifier));
    this->screen().wait(1);
    (void)screen;
  }
};

// Worked numbers: with 8 items, one swipe leaves seven ahead and asks for the page at offset 8. A
// full page of 16 makes 24 items, and since the page was full, more may still come.
TEST_F(CollectionsVCTest, PagesOfSixteenKeepPagingAndAShorterPageEndsIt) {
  signIn();
  auto collections = open(makeItems(8));
  EXPECT_TRUE(screen().exists(By::text("Spring edit")));
  server().reply(kPagePath, page(16, 8));
  swipe(*collections);  // seven left: the next page
  ASSERT_TRUE(server().waitForRequests(1));
  waitFor([&] { return collections->dazzoableView()->clothItems.size() == 24; });
  EXPECT_EQ(json::parse(server().requests()[0].body)["offset"], 8);
  EXPECT_TRUE(collections->mayHaveMoreItems());
  EXPECT_FALSE(collections->loadMoreItemsLocked());

  // Fifteen, one of them a repeat: fourteen are added and the list has ended.
  json last = page(15, 24);
  // Making the first id of the second page that of an item already shown means it is dropped, so
  // only fourteen of fifteen are added.
  last["data"][0]["item_id"] = "i-3";
  server().reply(kPagePath, last);
  for (int i = 0; i < 16; ++i)  // to index 17, seven from the end
    swipe(*collections);
  ASSERT_TRUE(server().waitForRequests(2));
  waitFor([&] { return !collections->loadMoreItemsLocked(); });
  EXPECT_EQ(json::parse(server().requests()[1].body)["offset"], 24);
  EXPECT_EQ(collections->dazzoableView()->clothItems.size(), 38u);
  EXPECT_EQ(logged("item already exists", "addItem(_:)"), 1);
  EXPECT_FALSE(collections->mayHaveMoreItems());
  EXPECT_EQ(collections->dazzoableView()->collectionView()->numberOfItemsInSection(0), 38);
  for (int i = 0; i < 14; ++i)  // to index 31, seven from the new end
    swipe(*collections);
  EXPECT_EQ(logged("no more to load, skip loading more item...", "tmp-log"), 1);
  EXPECT_EQ(server().requestCount(), 2u);
}

// The grid shows the cards' items and at its end asks for their next page, as the cards do;
// a shorter page ends the list and the grid asks for nothing more.
TEST_F(CollectionsVCTest, TheGridAsksForTheNextPageAtItsEnd) {
  // In a grid-only screen the 16 items fill the grid; a wheel scroll of 100 reaches its end and
  // asks for the page at offset 16. Five items, fewer than sixteen, bring the grid to 21 and end
  // the list, so a second scroll sends nothing.
  signIn();
  auto collections = open(makeItems(16), tavlin::CollectionVCMode::gridViewOnly);
  const auto grid = collections->dazzoableView()->collectionView();
  ASSERT_EQ(grid->numberOfItemsInSection(0), 16);
  // Held back, so that the page can be seen on its way as soon as the wheel rests.
  support::HeldReply next(page(5, 16));
  server().reply(kPagePath, next.handler());
  screen().wheel(*grid, {0, 100});
  ASSERT_TRUE(collections->loadMoreItemsLocked()) << "the grid's end asks for nothing";
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_EQ(json::parse(server().requests()[0].body)["offset"], 16);
  next.release();
  waitFor([&] { return !collections->loadMoreItemsLocked(); });
  EXPECT_EQ(grid->numberOfItemsInSection(0), 21);
  EXPECT_FALSE(collections->mayHaveMoreItems());
  screen().wheel(*grid, {0, 100});
  EXPECT_EQ(server().requestCount(), 1u);
}

// A failed first page still ends the load and unlocks it. The next swipe reaches the end card and
// asks again, and the three items that arrive go behind it: the top card shows "i-2" and one more
// swipe reaches index 3.
TEST_F(CollectionsVCTest, ItemsArrivingBehindTheEndCardCanBeSwipedAgain) {
  signIn();
  server().reply(kPagePath, json{{"status", "fail"}}, 500);
  auto collections = open(makeItems(2));
  swipe(*collections);
  ASSERT_TRUE(server().waitForRequests(1));
  waitFor([&] { return !collections->loadMoreItemsLocked(); });
  server().reply(kPagePath, page(3, 2));
  swipe(*collections);  // the end card, and the page asked for again
  ASSERT_TRUE(server().waitForRequests(2));
  waitFor([&] { return collections->dazzoableView()->clothItems.size() == 5; });
  settle();
  EXPECT_TRUE(screen().exists(By::identifier(tavlin::DazzoableView::kDetailsButtonIdentifier)));
  EXPECT_EQ(collections->dazzoableView()->clothSwipeItemStack()->topSwipeView()->clothItem()->id,
            "i-2");
  swipe(*collections);
  EXPECT_EQ(collections->dazzoableView()->topItemIndex(), 3);
}

// A failed page adds nothing and leaves the list open. A second page is then held while the screen
// is popped and released, and the test checks that the screen is freed before the late reply is
// let through to it.
TEST_F(CollectionsVCTest, AFailedOrLatePageAddsNothingAndReachesNobodyOnceGone) {
  signIn();
  server().reply(kPagePath, json{{"status", "fail"}}, 500);
  auto collections = open(makeItems(3));
  swipe(*collections);
  ASSERT_TRUE(server().waitForRequests(1));
  waitFor([&] { return !collections->loadMoreItemsLocked(); });
  EXPECT_EQ(collections->dazzoableView()->clothItems.size(), 3u);
  EXPECT_TRUE(collections->mayHaveMoreItems());  // asked again next time

  HeldReply late(page(2, 3));
  server().reply(kPagePath, late.handler());
  swipe(*collections);
  ASSERT_TRUE(server().waitForRequests(2));
  std::weak_ptr<CollectionsVC> weak = collections;
  collections.reset();
  driver().goBack();
  EXPECT_TRUE(released(weak));
  late.release();
  waitForReplies();
}

// Escape closes the swipe hint as a tap does, and as it closes every first-use hint; the hint
// is then seen for good.
TEST_F(CollectionsVCTest, EscapeClosesTheSwipeHintForGood) {
  // Turning the hint back on gives this test a screen that shows it on opening.
  kit::UserDefaults::standard().set(true, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  auto collections = open(makeItems(3));
  const By hint = By::identifier(tavlin::SwipeHintOverlayView::kIdentifier);
  ASSERT_TRUE(screen().exists(hint));
  screen().pressKey(kit::Key::escape);
  screen().wait(1);
  EXPECT_FALSE(screen().exists(hint));
  EXPECT_FALSE(kit::UserDefaults::standard().boolForKey(
      tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay));
  collections->viewWillAppear(false);
  EXPECT_FALSE(screen().exists(hint));
}

// A grid-only screen must not show the hint or mark it seen, so the next screen of cards still
// owes it.
TEST_F(CollectionsVCTest, TheSwipeHintWaitsForCardsAndNeverCoversAGrid) {
  kit::UserDefaults::standard().set(true, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  const By hint = By::identifier(tavlin::SwipeHintOverlayView::kIdentifier);
  open(makeItems(3), tavlin::CollectionVCMode::gridViewOnly);
  settle();
  EXPECT_FALSE(screen().exists(hint));
  driver().goBack();
  settle();
  // Not seen, so still owed to the first screen of cards.
  open(makeItems(3));
  settle();
  EXPECT_TRUE(screen().exists(hint));
}

TEST_F(CollectionsVCTest, TheHintShowsOnceUntilTappedAndThenTheGridButtonAnimates) {
  kit::UserDefaults::standard().set(true, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  auto collections = open(makeItems(3));
  const By hint = By::identifier(tavlin::SwipeHintOverlayView::kIdentifier);
  collections->viewWillAppear(false);  // a second appearance adds no second overlay
  EXPECT_EQ(screen().findAll(hint).size(), 1u);
  screen().tap(hint);
  screen().wait(1);
  EXPECT_FALSE(screen().exists(hint));
  EXPECT_FALSE(kit::UserDefaults::standard().boolForKey(
      tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay));
  collections->viewWillAppear(false);
  EXPECT_FALSE(screen().exists(hint));

  // The view-style button turns the deck into the grid and back, and ends the animation.
  screen().tap(By::identifier(CollectionsVC::kViewStyleButtonIdentifier));
  EXPECT_EQ(collections->dazzoableView()->viewStyle,
            tavlin::DazzoableView::ViewStyle::collectionView);
  EXPECT_EQ(collections->collectionMode, tavlin::CollectionVCMode::gridViewOnly);
  EXPECT_FALSE(kit::UserDefaults::standard().boolForKey(
      tavlin::UserDefaultsKey::kShouldShowAnimationForGridButton));
  screen().tap(By::identifier(CollectionsVC::kViewStyleButtonIdentifier));
  EXPECT_EQ(collections->collectionMode, tavlin::CollectionVCMode::dazzoableViewOnly);
}

// The grid / cards toggle shows a picture of where it goes: the grid over the cards, the cards
// over the grid; both come from the app's asset catalogue, and each tap swaps them.
TEST_F(CollectionsVCTest, TheStyleToggleShowsThePictureOfWhereItGoes) {
  // The asset catalogue is loaded first so that the names compared below resolve to real images.
  // The loop checks the grid, then the cards, then the grid again.
  tavlin::registerAppAssets();
  open(makeItems(3));
  const auto toggle =
      screen().find<kit::Button>(By::identifier(CollectionsVC::kViewStyleButtonIdentifier));
  for (const char* shown : {CollectionsVC::kGridImageName, CollectionsVC::kStackImageName,
                            CollectionsVC::kGridImageName}) {
    SCOPED_TRACE(shown);
    toggle->layoutIfNeeded();
    const auto picture = toggle->imageView();
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->image(), kit::Image::named(shown));
    // The picture is drawn at its own size and inside the button, so it is neither scaled nor cut.
    EXPECT_EQ(picture->frame().size, picture->image()->size()) << "drawn whole";
    EXPECT_TRUE(toggle->bounds().contains(picture->frame()));
    screen().tap(*toggle);
    settle();
  }
}

TEST_F(CollectionsVCTest, TheScreenIsPortraitOnlyAsIsTheStackThatShowsIt) {
  auto collections = open(makeItems(2));
  EXPECT_EQ(collections->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
  EXPECT_EQ(collections->preferredInterfaceOrientationForPresentation(),
            kit::InterfaceOrientation::portrait);
  EXPECT_EQ(navigation().supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
}

// With no items and a fixed grid-only mode the toggle is hidden. Calling the end view's explore
// action directly pops back to the home screen.
TEST_F(CollectionsVCTest, AFixedModeHidesTheStyleButtonAndExploreNowGoesBack) {
  auto collections = open(makeItems(0), tavlin::CollectionVCMode::gridViewOnly);
  EXPECT_FALSE(screen().exists(By::identifier(CollectionsVC::kViewStyleButtonIdentifier)));
  EXPECT_EQ(collections->dazzoableView()->viewStyle,
            tavlin::DazzoableView::ViewStyle::collectionView);
  tavlin::NoMoreItemView end(kit::Rect(0, 0, 10, 10));
  collections->noMoreItemViewDidTapExploreNow(end);
  settle();
  EXPECT_EQ(navigation().topViewController(), home());
}

// Builds a filter category with the item count that the filter list shows beside its name.
std::shared_ptr<tavlin::ClothItemCategory> collectionsCategory(const std::string& id,
                                                               const std::string& name,
                                                               int count) {
  auto category = std::make_shared<tavlin::ClothItemCategory>(id);
  category->name = name;
  category->itemCountInCollection = count;
  return category;
}

// Names in the screen's current order, which changes when a category is chosen.
std::vector<std::string> collectionsCategoryNames(const CollectionsVC& screen) {
  std::vector<std::string> names;
  for (const auto& category : screen.categories)
    names.push_back(category->name);
  return names;
}

TEST_F(CollectionsVCTest, TheFilterReloadsTheCollectionByTheChosenCategory) {
  auto screen = std::make_shared<CollectionsVC>();
  screen->collectionType = CollectionVCType{CollectionVCType::Kind::collection, "col-1"};
  screen->navBarStyle = tavlin::CollectionsNavBarStyle::discover;
  screen->collectionName = "Resort 27";
  screen->designerName = "Maison Orre";
  screen->totalCount = 12;
  screen->categories = {collectionsCategory("cat-1", "Tops", 4),
                        collectionsCategory("cat-2", "Dresses", 5),
                        collectionsCategory("cat-3", "Coats", 3)};
  screen->clothItems = makeItems(4);
  auto collections = push(screen);
  settle();
  EXPECT_TRUE(this->screen().exists(By::text("Resort 27")));
  EXPECT_TRUE(this->screen().exists(By::text("Maison Orre")));
  // The label comes from totalCount, 12, and the screen puts "All Items" in front of the three
  // categories it was given.
  EXPECT_EQ(collections->filterLabel()->text(), "ALL ITEMS (12)");
  EXPECT_EQ(collectionsCategoryNames(*collections),
            (std::vector<std::string>{"All Items", "Tops", "Dresses", "Coats"}));
  // Four rows and the close button.
  EXPECT_DOUBLE_EQ(collections->categoryTableViewContainer()->frame().height(), 200);
  EXPECT_TRUE(collections->categoryTableViewContainer()->isHidden());

  this->screen().tap(By::identifier(CollectionsVC::kFilterPlaceholderIdentifier));
  settle();
  EXPECT_FALSE(collections->categoryTableViewContainer()->isHidden());
  const auto table = collections->categoryTableView();
  const auto first =
      std::dynamic_pointer_cast<tavlin::CategoryFilterTableCell>(table->cellForRow({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->categoryNameLabel()->text(), "ALL ITEMS (12)");
  // The first row is the filter in use, shown by its right button at full alpha.
  EXPECT_EQ(first->rightButton()->alpha(), 1);

  driver().tapRow(*table, {0, 0});  // the filter in use: the list only closes
  settle();
  EXPECT_TRUE(collections->categoryTableViewContainer()->isHidden());
  EXPECT_EQ(server().requestCount(), 0u);
  // The button under the rows closes the list too.
  this->screen().tap(By::identifier(CollectionsVC::kFilterPlaceholderIdentifier));
  settle();
  this->screen().tap(By::identifier(CollectionsVC::kFilterCollapseButtonIdentifier));
  settle();
  EXPECT_TRUE(collections->categoryTableViewContainer()->isHidden());

  constexpr char kFilterPath[] = "/apis/getItemsByCollection";
  json dresses = page(5, 100);
  server().reply(kFilterPath, dresses);
  // Setting the grid style before filtering checks that the new deck made for the filtered list
  // keeps it.
  collections->dazzoableView()->viewStyle = tavlin::DazzoableView::ViewStyle::collectionView;
  collections->dazzoableView()->applyViewStyle();
  const auto former = collections->dazzoableView();
  this->screen().tap(By::identifier(CollectionsVC::kFilterPlaceholderIdentifier));
  settle();
  // Row 2 is "Dresses". Choosing it moves it to the front of the list and sets the label to its
  // upper-cased name and count, and its reply replaces the deck, which the wait detects by the
  // deck changing.
  driver().tapRow(*table, {0, 2});
  EXPECT_EQ(collections->filterLabel()->text(), "DRESSES (5)");
  EXPECT_EQ(collectionsCategoryNames(*collections),
            (std::vector<std::string>{"Dresses", "All Items", "Tops", "Coats"}));
  waitFor([&] { return collections->dazzoableView() != former; });
  auto body = json::parse(server().requests().back().body);
  EXPECT_EQ(body["collection_id"], "col-1");
  EXPECT_FALSE(body.contains("designer_id"));  // a collection of its own names no designer
  EXPECT_EQ(body["category_id"], "cat-2");
  EXPECT_EQ(body["offset"], 0);
  EXPECT_EQ(collections->dazzoableView()->clothItems.size(), 5u);
  EXPECT_EQ(collections->dazzoableView()->viewStyle,
            tavlin::DazzoableView::ViewStyle::collectionView);  // the style carries over
  // No progress overlay may stay on the screen once the filtered page is in.
  EXPECT_FALSE(this->screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));

  // "All Items" sends no category and goes back to the top.
  server().reply(kFilterPath, page(12, 0));
  const auto filtered = collections->dazzoableView();
  this->screen().tap(By::identifier(CollectionsVC::kFilterPlaceholderIdentifier));
  settle();
  // After the reorder, row 1 is "All Items", so this tap clears the filter: the request carries no
  // category and "All Items" is put back first.
  driver().tapRow(*table, {0, 1});
  waitFor([&] { return collections->dazzoableView() != filtered; });
  EXPECT_FALSE(json::parse(server().requests().back().body).contains("category_id"));
  EXPECT_FALSE(collections->filteredCategoryID.has_value());
  EXPECT_EQ(collectionsCategoryNames(*collections).front(), "All Items");
  EXPECT_EQ(collections->filterLabel()->text(), "ALL ITEMS (12)");
}

TEST_F(CollectionsVCTest, TheShopButtonOpensTheShopScreenOnTheCollectionsStack) {
  std::weak_ptr<kit::ViewController> opened;
  tavlin::Screens::shared().makeShopTabVC = [&opened] {
    auto shop = tavlin::Screens::standIn("ShopTabVC", "Shop");
    opened = shop;
    return shop;
  };
  auto screen = std::make_shared<CollectionsVC>();
  screen->collectionType = CollectionVCType{CollectionVCType::Kind::collection, "col-1"};
  screen->navBarStyle = tavlin::CollectionsNavBarStyle::discover;
  screen->clothItems = makeItems(2);
  auto collections = push(screen);
  settle();
  EXPECT_TRUE(this->screen().exists(By::text("SHOP")));
  // A second tap while the shop screen slides in opens no second one.
  const kit::Point button =
      support::ScreenDriver::frameInWindow(
          *this->screen().find(By::identifier(CollectionsVC::kFilterButtonIdentifier)))
          .center();
  this->screen().tapAt(button);
  this->screen().tapAt(button);
  settle();
  ASSERT_NE(opened.lock(), nullptr);
  EXPECT_EQ(navigation().topViewController(), opened.lock());
  EXPECT_EQ(navigation().viewControllers().size(), 3u);
  EXPECT_TRUE(this->screen().exists(By::identifier("ShopTabVC.standIn")));
}

// While a filtered list is on its way, the old deck running low must send nothing; the page it
// would ask for would mix the new filter with the old list's offset.
TEST_F(CollectionsVCTest, TheListShownAsksForNoNextPageWhileAFilterReplacesIt) {
  auto screen = std::make_shared<CollectionsVC>();
  screen->collectionType = CollectionVCType{CollectionVCType::Kind::collection, "col-1"};
  screen->navBarStyle = tavlin::CollectionsNavBarStyle::discover;
  screen->categories = {collectionsCategory("cat-1", "Tops", 4),
                        collectionsCategory("cat-2", "Dresses", 5)};
  screen->clothItems = makeItems(16);
  auto collections = push(screen);
  settle();
  constexpr char kFilterPath[] = "/apis/getItemsByCollection";
  HeldReply dresses(page(5, 100));
  server().reply(kFilterPath, dresses.handler());
  const auto former = collections->dazzoableView();
  this->screen().tap(By::identifier(CollectionsVC::kFilterPlaceholderIdentifier));
  settle();
  driver().tapRow(*collections->categoryTableView(), {0, 2});
  ASSERT_TRUE(server().waitForRequests(1));

  // The unfiltered grid still shows and runs low: its next page would come from the new filter
  // at the old list's offset.
  collections->dazzoableViewNeedsMoreItems(*former);
  settle();
  EXPECT_EQ(server().requestCount(), 1u);

  dresses.release();
  waitFor([&] { return collections->dazzoableView() != former; });
  EXPECT_EQ(collections->dazzoableView()->clothItems.size(), 5u);
  EXPECT_FALSE(collections->loadMoreItemsLocked());
}

// This screen is a featured category, not a collection, so choosing a category only closes the
// list, with no reorder and no request. The hide call with false shows the list without any tap.
TEST_F(CollectionsVCTest, OnlyACollectionIsFiltered) {
  auto collections = open(makeItems(2));
  collections->categories.push_back(collectionsCategory("cat-1", "Tops", 4));
  collections->categoryTableView()->reloadData();
  kelbrin::UIUtil::hide(false, *collections->categoryTableViewContainer(), 0, false);
  driver().tapRow(*collections->categoryTableView(), {0, 1});
  settle();
  EXPECT_EQ(collectionsCategoryNames(*collections),
            (std::vector<std::string>{"All Items", "Tops"}));
  EXPECT_TRUE(collections->categoryTableViewContainer()->isHidden());
  EXPECT_EQ(server().requestCount(), 0u);
}

// In sorted mode the grid shows the designer's order from its own list path while the cards keep
// the three items the screen opened with. A first page of five shows no grid footer and one of six
// does; with the footer, a next page of three at offset 6, one of them a repeat, adds two for
// eight and ends the list.
TEST_F(CollectionsVCTest, SortedModeShowsTheDesignersOrderAndPagesTheGridWithItsFooter) {
  constexpr char kListPath[] = "/apis/getItemsByCollectionList";
  struct Case {
    int firstPage;
    bool footer;
  };
  for (const Case c : {Case{5, false}, Case{6, true}}) {
    SCOPED_TRACE(c.firstPage);
    server().reply(kListPath, page(c.firstPage, 50));
    auto screen = std::make_shared<CollectionsVC>();
    screen->collectionType = CollectionVCType{CollectionVCType::Kind::collection, "col-1"};
    screen->useDesingerSortedCollectionItems = true;
    screen->navBarStyle = tavlin::CollectionsNavBarStyle::discover;
    screen->clothItems = makeItems(3);
    auto collections = push(screen);
    // The sorted list arrives after the push, so the test waits until the deck holds it.
    waitFor([&] { return collections->dazzoableView()->storedCollectionClothItems.has_value(); });
    const auto deck = collections->dazzoableView();
    EXPECT_EQ(deck->collectionClothItems().size(), static_cast<std::size_t>(c.firstPage));
    EXPECT_EQ(deck->clothItems.size(), 3u);  // the cards keep the opener's items
    EXPECT_EQ(collections->gridFooter() != nullptr, c.footer);
    if (c.footer) {
      // The next page of the sorted list: one repeat, and shorter than a page, so the last.
      json next = page(3, 56);
      next["data"][0]["item_id"] = "i-50";
      server().reply(kListPath, next);
      const auto before = server().requestCount();
      collections->gridFooter()->startLoading();
      waitFor([&] { return collections->gridFooter()->hasNoMoreData(); });
      EXPECT_EQ(json::parse(server().requests()[before].body)["offset"], 6);
      EXPECT_EQ(deck->collectionClothItems().size(), 8u);
      EXPECT_EQ(logged("item already exists", "addSortedItem(_:)"), 1);
      EXPECT_EQ(deck->collectionView()->numberOfItemsInSection(0), 8);
    }
    // Going back between cases lets each case push a new screen and stub its own first page.
    driver().goBack();
    settle();
  }
}

}  // namespace
