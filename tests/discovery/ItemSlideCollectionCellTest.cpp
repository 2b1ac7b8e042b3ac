// The home's category slide carousel and promotion slide carousel: their tiles, their taps and
// what the home screen opens for a category slide, and a golden image of both.

#include "src/discovery/ItemSlideCollectionCell.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>


#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/Image.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeedPromoSlideCollectionCell.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/discovery/SimpleItemCollectionCell.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::HeldReply;
using support::LoopbackServer;
using tavlin::FeedCategorySlide;
using tavlin::FeedPromoSlide;
using tavlin::FeedPromoSlideCollectionCell;
using tavlin::ItemSlideCollectionCell;
using tavlin::SimpleItemCollectionCell;

// Builds a category slide from its id, name and picture address. The address is stored as given,
// so a test can pass one that is no address or is empty and see the tile's picture stay empty.
FeedCategorySlide itemSlideSample(std::string id, std::string name, std::string picture) {
  FeedCategorySlide slide;
  slide.categoryID = std::move(id);
  slide.name = std::move(name);
  slide.imageUrl = std::move(picture);
  return slide;
}

// Builds a promotion slide whose `feed` flag becomes shouldShowMyVrell. The promotion test shows
// that a slide with this flag set switches to the feed tab instead of opening its address.
FeedPromoSlide itemSlidePromo(std::string link, bool feed, std::string picture = "") {
  FeedPromoSlide slide;
  slide.externalUrl = std::move(link);
  slide.shouldShowMyVrell = feed;
  slide.imageUrl = std::move(picture);
  return slide;
}

// Stands in for the carousel's delegate and records the categoryID of each selected slide, in tap
// order. A test can then check both which slide was reported and how many taps reached it.
struct ItemSlideRecorder : tavlin::ItemSlideCollectionCellDelegate {
  void didSelectCategorySlide(const FeedCategorySlide& slide) override {
    selected.push_back(slide.categoryID);
  }
  std::vector<std::string> selected;
};

class ItemSlideCollectionCellTest
    : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Resets the current FeedVC and MainTabBC globals, which the home and promotion tests set,
  // before the environment tears down. Otherwise the next test would inherit this test's
  // controllers.
  void TearDown() override {
    tavlin::currentFeedVC.reset();
    tavlin::currentMainTabBC.reset();
    ScreenTestEnvironment::TearDown();
  }

  // A carousel laid out across `host`'s view under its top bar.
  std::shared_ptr<ItemSlideCollectionCell> itemSlideAdd(kit::ViewController& host,
                                                        std::vector<FeedCategorySlide> slides) {
    auto cell = std::make_shared<ItemSlideCollectionCell>();
    // Places the carousel 120 points down, below the top bar, 375 points wide and at the cell's
    // fixed height.
    cell->setFrame({0, 120, 375, ItemSlideCollectionCell::kCellHeight});
    host.view()->addSubview(cell);
    cell->setFeedCategorySlides(std::move(slides));
    // Laying out and settling after the slides are set makes the tiles exist before a test asks
    // cellForItem for one.
    cell->layoutIfNeeded();
    settle();
    return cell;
  }

  std::shared_ptr<FeedPromoSlideCollectionCell> itemSlidePromoAdd(
      const std::shared_ptr<kit::ViewController>& host,
      std::vector<FeedPromoSlide> slides,
      double top = 120) {
    auto cell = std::make_shared<FeedPromoSlideCollectionCell>();
    // `top` lets the golden test stack this carousel at 320, below the category carousel. The
    // cell's own cellHeight sets its height.
    cell->setFrame({0, top, 375, cell->cellHeight});
    host->view()->addSubview(cell);
    // The promotion cell is configured with its host controller as well as its slides.
    cell->configure(std::move(slides), host);
    cell->layoutIfNeeded();
    settle();
    return cell;
  }

  static std::shared_ptr<SimpleItemCollectionCell> itemSlideTile(ItemSlideCollectionCell& cell,
                                                                 int row) {
    // Assumes every tile is a SimpleItemCollectionCell. A row the collection view has not laid out
    // gives null, which the golden test's wait loop checks for.
    return std::static_pointer_cast<SimpleItemCollectionCell>(
        cell.itemCollectionView()->cellForItem(kit::IndexPath::forItem(row, 0)));
  }

  // A picture of one colour, served at `path`.
  std::string itemSlidePicture(const std::string& path, kit::Color color) {
    // The picture is 110 by 150 points, the same width as a tile. It is served as a PNG with
    // status 200, and the helper returns the server's full address for `path`.
    const auto png = kit::Image::filled({110, 150}, color)->pngData();
    server().reply(
        path, LoopbackServer::Reply::raw(std::string(png->begin(), png->end()), 200, "image/png"));
    return server().url(path);
  }
};

TEST_F(ItemSlideCollectionCellTest, SlidesLineUpAsTilesWithTheirNamesAndTellTheirTaps) {
  auto recorder = std::make_shared<ItemSlideRecorder>();
  auto cell = itemSlideAdd(
      *home(), {itemSlideSample("g-1", "Knitwear", "not an address"),
                itemSlideSample("g-2", "Boots", ""), itemSlideSample("g-3", "Scarves", "")});
  // Three slides give one item each.
  ASSERT_EQ(cell->itemCollectionView()->numberOfItemsInSection(0), 3);
  auto first = itemSlideTile(*cell, 0);
  auto second = itemSlideTile(*cell, 1);
  ASSERT_TRUE(first && second);
  // The tiles start at an inset of 16 and are 110 by 180 with 4 points between them. The second
  // tile therefore starts at 16 + 110 + 4 = 130.
  EXPECT_EQ(first->frame(), (kit::Rect{16, 0, 110, 180}));
  EXPECT_DOUBLE_EQ(second->frame().origin.x, 16 + 110 + 4);
  // An address that is none leaves the picture empty under the name.
  EXPECT_EQ(first->titleLabel()->text(), "Knitwear");
  EXPECT_EQ(first->itemImageView()->image(), nullptr);

  // Without a delegate a tap does nothing; with one it hears of the slide.
  driver().tapItem(*cell->itemCollectionView(), kit::IndexPath::forItem(1, 0));
  cell->delegate = recorder;
  driver().tapItem(*cell->itemCollectionView(), kit::IndexPath::forItem(1, 0));
  settle();
  EXPECT_EQ(recorder->selected, std::vector<std::string>{"g-2"});

  // An empty list removes every tile and leaves no visible cells.
  cell->setFeedCategorySlides({});
  settle();
  EXPECT_EQ(cell->itemCollectionView()->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(cell->itemCollectionView()->visibleCells().empty());
}

TEST_F(ItemSlideCollectionCellTest, TheHomeOpensATappedSlidesGenderCategory) {
  signIn();
  // HeldReply keeps the reply back until release(). That keeps the request in flight, so the
  // progress overlay can be checked while it waits.
  HeldReply items(json{{"data", json::array({{{"item_id", "i-1"}, {"item_name", "Boot"}}})}});
  server().reply("/apis/getItemsByMenWomenCategory", items.handler());
  auto feed = push(std::make_shared<tavlin::FeedVC>());
  auto cell = itemSlideAdd(
      *feed, {itemSlideSample("g-1", "Knitwear", ""), itemSlideSample("g-2", "Boots", "")});
  // The FeedVC itself is the delegate, so the tap goes through the home screen's own handling.
  cell->delegate = std::static_pointer_cast<tavlin::ItemSlideCollectionCellDelegate>(feed);
  driver().tapItem(*cell->itemCollectionView(), kit::IndexPath::forItem(1, 0));
  settle();
  std::optional<LoopbackServer::Request> request;
  // Scans every request the server received and keeps the last one sent to that path.
  waitFor([&] {
    for (const auto& sent : server().requests())
      if (sent.path == "/apis/getItemsByMenWomenCategory")
        request = sent;
    return request.has_value();
  });
  ASSERT_TRUE(request);
  EXPECT_EQ(request->json().value("category_id", ""), "g-2");
  // The request names the tapped slide's id and asks from offset 0, the first page.
  EXPECT_EQ(request->json().value("offset", -1), 0);
  EXPECT_TRUE(screen().exists(support::By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));

  items.release();
  waitFor([&] {
    settle();
    // After the reply is released, the wait settles until the feed is no longer the navigation's
    // top controller.
    return driver().visibleNavigationController()->topViewController() != feed;
  });
  auto opened = std::dynamic_pointer_cast<tavlin::CollectionsVC>(
      driver().visibleNavigationController()->topViewController());
  ASSERT_TRUE(opened);
  // The opened screen takes its title from the slide's name and its type id from the slide's id.
  // It shows the one item from the reply, and by then the overlay is gone.
  EXPECT_EQ(opened->collectionTitle, "Boots");
  ASSERT_TRUE(opened->collectionType);
  EXPECT_EQ(opened->collectionType->kind, tavlin::CollectionVCType::Kind::genderItemCategory);
  EXPECT_EQ(opened->collectionType->id, "g-2");
  EXPECT_EQ(opened->navBarStyle, tavlin::CollectionsNavBarStyle::feed);
  ASSERT_TRUE(opened->clothItems);
  EXPECT_EQ(opened->clothItems->size(), 1u);
  EXPECT_FALSE(
      screen().exists(support::By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));
}

TEST_F(ItemSlideCollectionCellTest, APromotionSlideOpensTheFeedTabOrItsWebAddressOnly) {
  auto tabs = std::make_shared<tavlin::MainTabBC>();
  tabs->setViewControllers({std::make_shared<kit::ViewController>(),
                            std::make_shared<kit::ViewController>(),
                            std::make_shared<kit::ViewController>()});
  // Three tab controllers are installed as the current MainTabBC. A feed-flagged promotion selects
  // one of these tabs.
  tavlin::currentMainTabBC = tabs;
  auto cell = itemSlidePromoAdd(home(), {itemSlidePromo("https://shop.example.com/sale", false),
                                         itemSlidePromo("https://ignored.example.com", true),
                                         itemSlidePromo("javascript:alert(1)", false)});
  auto slides = cell->imageSlideView();
  ASSERT_EQ(slides->slideCount(), 3);

  driver().tapItem(*slides->collectionView(), kit::IndexPath::forItem(1, 0));
  settle();
  // The second slide has the feed flag set, so its address is ignored and the tab bar switches
  // instead.
  EXPECT_EQ(tabs->selectedIndex(), FeedPromoSlideCollectionCell::kFeedTabIndex);

  driver().tapItem(*slides->collectionView(), kit::IndexPath::forItem(2, 0));
  settle();
  // The javascript: address opens nothing, so the navigation controller is still the top-most
  // presented.
  EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this())
      << "what is no web address does not open";

  driver().tapItem(*slides->collectionView(), kit::IndexPath::forItem(0, 0));
  settle();
  auto browser = std::dynamic_pointer_cast<kit::BrowserViewController>(driver().topMostPresented());
  ASSERT_TRUE(browser);
  // The https slide presents a browser on exactly its address.
  EXPECT_EQ(browser->url(), "https://shop.example.com/sale");
}

// scripts/snapshot --update-goldens rewrites the golden; look at it before committing.
TEST_F(ItemSlideCollectionCellTest, BothSlideCarouselsMatchTheirGoldenImage) {
  // Installs Pango text measuring so the names are measured the same way each time the golden
  // image is made.
  kit::PangoTextMeasure::install();
  const char* names[] = {"Knitwear", "Boots", "Scarves", "Denim"};
  std::vector<FeedCategorySlide> categories;
  for (int i = 0; i < 4; ++i)
    categories.push_back(
        itemSlideSample("g-" + std::to_string(i), names[i],
                        itemSlidePicture("/g" + std::to_string(i) + ".png",
                                         {0.5 + 0.1 * i, 0.45 + 0.05 * i, 0.6 - 0.1 * i, 1})));
  auto carousel = itemSlideAdd(*home(), categories);
  auto promo = itemSlidePromoAdd(
      home(),
      {itemSlidePromo("https://shop.example.com", false,
                      itemSlidePicture("/p0.png", {0.85, 0.7, 0.55, 1})),
       itemSlidePromo("", true, itemSlidePicture("/p1.png", {0.4, 0.5, 0.65, 1}))},
      320);
  waitFor([&] {
    // Each pass runs the queue for 0.1 seconds so the picture loads can move forward. The wait
    // ends only when all four tiles and the promotion carousel's current slide have pictures.
    queue().runFor(0.1);
    settle();
    waitForPictures();
    settle();
    // The fourth tile shows a sliver at the right edge: its picture counts too.
    for (int i = 0; i < 4; ++i)
      if (auto tile = itemSlideTile(*carousel, i); !tile || !tile->itemImageView()->image())
        return false;
    return promo->imageSlideView()->currentImage() != nullptr;
  });
  // Renders at scale 2, so the golden image is compared at twice the point size.
  kit::Renderer renderer(2);
  const auto surface = renderer.render(window());
  const auto result = rendertest::compareWithGolden(surface, "feed-slides");
  EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
