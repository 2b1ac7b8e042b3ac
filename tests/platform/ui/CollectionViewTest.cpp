/*
 * Checks a collection view with a flow layout and, at the end, a layout of its own. Grid is both
 * data source and flow-layout delegate: fill() builds sections of items named "section.item", and
 * item sizes and section 1's insets come from the delegate where set, from the layout's own
 * properties otherwise. SetUp builds a 375 by 600 collection in a visible window, registers
 * LabelCell for "Item" and a plain view for section headers, and gives grid both roles. Tests then
 * set layout properties, fill the grid and call reloadData before reading frames, visible cells or
 * hit-tested paths. Cell counts and display callbacks show that only cells in view exist.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace {

using kit::CollectionView;
using kit::CollectionViewFlowLayout;
using kit::IndexPath;
using kit::Point;
using kit::Rect;
using kit::Size;

// Puts the section first while forItem takes the item first, so item(1, 0) is the first item of
// section 1.
IndexPath item(int section, int item) {
  return IndexPath::forItem(item, section);
}

class LabelCell : public kit::CollectionViewCell {
 public:
  explicit LabelCell(std::string reuseIdentifier)
      : CollectionViewCell(std::move(reuseIdentifier)), label(std::make_shared<kit::Label>()) {
    // The label goes into the content view, and layoutSubviews sizes it to the content view's
    // bounds after the base layout.
    contentView()->addSubview(label);
  }
  void layoutSubviews() override {
    CollectionViewCell::layoutSubviews();
    label->setFrame(contentView()->bounds());
  }
  std::shared_ptr<kit::Label> label;
};

// Items labelled by their names, sized by the delegate when a test says so.
class Grid : public kit::CollectionViewDataSource, public kit::CollectionViewDelegateFlowLayout {
 public:
  int numberOfSections(CollectionView&) override { return static_cast<int>(items.size()); }
  int numberOfItemsInSection(CollectionView&, int section) override {
    return static_cast<int>(items[static_cast<std::size_t>(section)].size());
  }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(CollectionView& view,
                                                         const IndexPath& path) override {
    // The cast holds because the fixture registers LabelCell under "Item".
    auto cell = std::static_pointer_cast<LabelCell>(view.dequeueReusableCell("Item", path));
    cell->label->setText(
        items[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item())]);
    return cell;
  }
  std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView& view,
      const std::string& kind,
      const IndexPath& path) override {
    return view.dequeueReusableSupplementaryView(kind, "Header", path);
  }
  bool canMoveItemAt(CollectionView&, const IndexPath&) override { return true; }
  // Moves within from's section only; to.item() indexes the list after the erase. Moving 0 to 2 in
  // "0.0" to "0.7" erases "0.0" and inserts it at 2, giving "0.1", "0.2", "0.0".
  void moveItemAt(CollectionView&, const IndexPath& from, const IndexPath& to) override {
    auto& list = items[static_cast<std::size_t>(from.section)];
    // Copied, because the erase would leave a reference dangling.
    const std::string moved = list[static_cast<std::size_t>(from.item())];
    list.erase(list.begin() + from.item());
    list.insert(list.begin() + to.item(), moved);
  }
  std::optional<Size> sizeForItemAt(CollectionView&,
                                    kit::CollectionViewLayout&,
                                    const IndexPath& path) override {
    // No entry returns nullopt, which leaves the item at the layout's itemSize, as section 0 of
    // the first test shows.
    const auto found = sizes.find(path);
    return found == sizes.end() ? std::nullopt : std::optional<Size>(found->second);
  }
  std::optional<kit::EdgeInsets> insetForSectionAt(CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override {
    // Only section 1 gets 8-point side insets; the others keep the layout's sectionInset.
    if (section == 1)
      return kit::EdgeInsets{0, 8, 0, 8};
    return std::nullopt;
  }
  void didSelectItemAt(CollectionView&, const IndexPath& path) override {
    selected.push_back(path);
  }
  void willDisplayCell(CollectionView&, kit::CollectionViewCell&, const IndexPath&) override {
    // displayed minus ended counts the cells currently shown; the scroll and update tests compare
    // it with the visible cells.
    ++displayed;
  }
  void didEndDisplayingCell(CollectionView&, kit::CollectionViewCell&, const IndexPath&) override {
    ++ended;
  }

  // Replaces all items: fill({3, 3}) gives "0.0" to "0.2" and "1.0" to "1.2".
  void fill(std::vector<int> counts) {
    items.clear();
    for (std::size_t s = 0; s < counts.size(); ++s) {
      items.emplace_back();
      for (int i = 0; i < counts[s]; ++i)
        items.back().push_back(std::to_string(s) + "." + std::to_string(i));
    }
  }

  std::vector<std::vector<std::string>> items;
  std::map<IndexPath, Size> sizes;
  std::vector<IndexPath> selected;
  int displayed = 0, ended = 0;
};

class CollectionViewTest : public support::TestEnvironment {
 protected:
  // The collection joins the window last, after its cell and header classes, data source and
  // delegate are set.
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    layout = std::make_shared<CollectionViewFlowLayout>();
    collection = std::make_shared<CollectionView>(Rect(0, 0, 375, 600), layout);
    collection->registerCell<LabelCell>("Item");
    collection->registerSupplementaryView<kit::CollectionReusableView>(
        CollectionView::elementKindSectionHeader, "Header");
    collection->setDataSource(grid);
    collection->setDelegate(grid);
    window->addSubview(collection);
  }

  Rect frameOf(const IndexPath& path) {
    // A path with no attributes yields a default-constructed rect instead of failing here.
    return collection->layoutAttributesForItem(path)
        .value_or(kit::CollectionViewLayoutAttributes{})
        .frame;
  }
  std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& cell : collection->visibleCells())
      texts.push_back(std::static_pointer_cast<LabelCell>(cell)->label->text());
    return texts;
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<CollectionViewFlowLayout> layout;
  std::shared_ptr<CollectionView> collection;
  std::shared_ptr<Grid> grid = std::make_shared<Grid>();
};

TEST_F(CollectionViewTest, FlowLayoutPlacesItemsInLinesAndFindsThemByPoint) {
  // A two-column grid with a header, as the item grids use, then a section of smaller items.
  const double w = (375 - 12) * 0.5;  // 181.5
  layout->itemSize = {w, w + 48};
  layout->sectionInset = {4, 4, 4, 4};
  layout->minimumLineSpacing = 4;
  layout->minimumInteritemSpacing = 4;
  layout->headerReferenceSize = {0, 50};
  grid->fill({3, 3});
  grid->sizes = {{item(1, 0), {100, 40}}, {item(1, 1), {100, 20}}, {item(1, 2), {200, 40}}};
  collection->reloadData();

  // 54 is the 50-point header plus the 4-point top inset.
  EXPECT_EQ(frameOf(item(0, 0)), Rect(4, 54, w, w + 48));
  EXPECT_EQ(frameOf(item(0, 1)), Rect(4 + w + 4, 54, w, w + 48));
  // The third item wraps: one item height plus 4 points of line spacing below the first line.
  EXPECT_EQ(frameOf(item(0, 2)), Rect(4, 54 + w + 48 + 4, w, w + 48));
  // 54 + 2 × 229.5 + 4 + 4 = 521.
  const double second = 54 + 2 * (w + 48) + 4 + 4;  // section 1 starts after the bottom inset
  ASSERT_TRUE(collection->supplementaryView(CollectionView::elementKindSectionHeader, item(0, 0)));
  // Section 1: its own insets from the delegate; the shorter item is centred along its line, the
  // full line spreads to the end inset and the wide item goes to the next line.
  EXPECT_EQ(frameOf(item(1, 0)), Rect(8, second + 50, 100, 40));
  // Items 0 and 1 need 8 + 100 + 4 + 100 points, but the 200-wide third would overrun 375 - 8, so
  // it wraps. The 20-point item sits (40 - 20) / 2 = 10 below its 40-point line's top, and the
  // full line ends at the right inset: 375 - 8 - 100 = 267.
  EXPECT_EQ(frameOf(item(1, 1)), Rect(375 - 8 - 100, second + 50 + 10, 100, 20));
  // Third line: 40 for the first line plus 4 of spacing.
  EXPECT_EQ(frameOf(item(1, 2)), Rect(8, second + 50 + 40 + 4, 200, 40));
  // 84 = 40 + 4 + 40, with section 1's bottom inset of 0.
  EXPECT_EQ(collection->contentSize(), (Size{375, second + 50 + 84}));

  struct Case {
    Point point;
    std::optional<IndexPath> expected;
  };
  // Item 0 ends at 4 + 181.5 = 185.5 and item 1 starts at 189.5, so x = 187 falls between. The
  // header spans y 0 to 50. Item 1 of section 1 covers y from second + 60 to second + 80 and x
  // from 267, with the spread gap from 108 to 267.
  const Case cases[] = {
      {{10, 60}, item(0, 0)},
      {{187, 60}, std::nullopt},  // in the spacing between the columns
      {{190, 60}, item(0, 1)},
      {{10, 20}, std::nullopt},                // on the header
      {{300, second + 50 + 5}, std::nullopt},  // above the shorter item, within its line
      {{300, second + 50 + 15}, item(1, 1)},
      {{150, second + 50 + 15}, std::nullopt},  // in the spread gap
      {{5, second + 60}, std::nullopt},         // in the section's inset
  };
  for (const Case& c : cases)
    EXPECT_EQ(collection->indexPathForItem(c.point), c.expected) << c.point.x << "," << c.point.y;
}

TEST_F(CollectionViewTest, FullLinesSpreadBetweenTheInsetsAndTheLastLineStaysLeftAligned) {
  layout->itemSize = {100, 100};
  layout->sectionInset = {0, 10, 0, 10};
  struct Case {
    int items;
    std::vector<double> lastLine;
  };
  // Three 100-point items fit a 355-point line; the 25 points left over go into the two gaps.
  const Case cases[] = {{7, {10}}, {8, {10, 120}}, {9, {10, 120, 230}}};
  // Positions 10, 137.5 and 265 mean the three items take 300 of the 355 points and each gap 27.5:
  // 10 + 100 + 27.5 = 137.5. A partial last line keeps 10-point spacing, at 10, 120 and 230.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    grid->fill({c.items});
    collection->reloadData();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(frameOf(item(0, i)).minX(), (std::vector<double>{10, 137.5, 265})[i]);
    // Index of the last line's first item: 8 items give 7 / 3 × 3 = 6.
    const int lastStart = (c.items - 1) / 3 * 3;
    for (std::size_t i = 0; i < c.lastLine.size(); ++i)
      EXPECT_EQ(frameOf(item(0, lastStart + static_cast<int>(i))).minX(), c.lastLine[i]);
  }
}

TEST_F(CollectionViewTest, AHorizontalFlowMakesColumnsAndScrollsSideways) {
  // A horizontal flow lays its lines out as columns along x; 90-point items leave room for one per
  // column in the 100-point view set below.
  layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
  layout->itemSize = {70, 90};
  layout->minimumLineSpacing = 8;
  collection->setFrame(Rect(0, 0, 375, 100));
  grid->fill({0, 20});  // section 1 has insets 0/8/0/8
  collection->reloadData();
  // Section 0 is empty and takes no room; section 1 starts at its 8-point left inset, and its
  // second column sits 70 + 8 further, at 86.
  EXPECT_EQ(frameOf(item(1, 0)), Rect(8, 0, 70, 90));
  EXPECT_EQ(frameOf(item(1, 1)), Rect(86, 0, 70, 90));
  // 8 + 1400 + 152 + 8 = 1568 wide.
  EXPECT_EQ(collection->contentSize(), (Size{8 + 20 * 70 + 19 * 8 + 8, 100}));
  // Columns start 78 apart, at 8, 86, 164, 242 and 320, and all five reach into the 375-point
  // width.
  EXPECT_EQ(collection->indexPathsForVisibleItems().size(), 5u);  // 375 / 78

  collection->scrollToItem(item(1, 10), CollectionView::ScrollPosition::centeredHorizontally,
                           false);
  // Item 10 starts at 8 + 780 = 788 and its centre is at 823; centring it in 375 points gives 823
  // - 187.5 = 635.5.
  EXPECT_EQ(collection->contentOffset().x, 8 + 10 * 78 + 35 - 187.5);
  EXPECT_TRUE(collection->cellForItem(item(1, 10)));
  // Item 0 spans 8 to 78, left of the offset, so it has no cell.
  EXPECT_FALSE(collection->cellForItem(item(1, 0)));
}

TEST_F(CollectionViewTest, ManyItemsMakeCellsOnlyForTheItemsInView) {
  layout->itemSize = {100, 100};
  grid->fill({1000});
  collection->reloadData();
  const auto firstScreen = collection->visibleCells().size();  // 3 columns, 6 lines
  // Three 100-point columns, and 110-point lines (100 plus the spacing the 2750 offset below
  // implies), put parts of six lines in 600 points: 18 cells.
  EXPECT_EQ(firstScreen, 18u);
  support::ScreenDriver driver(window);
  for (int i = 0; i < 5; ++i)
    driver.scroll(*collection, {0, 550});
  // Five scrolls of 550 reach 2750 exactly, within the content height.
  EXPECT_EQ(collection->contentOffset().y, 2750);
  EXPECT_EQ(shownTexts().front(), "0.75");  // line 25 starts at 2750
  // Cells are reused as lines scroll off, so only a few beyond the first screen's 18 are ever
  // made.
  EXPECT_LE(collection->cellsCreated(), 24);
  EXPECT_EQ(grid->displayed - grid->ended, static_cast<int>(collection->visibleCells().size()));
}

// A grid filtered down to fewer lines than it had scrolled by brings its offset back within what
// is left, and shows it.
TEST_F(CollectionViewTest, AGridThatShrinksBringsItsOffsetBackWithinItsItems) {
  layout->itemSize = {100, 100};
  struct Case {
    int kept;
    double offset;  // three 100-point items a line, 10 points apart, in a 600-point view
  };
  // 90 items make 30 lines, so 3290 - 600 = 2690 is the largest offset, where the 4000-point
  // scroll stops. Keeping 4 leaves two lines, 210 points, shorter than the view, so the offset
  // returns to 0; keeping 23 leaves eight lines, 870 points, so 870 - 600 = 270.
  for (const Case& c : {Case{4, 0}, Case{23, 8 * 100 + 7 * 10 - 600}}) {
    SCOPED_TRACE(c.kept);
    grid->items = {{}};
    // Distinct names, "coat 500", "coat 497" and so on, so the search below finds only the last
    // item kept.
    for (int i = 0; i < 90; ++i)
      grid->items[0].push_back("coat " + std::to_string(500 - 3 * i));
    collection->reloadData();
    support::ScreenDriver driver(window);
    driver.scroll(*collection, {0, 4000});
    ASSERT_EQ(collection->contentOffset().y, 30 * 100 + 29 * 10 - 600);

    // resize cuts the data before reloadData; no deletions are announced.
    grid->items[0].resize(static_cast<std::size_t>(c.kept));
    collection->reloadData();
    const auto shown = shownTexts();
    EXPECT_EQ(collection->contentOffset().y, c.offset);
    EXPECT_NE(std::find(shown.begin(), shown.end(), grid->items[0].back()), shown.end())
        << "the last item left is in view";
  }
}

TEST_F(CollectionViewTest, InsertingAndDeletingKeepCellsAndCompleteOnTheClock) {
  grid->fill({6});
  collection->reloadData();
  // Held so the test can show the same cell object follows its item to its new index.
  const auto cellThree = collection->cellForItem(item(0, 3));
  collection->selectItem(item(0, 3), false, CollectionView::ScrollPosition::none);

  std::vector<bool> completions;
  // Inside the block the data changes first, then the deletion at 0 and the insertion at the new
  // last index 5 are announced, so the counts agree: 6 - 1 + 1 = 6.
  collection->performBatchUpdates(
      [&] {
        grid->items[0].erase(grid->items[0].begin());
        grid->items[0].push_back("new");
        collection->deleteItems({item(0, 0)});
        collection->insertItems({item(0, 5)});
      },
      [&](bool finished) { completions.push_back(finished); });
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"0.1", "0.2", "0.3", "0.4", "0.5", "new"}));
  // Deleting item 0 moves item 3 to index 2, together with its cell and its selection.
  EXPECT_EQ(collection->cellForItem(item(0, 2)), cellThree);
  EXPECT_EQ(collection->indexPathsForSelectedItems(), std::vector<IndexPath>{item(0, 2)});
  EXPECT_TRUE(completions.empty());
  // The completion waits on the test queue for the update animation; running the queue that long
  // fires it once, with true.
  queue().runFor(CollectionView::kUpdateAnimationDuration);
  EXPECT_EQ(completions, std::vector<bool>{true});

  // An announced change that does not match the data reloads from the data source.
  grid->items[0].clear();
  // The data now holds 0 items but the announcement accounts for 5, so the view reloads from the
  // data source: no cell is shown and every displayed cell has ended.
  collection->deleteItems({item(0, 0)});
  EXPECT_TRUE(collection->visibleCells().empty());
  EXPECT_EQ(grid->displayed, grid->ended);
}

TEST_F(CollectionViewTest, TapsSelectItemsAndDraggingMovesThem) {
  layout->itemSize = {100, 100};
  grid->fill({8});
  collection->reloadData();
  support::ControllerDriver driver(window);
  // A driver tap reaches didSelectItemAt and marks the cell selected.
  driver.tapItem(*collection, item(0, 4));
  EXPECT_EQ(grid->selected, std::vector<IndexPath>{item(0, 4)});
  EXPECT_TRUE(collection->cellForItem(item(0, 4))->isSelected());

  // Drag item 0 onto the place of item 2: the data moves and the cells follow.
  const auto moving = collection->cellForItem(item(0, 0));
  // Allowed because canMoveItemAt answers true for every item.
  ASSERT_TRUE(collection->beginInteractiveMovementForItem(item(0, 0)));
  collection->updateInteractiveMovementTargetPosition({150, 50});
  // The cell follows the target point; x = 280 lies over item 2's place on the first line.
  collection->updateInteractiveMovementTargetPosition({280, 50});
  EXPECT_EQ(moving->center(), (Point{280, 50}));
  // Ending calls moveItemAt on the grid and settles the moving cell into item 2's frame.
  collection->endInteractiveMovement();
  EXPECT_EQ(grid->items[0][0], "0.1");
  EXPECT_EQ(grid->items[0][2], "0.0");
  EXPECT_EQ(collection->cellForItem(item(0, 2)), moving);
  EXPECT_EQ(moving->frame(), frameOf(item(0, 2)));
}

// The smallest layout of another kind: one column of squares the collection's width.
class ColumnLayout : public kit::CollectionViewLayout {
 public:
  void prepare() override {
    // prepare caches the width and section 0's count; the other methods read only these, so they
    // answer for what the last prepare saw.
    side_ = collectionView()->bounds().width();
    count_ = collectionView()->numberOfItemsInSection(0);
  }
  // For 4 items in a 375-wide view: 375 × 4 = 1500.
  Size collectionViewContentSize() const override { return {side_, side_ * count_}; }
  std::vector<kit::CollectionViewLayoutAttributes> layoutAttributesForElements(
      const Rect& rect) const override {
    std::vector<kit::CollectionViewLayoutAttributes> found;
    for (int i = 0; i < count_; ++i) {
      // Checks each item's frame against the rect, so the cost grows with the item count.
      if (auto a = layoutAttributesForItem(item(0, i)); a && a->frame.intersects(rect))
        found.push_back(*a);
    }
    return found;
  }
  std::optional<kit::CollectionViewLayoutAttributes> layoutAttributesForItem(
      const IndexPath& path) const override {
    // Past the count there is no item.
    if (path.item() >= count_)
      return std::nullopt;
    kit::CollectionViewLayoutAttributes a;
    a.indexPath = path;
    // Item i sits at y = side × i: item 1 at 375 to 750.
    a.frame = Rect(0, side_ * path.item(), side_, side_);
    return a;
  }

 private:
  double side_ = 0;
  int count_ = 0;
};

TEST_F(CollectionViewTest, AnotherLayoutPlugsIn) {
  grid->fill({4});
  // No reloadData call follows; the layout reads the item count itself in prepare.
  collection->setCollectionViewLayout(std::make_shared<ColumnLayout>(), false);
  // The 600-point view covers item 0 (0 to 375) and part of item 1 (375 to 750).
  EXPECT_EQ(collection->indexPathsForVisibleItems(),
            (std::vector<IndexPath>{item(0, 0), item(0, 1)}));
  // y = 400 lies inside item 1.
  EXPECT_EQ(collection->indexPathForItem({10, 400}), item(0, 1));
  EXPECT_EQ(collection->contentSize(), (Size{375, 1500}));
}

}  // namespace
