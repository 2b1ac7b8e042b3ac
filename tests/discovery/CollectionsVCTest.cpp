#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/NoMoreItemView.hpp"
#include "src/discovery/SwipeHintOverlayView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::CollectionsVC;
using tavlin::CollectionVCType;
using Items = std::vector<std::shared_ptr<ClothItem>>;

constexpr char kPagePath[] = "/apis/getFeaturedItems";

Items makeItems(int count, int first = 0) {
  Items items;
  for (int i = first; i < first + count; ++i) {
    auto item = std::make_shared<ClothItem>("i-" + std::to_string(i), "Maison Orre", 148, "$");
    item->reviewStatus = tavlin::ReviewStatus::pass;  // swipes send no review
    items.push_back(item);
  }
  return items;
}

json page(int count, int first) {
  json data = json::array();
  for (int i = first; i < first + count; ++i)
    data.push_back({{"item_id", "i-" + std::to_string(i)}, {"title", "Maison Orre"},
                    {"is_reviewed", "1"}});
  return json{{"status", "success"}, {"data", data}};
}

class CollectionsVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The hint has been seen: most tests look at the deck under it.
    kit::UserDefaults::standard().set(false, tavlin::UserDefaultsKey::kShouldShowSwipeHintOverlay);
  }
  std::shared_ptr<CollectionsVC> open(Items items,
                                      tavlin::CollectionVCMode mode = tavlin::CollectionVCMode::both) {
    auto screen = std::make_shared<CollectionsVC>();
    screen->collectionType = CollectionVCType{CollectionVCType::Kind::featuredCategory, "c-1"};
    screen->isFeatured = true;
    screen->collectionTitle = "Spring edit";
    screen->clothItems = std::move(items);
    screen->collectionMode = mode;
    return push(screen);
  }
  void swipe(CollectionsVC& screen) {
    this->screen().tap(By::identifier(tavlin::DazzoableView::kDazzoIconButtonIdentifier));
    this->screen().wait(1);
    (void)screen;
  }
};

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
  queue().runUntil([] { return false; }, 0.5);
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

}  // namespace
