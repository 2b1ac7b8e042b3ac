/*
 * Checks that a dequeued cell already has its final size by the time the data source receives it,
 * for table rows and collection items alike. SizeRecorder serves as data source for both views and
 * as table delegate, recording the bounds size of each cell it dequeues. Layout is forced with
 * layoutIfNeeded so cells are requested within the test. The last test checks that an identifier
 * with no registered cell class throws std::logic_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::IndexPath;
using kit::Rect;
using kit::Size;

// Records the size each cell has when the data source gets it, as a cell that rounds its
// corners or lays out its content there would read it.
class SizeRecorder : public kit::TableViewDataSource,
                     public kit::TableViewDelegate,
                     public kit::CollectionViewDataSource {
 public:
  // The identifier is read on each dequeue, so changing it changes what both views are asked for.
  std::string identifier = "Row";
  std::vector<Size> sizes;

  int numberOfRowsInSection(kit::TableView&, int) override { return 3; }
  // Rows get heights 50, 60 and 70 for rows 0 to 2.
  std::optional<double> heightForRowAt(kit::TableView&, const IndexPath& path) override {
    return 50.0 + 10 * path.row;
  }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& table,
                                                   const IndexPath& path) override {
    auto cell = table.dequeueReusableCell(identifier, path);
    // The size is recorded right after dequeue, before the cell is returned to the view.
    sizes.push_back(cell->bounds().size);
    return cell;
  }
  int numberOfItemsInSection(kit::CollectionView&, int) override { return 2; }
  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& view,
                                                         const IndexPath& path) override {
    auto cell = view.dequeueReusableCell(identifier, path);
    sizes.push_back(cell->bounds().size);
    return cell;
  }
};

class CellDequeueTest : public support::TestEnvironment {
 protected:
  std::shared_ptr<SizeRecorder> source = std::make_shared<SizeRecorder>();
};

TEST_F(CellDequeueTest, TableCellsComeSizedToTheirRows) {
  auto table = std::make_shared<kit::TableView>(Rect(0, 0, 320, 600));
  table->registerCell<kit::TableViewCell>("Row");
  table->setDataSource(source);
  table->setDelegate(source);
  table->layoutIfNeeded();
  // Each row cell has the table's full width of 320 and its row's own height.
  EXPECT_EQ(source->sizes, (std::vector<Size>{{320, 50}, {320, 60}, {320, 70}}));
}

TEST_F(CellDequeueTest, CollectionCellsComeSizedToTheirItems) {
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  layout->itemSize = {120, 80};
  auto grid = std::make_shared<kit::CollectionView>(Rect(0, 0, 320, 600), layout);
  grid->registerCell<kit::CollectionViewCell>("Row");
  grid->setDataSource(source);
  grid->layoutIfNeeded();
  // The flow layout's item size is in place before the grid hands the cells out.
  EXPECT_EQ(source->sizes, (std::vector<Size>{{120, 80}, {120, 80}}));
}

TEST_F(CellDequeueTest, AnUnregisteredIdentifierFailsLoudly) {
  source->identifier = "Missing";
  kit::TableView table(Rect(0, 0, 320, 600));
  table.registerCell<kit::TableViewCell>("Row");
  try {
    // The identifier was never registered, so dequeueing has to throw instead of returning a plain
    // cell.
    table.dequeueReusableCell("Missing", IndexPath{0, 0});
    FAIL() << "a plain cell was handed out";
  } catch (const std::logic_error& error) {
    // The message quotes the missing identifier.
    EXPECT_NE(std::string(error.what()).find("\"Missing\""), std::string::npos);
  }
  kit::CollectionView grid(Rect(0, 0, 320, 600), std::make_shared<kit::CollectionViewFlowLayout>());
  // The collection view throws the same way, even with no identifier registered at all.
  EXPECT_THROW(grid.dequeueReusableCell("Missing", IndexPath{0, 0}), std::logic_error);
}

}  // namespace
