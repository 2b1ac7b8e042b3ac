/*
 * Checks a waterfall layout that puts each item in the currently shortest column, scaled to the
 * column's width at its own proportions, with columns, headers, insets and spacings per section.
 * Wall is data source and waterfall delegate: sizes gives each section's item sizes, and each map
 * answers a section only where a test added an entry. The layout's own property applies otherwise.
 * The fixture builds a 375 by 812 collection, and frameOf lays it out before reading attributes so
 * that a reload or frame change is applied first.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDelegateWaterfallLayout.hpp"
#include "platform/ui/CollectionViewWaterfallLayout.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::CollectionView;
using kit::EdgeInsets;
using kit::IndexPath;
using kit::Rect;
using kit::Size;

// Section first; forItem takes the item first.
IndexPath itemPath(int section, int item) {
  return IndexPath::forItem(item, section);
}

// Sections of items of given sizes; per-section answers only where a test sets them.
class Wall : public kit::CollectionViewDataSource,
             public kit::CollectionViewDelegateWaterfallLayout {
 public:
  int numberOfSections(CollectionView&) override { return static_cast<int>(sizes.size()); }
  int numberOfItemsInSection(CollectionView&, int section) override {
    return static_cast<int>(sizes[static_cast<std::size_t>(section)].size());
  }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(CollectionView& view,
                                                         const IndexPath& path) override {
    // A plain cell; the tests read only frames.
    return view.dequeueReusableCell("Tile", path);
  }
  std::shared_ptr<kit::CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView& view,
      const std::string& kind,
      const IndexPath& path) override {
    return view.dequeueReusableSupplementaryView(kind, "Header", path);
  }
  std::optional<Size> sizeForItemAt(CollectionView&,
                                    kit::CollectionViewLayout&,
                                    const IndexPath& path) override {
    // Every item has a size here, so the layout always scales from the item's own size.
    return sizes[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item())];
  }
  std::optional<int> columnCountForSection(CollectionView&,
                                           kit::CollectionViewLayout&,
                                           int section) override {
    // find turns a missing entry into nullopt, which leaves the layout's own value for that
    // section.
    return find(columns, section);
  }
  std::optional<double> heightForHeaderInSection(CollectionView&,
                                                 kit::CollectionViewLayout&,
                                                 int section) override {
    return find(headers, section);
  }
  std::optional<EdgeInsets> insetForSectionAt(CollectionView&,
                                              kit::CollectionViewLayout&,
                                              int section) override {
    return find(insets, section);
  }
  std::optional<double> minimumInteritemSpacingForSectionAt(CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int section) override {
    return find(spacings, section);
  }
  std::optional<double> minimumColumnSpacingForSectionAt(CollectionView&,
                                                         kit::CollectionViewLayout&,
                                                         int section) override {
    return find(columnSpacings, section);
  }

  std::vector<std::vector<Size>> sizes;
  std::map<int, int> columns;
  std::map<int, double> headers;
  std::map<int, EdgeInsets> insets;
  std::map<int, double> spacings;
  std::map<int, double> columnSpacings;

 private:
  template <class T>
  static std::optional<T> find(const std::map<int, T>& map, int section) {
    const auto found = map.find(section);
    return found == map.end() ? std::nullopt : std::optional<T>(found->second);
  }
};

class CollectionViewWaterfallLayoutTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    layout = std::make_shared<kit::CollectionViewWaterfallLayout>();
    collection = std::make_shared<CollectionView>(Rect(0, 0, 375, 812), layout);
    collection->registerCell<kit::CollectionViewCell>("Tile");
    collection->registerSupplementaryView<kit::CollectionReusableView>(
        CollectionView::elementKindSectionHeader, "Header");
    collection->setDataSource(wall);
    collection->setDelegate(wall);
    window->addSubview(collection);
  }

  Rect frameOf(const IndexPath& path) {
    collection->layoutIfNeeded();
    const auto attributes = collection->layoutAttributesForItem(path);
    // A missing attribute records a failure and yields an empty rect, so the comparison that
    // follows fails too.
    EXPECT_TRUE(attributes.has_value());
    return attributes ? attributes->frame : Rect();
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<kit::CollectionViewWaterfallLayout> layout;
  std::shared_ptr<CollectionView> collection;
  std::shared_ptr<Wall> wall = std::make_shared<Wall>();
};

// Two columns 181.5 wide ((375 - 4 - 4 - 4) / 2); each item goes to the shorter column, the left
// one on a tie, scaled to the column's width.
TEST_F(CollectionViewWaterfallLayoutTest, EachItemGoesToTheShortestColumnAtItsOwnProportions) {
  layout->minimumColumnSpacing = 4;
  layout->minimumInteritemSpacing = 4;
  layout->sectionInset = {4, 4, 4, 4};
  struct Case {
    Size size;
    Rect frame;
  };
  const Case cases[] = {
      {{100, 100}, Rect(4, 4, 181.5, 181.5)},       // tie: left
      {{100, 200}, Rect(189.5, 4, 181.5, 363)},     // right is empty
      {{200, 100}, Rect(4, 189.5, 181.5, 90.75)},   // left ends at 185.5 + 4
      {{100, 100}, Rect(4, 284.25, 181.5, 181.5)},  // left still shorter (284.25 < 371)
      {{50, 100}, Rect(189.5, 371, 181.5, 363)},    // now the right one (469.75 > 371)
      {{0, 30}, Rect(4, 469.75, 181.5, 30)},        // no width: its own height
      {{120, -50}, Rect(4, 503.75, 181.5, 0)},      // no negative heights
  };
  // Heights are 181.5 × height / width, so 100 by 200 gives 363. Left column: 4 + 181.5 + 4 =
  // 189.5, then + 90.75 + 4 = 284.25, then + 181.5 + 4 = 469.75. Right column: 4 + 363 + 4 = 371.
  // Item 5 keeps its own height of 30, and item 6's negative height becomes 0, at 469.75 + 30 + 4
  // = 503.75.
  wall->sizes.emplace_back();
  for (const Case& c : cases)
    wall->sizes[0].push_back(c.size);
  collection->reloadData();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frameOf(itemPath(0, static_cast<int>(i))), cases[i].frame);
  }
  // columnWidth reports the width the layout computed for section 0.
  EXPECT_DOUBLE_EQ(layout->columnWidth(0), 181.5);
  // The taller column (371 + 363) and the bottom inset.
  EXPECT_EQ(collection->contentSize(), (Size{375, 738}));
  // The collection shows its cells where the layout put them.
  for (const auto& path : collection->indexPathsForVisibleItems())
    EXPECT_EQ(collection->cellForItem(path)->frame(), frameOf(path));
  // (300, 700) lies in the right column, within item 4 at 371 to 734.
  EXPECT_EQ(collection->indexPathForItem({300, 700}), itemPath(0, 4));
}

// A page of sections as a home screen lays them out: a full-width header (inside its insets)
// above a one-column section, a two-column grid with a negative top inset, and a section that
// asks for three columns and wider gaps.
TEST_F(CollectionViewWaterfallLayoutTest, SectionsTakeTheirOwnColumnsHeadersInsetsAndSpacings) {
  const double side = 375;
  // (375 - 12) / 2 = 181.5: section 1's two columns after side insets of 4 and a 4-point gap.
  const double grid = (side - 12) / 2;
  layout->columnCount = 2;
  layout->minimumColumnSpacing = 4;
  // 375 × 9 / 16 = 210.9375, used by any section without a headers entry: only section 0 here.
  layout->headerHeight = side * 9 / 16;
  layout->headerInset = {4, 4, 4, 4};
  wall->sizes = {{{side, 100}}, {{grid, grid}, {grid, grid}, {grid, grid}}, {{1, 1}, {1, 2}}, {}};
  for (int s : {0, 2})
    wall->spacings[s] = 0;
  // Section 0 has one column, section 2 three and section 3 none; section 1 takes columnCount, 2.
  wall->columns = {{0, 1}, {2, 3}, {3, 0}};
  // A header height of 0 gives sections 1 to 3 no header.
  wall->headers = {{1, 0}, {2, 0}, {3, 0}};
  // Section 0 has zero insets, section 1 a negative top, section 2 a 10-point top; section 3 keeps
  // the layout's.
  wall->insets = {{0, {}}, {1, {-4, 4, 4, 4}}, {2, {10, 0, 0, 0}}};
  wall->spacings[1] = 4;
  // Section 2 has 10-point gaps between its columns; the others use minimumColumnSpacing, 4.
  wall->columnSpacings[2] = 10;
  collection->reloadData();

  const double header = side * 9 / 16;
  collection->layoutIfNeeded();
  const auto headerAttributes = layout->layoutAttributesForSupplementaryView(
      CollectionView::elementKindSectionHeader, itemPath(0, 0));
  ASSERT_TRUE(headerAttributes.has_value());
  // The header sits inside headerInset, 4 in from each side, so it is 375 - 8 wide.
  EXPECT_EQ(headerAttributes->frame, Rect(4, 4, side - 8, header));
  // Section 1's header height of 0 gives it no header attributes at all.
  EXPECT_FALSE(layout
                   ->layoutAttributesForSupplementaryView(CollectionView::elementKindSectionHeader,
                                                          itemPath(1, 0))
                   .has_value());
  // Section 0 ends after the header, its insets and the 100-point item.
  const double section1 = 4 + header + 4 + 100;
  // One column of the full width, so a 375 by 100 item keeps its height.
  EXPECT_EQ(frameOf(itemPath(0, 0)), Rect(0, 4 + header + 4, side, 100));
  // The -4 top inset starts section 1 four points above where section 0 ended.
  EXPECT_EQ(frameOf(itemPath(1, 0)), Rect(4, section1 - 4, grid, grid));
  EXPECT_EQ(frameOf(itemPath(1, 1)), Rect(8 + grid, section1 - 4, grid, grid));
  EXPECT_EQ(frameOf(itemPath(1, 2)), Rect(4, section1 - 4 + grid + 4, grid, grid));
  // The left column holds two items with a 4-point gap between them, then section 1's bottom inset
  // of 4.
  const double section2 = section1 - 4 + 2 * grid + 4 + 4;
  // Three columns and two 10-point gaps in 375 points: (375 - 20) / 3, about 118.33.
  const double third = (side - 20) / 3;
  EXPECT_EQ(frameOf(itemPath(2, 0)), Rect(0, section2 + 10, third, third));
  // A 1 by 2 item is twice as tall as it is wide.
  EXPECT_EQ(frameOf(itemPath(2, 1)), Rect(third + 10, section2 + 10, third, 2 * third));
  // An empty section asking for no columns takes no room and divides nothing by zero.
  EXPECT_EQ(collection->contentSize(), (Size{side, section2 + 10 + 2 * third}));
  // The header is on screen with the cells.
  EXPECT_NE(collection->supplementaryView(CollectionView::elementKindSectionHeader, itemPath(0, 0)),
            nullptr);
}

TEST_F(CollectionViewWaterfallLayoutTest, ANewWidthLaysTheColumnsOutAgain) {
  layout->minimumColumnSpacing = 0;
  wall->sizes = {{{1, 1}, {1, 1}, {1, 1}}};
  collection->reloadData();
  // Two columns without a gap give 187.5-point squares; the third item goes under the first, 187.5
  // plus 10 of spacing down.
  EXPECT_EQ(frameOf(itemPath(0, 2)), Rect(0, 197.5, 187.5, 187.5));
  collection->setFrame(Rect(0, 0, 300, 812));
  // At 300 wide the columns are 150, and the third item starts at 150 + 10 = 160.
  EXPECT_EQ(frameOf(itemPath(0, 2)), Rect(0, 160, 150, 150));
  // A bounds change that keeps the width asks for no new layout.
  EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange({300, 812}, {300, 400}));
}

}  // namespace
