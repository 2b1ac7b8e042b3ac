#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kelbrin/UIUtil.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/lookbooks/GarmentPicture.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::ClothItem;
using tavlin::ClothItemCollectionCell;
using tavlin::FolioItem;

std::shared_ptr<ClothItem> makeCellItem(const std::string& id) {
  auto item = std::make_shared<ClothItem>(id, "Maison Orre", 148, "$");
  item->subtitle = "Slip dress";
  return item;
}

std::shared_ptr<FolioItem> makeFolio(const std::string& id) {
  auto folio = std::make_shared<FolioItem>(
      id, "Weekend", std::vector<std::shared_ptr<ClothItem>>{makeCellItem("a"), makeCellItem("b")});
  folio->subtitle = "Two looks";
  return folio;
}

class CellHost : public kit::ViewController, public tavlin::ClothItemViewDelegate {};

// A two-column grid of an item and a lookbook that records the rows it was asked to open.
class ClothItemCollectionCellGridHost : public kit::ViewController,
                                        public kit::CollectionViewDataSource,
                                        public kit::CollectionViewDelegateFlowLayout {
 public:
  void viewDidLoad() override {
    grid = std::make_shared<kit::CollectionView>(view()->bounds(),
                                                 std::make_shared<kit::CollectionViewFlowLayout>());
    grid->registerCell<ClothItemCollectionCell>(ClothItemCollectionCell::kReuseIdentifier);
    grid->setDataSource(sharedAs<ClothItemCollectionCellGridHost>());
    grid->setDelegate(sharedAs<ClothItemCollectionCellGridHost>());
    view()->addSubview(grid);
  }
  int numberOfItemsInSection(kit::CollectionView&, int) override {
    return static_cast<int>(items.size());
  }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override {
    auto cell = std::static_pointer_cast<ClothItemCollectionCell>(
        collection.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
    cell->configure(items[static_cast<std::size_t>(path.item())]);
    return cell;
  }
  std::optional<kit::Size> sizeForItemAt(kit::CollectionView&,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override {
    return kit::Size(181.5, 276.725);
  }
  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override {
    opened.push_back(path.item());
  }

  std::shared_ptr<kit::CollectionView> grid;
  std::vector<std::shared_ptr<ClothItem>> items;
  std::vector<int> opened;
};

class ClothItemCollectionCellTest
    : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    host = push(std::make_shared<CellHost>());
  }
  // A cell of the grid's size for a 375-point collection with three lines of text.
  std::shared_ptr<ClothItemCollectionCell> addCell(double x = 4) {
    auto cell = std::make_shared<ClothItemCollectionCell>();
    cell->setFrame(kit::Rect(x, 100, 181.5, 276.725));
    host->view()->addSubview(cell);
    return cell;
  }
  std::vector<std::string> lines(const ClothItemCollectionCell& cell) {
    return {cell.titleLabel()->text(), cell.subtitleLabel0()->text(),
            cell.subtitleLabel1()->text()};
  }

  std::shared_ptr<CellHost> host;
};

TEST_F(ClothItemCollectionCellTest, AReusedCellSwitchesBetweenItemLookbookAndMessage) {
  auto cell = addCell();
  auto item = makeCellItem("i-1");
  cell->configure(item);
  window().layoutIfNeeded();
  auto card = cell->clothItemView();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->isHidden());
  EXPECT_EQ(card->frame(), cell->clothItemContainer()->bounds());
  EXPECT_EQ(lines(*cell),
            (std::vector<std::string>{"Maison Orre", "Slip dress", item->priceText()}));
  // Picture only: the card's own texts, band and heart are invisible and take no touches.
  EXPECT_EQ(card->favoriteButton()->alpha(), 0);
  EXPECT_EQ(card->titleGradientView()->alpha(), 0);
  EXPECT_EQ(card->titleLabel()->textColor(), kit::Color::clear());
  EXPECT_FALSE(card->titleLabel()->isUserInteractionEnabled());

  auto folio = makeFolio("f-1");
  folio->isFavorited = true;
  cell->configure(folio);
  window().layoutIfNeeded();
  EXPECT_TRUE(card->isHidden());
  auto carousel = cell->folioItemsView();
  ASSERT_NE(carousel, nullptr);
  EXPECT_FALSE(carousel->isHidden());
  EXPECT_EQ(carousel->frame(), cell->clothItemContainer()->bounds());
  EXPECT_EQ(carousel->slideCount(), 2);
  EXPECT_EQ(lines(*cell), (std::vector<std::string>{"Weekend", "Two looks", ""}));
  EXPECT_TRUE(cell->favoriteButton()->isSelected());

  cell->showMessage("This lookbook is gone");
  EXPECT_EQ(cell->clothItemContainerMessageLabel()->alpha(), 1);
  EXPECT_EQ(cell->clothItemContainerMessageLabel()->text(), "This lookbook is gone");
  EXPECT_TRUE(carousel->isHidden());
  cell->configure(item);
  EXPECT_EQ(cell->clothItemContainerMessageLabel()->alpha(), 0);
  EXPECT_FALSE(card->isHidden());
  EXPECT_TRUE(carousel->isHidden());
  EXPECT_EQ(cell->clothItemView(), card);  // made once, kept
  cell->configure(makeFolio("f-2"));
  EXPECT_EQ(cell->folioItemsView(), carousel);
  EXPECT_FALSE(carousel->isHidden());
  EXPECT_FALSE(cell->favoriteButton()->isSelected());
}

TEST_F(ClothItemCollectionCellTest, SignedOutAnItemsHeartAsksToSignInALookbooksChangesNothing) {
  auto cell = addCell();
  auto folio = makeFolio("f-1");
  cell->configure(folio);
  window().layoutIfNeeded();
  screen().tap(*cell->favoriteButton());
  settle();
  EXPECT_EQ(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()), nullptr);
  EXPECT_FALSE(folio->isFavorited);

  // An item's heart goes through the item card, whose screen shows the sign-in alert.
  auto item = makeCellItem("i-1");
  cell->configure(item);
  cell->clothItemView()->setDelegate(host);
  window().layoutIfNeeded();
  screen().tap(*cell->favoriteButton());
  settle();
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  EXPECT_EQ(server().requestCount(), 0u);
}

// The grids give a cell room for as many lines as they want shown; the cell shows the lines that
// fit whole, and neither a line nor the heart beside the first is cut by its edge.
TEST_F(ClothItemCollectionCellTest, ACellShowsTheLinesItsSizeHoldsAndCutsNone) {
  const auto item = makeCellItem("i-1");
  const std::string price = item->priceText();
  const double width = tavlin::DazzoableView::gridCellSize(375, 3).width;
  struct Case {
    const char* grid;
    double height;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"three lines",
       tavlin::DazzoableView::gridCellSize(375, 3).height,
       {"Maison Orre", "Slip dress", price}},
      {"two lines",
       tavlin::DazzoableView::gridCellSize(375, 2).height,
       {"Maison Orre", "Slip dress"}},
      {"one line", tavlin::DazzoableView::gridCellSize(375, 1).height, {"Maison Orre"}},
      {"no line", tavlin::DazzoableView::gridCellSize(375, 0).height, {}},
      {"a lookbook's items, 48 under a square", width + 48, {"Maison Orre"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    auto cell = std::make_shared<ClothItemCollectionCell>();
    cell->setFrame(kit::Rect(4, 100, width, c.height));
    host->view()->addSubview(cell);
    cell->configure(item);
    window().layoutIfNeeded();
    const kit::Rect inside = cell->contentView()->bounds();
    std::vector<std::string> shown;
    for (const auto& label : {cell->titleLabel(), cell->subtitleLabel0(), cell->subtitleLabel1()}) {
      if (label->isHidden())
        continue;
      shown.push_back(label->text());
      const kit::Rect frame = label->frame();
      EXPECT_TRUE(frame.minY() >= inside.minY() && frame.maxY() <= inside.maxY() + 1e-9)
          << label->text() << " lies across the cell's edge";
    }
    EXPECT_EQ(shown, c.shown);
    if (!shown.empty()) {
      EXPECT_LE(cell->favoriteButton()->frame().maxY(), inside.maxY() + 1e-9)
          << "the heart lies across the cell's edge";
    }
    cell->removeFromSuperview();
  }
}

// Two cells of one lookbook, each with its own copy: the reply sets the tapped cell's lookbook
// and both hearts, but not the other cell's copy.
TEST_F(ClothItemCollectionCellTest, ALookbookFavouriteSetsBothHeartsAndOnlyTheTappedCopy) {
  signIn();
  support::HeldReply reply(json{{"status", "success"}, {"message", "Folio added to favourite"}});
  server().reply("/apis/addRemoveFavoriteFolio", reply.handler());
  auto mine = makeFolio("f-1"), theirs = makeFolio("f-1");
  auto tapped = addCell(4), other = addCell(189.5);
  tapped->configure(mine);
  other->configure(theirs);
  window().layoutIfNeeded();
  screen().tap(*tapped->favoriteButton());
  ASSERT_TRUE(server().waitForRequests(1));
  screen().tap(*tapped->favoriteButton());  // again while the first is on its way
  reply.release();
  waitFor([&] { return other->favoriteButton()->isSelected(); });
  waitForReplies();
  std::vector<std::string> paths;
  for (const auto& request : server().requests())
    paths.push_back(request.path);
  EXPECT_EQ(paths, std::vector<std::string>{"/apis/addRemoveFavoriteFolio"});
  EXPECT_TRUE(tapped->favoriteButton()->isSelected());
  EXPECT_TRUE(mine->isFavorited);
  EXPECT_FALSE(theirs->isFavorited);
  EXPECT_EQ(server().requests().front().json().value("folio_id", ""), "f-1");
}

}  // namespace

namespace {

// The lookbook's carousel takes the tap, and the grid opens the lookbook's row as it opens any
// other, also when it has no pictures; a tap on the item's picture opens the item's row.
TEST_F(ClothItemCollectionCellTest, ATapOnALookbooksCarouselOpensItsRowInTheGrid) {
  auto grid = std::make_shared<ClothItemCollectionCellGridHost>();
  grid->items = {
      makeCellItem("i-1"), makeFolio("f-1"),
      std::make_shared<FolioItem>("f-2", "Empty", std::vector<std::shared_ptr<ClothItem>>{})};
  push(grid);
  window().layoutIfNeeded();
  auto lookbook = std::dynamic_pointer_cast<ClothItemCollectionCell>(
      grid->grid->cellForItem(kit::IndexPath::forItem(1, 0)));
  ASSERT_NE(lookbook, nullptr);
  ASSERT_NE(lookbook->folioItemsView(), nullptr);
  screen().tap(*lookbook->folioItemsView());
  settle();
  EXPECT_EQ(grid->opened, std::vector<int>{1});
  auto item = grid->grid->cellForItem(kit::IndexPath::forItem(0, 0));
  ASSERT_NE(item, nullptr);
  screen().tap(*item);
  settle();
  EXPECT_EQ(grid->opened, (std::vector<int>{1, 0}));
  auto empty = grid->grid->cellForItem(kit::IndexPath::forItem(2, 0));
  ASSERT_NE(empty, nullptr);
  screen().tap(*empty);
  settle();
  EXPECT_EQ(grid->opened, (std::vector<int>{1, 0, 2}));
}

// The grids give their cells a soft black shadow: it falls around the card's edge, and the lines
// of text under the picture look exactly as they would with no shadow at all (no grey halos).
TEST_F(ClothItemCollectionCellTest, TheGridsShadowLeavesTheTextLinesUntouched) {
  kit::PangoTextMeasure::install();
  host->view()->setBackgroundColor(kit::Color::white());
  auto cell = addCell(20);
  cell->configure(makeCellItem("i-7"));
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  window().layoutIfNeeded();
  kit::Renderer renderer(2);
  const auto shadowed = renderer.render(window());
  cell->layer().shadowOpacity = 0;
  const auto plain = renderer.render(window());
  for (const auto& label : {cell->titleLabel(), cell->subtitleLabel0(), cell->subtitleLabel1()}) {
    SCOPED_TRACE(label->text());
    ASSERT_FALSE(label->isHidden());
    const kit::Rect box = label->convertRectTo(label->bounds(), nullptr);
    int changed = 0;
    for (int y = static_cast<int>(box.minY() * 2); y < static_cast<int>(box.maxY() * 2); ++y)
      for (int x = static_cast<int>(box.minX() * 2); x < static_cast<int>(box.maxX() * 2); ++x) {
        const kit::Color a = shadowed.pixel(x, y);
        const kit::Color b = plain.pixel(x, y);
        if (std::abs(a.red - b.red) > 2.0 / 255 || std::abs(a.alpha - b.alpha) > 2.0 / 255)
          ++changed;
      }
    EXPECT_EQ(changed, 0);
  }
}

// A lookbook tile's "1/6" stands on the ground beside the garment's hem, in the picture's corner:
// a garment's picture cut to fill the tile leaves a strip a fifth of the tile wide there, which
// holds the pill of a count of one figure.
TEST_F(ClothItemCollectionCellTest, ALookbookTilesPagePillLiesClearOfTheGarment) {
  kit::PangoTextMeasure::install();
  for (const int count : {2, 9}) {
    SCOPED_TRACE(count);
    std::vector<std::shared_ptr<ClothItem>> items;
    for (int i = 0; i < count; ++i) {
      items.push_back(makeCellItem("i-" + std::to_string(i)));
      items.back()->image = support::garmentOnGroundPicture();
    }
    auto cell = std::make_shared<ClothItemCollectionCell>();
    // A tile of the lookbook grids: the picture 1.15 times as high as wide, one line below.
    cell->setFrame(kit::Rect(4, 100, 181.5, 181.5 * 1.15 + 28));
    host->view()->addSubview(cell);
    cell->configure(std::make_shared<FolioItem>("f-1", "Weekend", items));
    window().layoutIfNeeded();
    const auto carousel = cell->folioItemsView();
    ASSERT_NE(carousel, nullptr);
    auto& pill = *carousel->imagePageIndicatorLabel();
    ASSERT_EQ(pill.text(), "1/" + std::to_string(count));
    ASSERT_GT(pill.alpha(), 0);
    const kit::Rect frame = support::ScreenDriver::frameInWindow(pill);
    ASSERT_TRUE(support::ScreenDriver::frameInWindow(*carousel).contains(frame));
    ASSERT_GE(frame.width(), pill.sizeThatFits({200, frame.height()}).width) << "cut figures";
    pill.setHidden(true);  // to see what lies under it
    kit::Renderer renderer(1);
    const auto painted = renderer.render(window());
    int garment = 0;
    for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y)
      for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.maxX()); ++x) {
        const kit::Color c = painted.pixel(x, y);
        garment += std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) > 0.2;
      }
    ASSERT_EQ(garment, 0) << "the page pill lies over the garment";
    cell->removeFromSuperview();
  }
}

}  // namespace
