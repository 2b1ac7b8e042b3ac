#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::IndexPath;
using kit::Point;
using kit::Rect;
using kit::TableView;
using kit::TableViewCell;

IndexPath at(int section, int row) {
  return IndexPath{.section = section, .row = row};
}

// Sections of labelled rows; heights and headers as a test sets them. Records what the table
// tells it.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    return static_cast<int>(rows[static_cast<std::size_t>(section)].size());
  }
  std::shared_ptr<TableViewCell> cellForRowAt(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("Row", path);
    cell->textLabel()->setText(
        rows[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    if (!titled)
      return std::nullopt;
    return "Section " + std::to_string(section);
  }
  std::optional<double> heightForRowAt(TableView&, const IndexPath& path) override {
    const auto found = heights.find(path);
    return found == heights.end() ? std::nullopt : std::optional<double>(found->second);
  }
  std::optional<IndexPath> willSelectRowAt(TableView&, const IndexPath& path) override {
    if (refused.contains(path))
      return std::nullopt;
    return path;
  }
  void didSelectRowAt(TableView&, const IndexPath& path) override { selections.push_back(path); }
  void didDeselectRowAt(TableView&, const IndexPath& path) override {
    deselections.push_back(path);
  }
  void willDisplayCell(TableView&, TableViewCell& cell, const IndexPath& path) override {
    ++displayed;
    EXPECT_TRUE(shown.insert(&cell).second) << "a cell is displayed once at a time";
    EXPECT_EQ(cell.textLabel()->text(),
              rows[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
  }
  void didEndDisplayingCell(TableView&, TableViewCell& cell, const IndexPath&) override {
    ++ended;
    EXPECT_EQ(shown.erase(&cell), 1u) << "only a displayed cell ends";
  }

  void fill(int sections, int count) {
    rows.assign(static_cast<std::size_t>(sections), {});
    for (int s = 0; s < sections; ++s) {
      for (int r = 0; r < count; ++r)
        rows[static_cast<std::size_t>(s)].push_back(std::to_string(s) + "." + std::to_string(r));
    }
  }

  std::vector<std::vector<std::string>> rows;
  std::map<IndexPath, double> heights;
  std::set<IndexPath> refused;
  bool titled = false;
  std::vector<IndexPath> selections, deselections;
  std::set<const TableViewCell*> shown;
  int displayed = 0, ended = 0;
};

class TableViewTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    window->makeKeyAndVisible();
    table = std::make_shared<TableView>(Rect(0, 0, 375, 600));
    table->registerCell<TableViewCell>("Row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
  }

  // The rows shown, by their labels.
  std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& cell : table->visibleCells())
      texts.push_back(cell->textLabel()->text());
    return texts;
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<TableView> table;
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, TenThousandRowsMakeCellsOnlyForTheRowsInViewAndReuseThem) {
  rows->fill(1, 10000);
  table->reloadData();
  // 600 points of 44-point rows: rows 0 to 13 are (partly) in view.
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 14u);
  EXPECT_EQ(table->cellsCreated(), 14);
  EXPECT_EQ(table->contentSize().height, 440000);
  EXPECT_EQ(table->cellForRow(at(0, 14)), nullptr) << "no cell for a row out of view";

  // Scroll through the whole list as a finger does, a screen at a time.
  support::ScreenDriver driver(window);
  for (int i = 0; i < 10; ++i)
    driver.scroll(*table, {0, 500});
  EXPECT_EQ(table->contentOffset().y, 5000);
  EXPECT_EQ(shownTexts().front(), "0.113");  // 5000 / 44 = 113.6
  while (table->contentOffset().y < table->maximumContentOffset().y) {
    table->setContentOffset({0, table->contentOffset().y + 300});
    table->layoutIfNeeded();
  }
  EXPECT_EQ(shownTexts().back(), "0.9999");
  EXPECT_LE(table->cellsCreated(), 15) << "cells are reused, whatever the length of the list";
  EXPECT_EQ(table->cellForRow(at(0, 0)), nullptr);
  ASSERT_TRUE(table->cellForRow(at(0, 9999)));
  EXPECT_EQ(table->cellForRow(at(0, 9999))->frame(), Rect(0, 439956, 375, 44));
  // Every row came into view once and every row but those in view left it.
  EXPECT_EQ(rows->displayed, 10000);
  EXPECT_EQ(rows->ended, 10000 - static_cast<int>(table->visibleCells().size()));
}

TEST_F(TableViewTest, HeightsHeadersAndPointsFindTheirRows) {
  rows->fill(2, 5);
  rows->titled = true;
  rows->heights = {{at(0, 1), 100}, {at(1, 0), 0}};
  table->reloadData();
  // Section 0: header 28, rows 44, 100, 44, 44, 44; section 1 starts at 304.
  EXPECT_EQ(table->rectForRow(at(0, 2)), Rect(0, 172, 375, 44));
  EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 304, 375, 28));
  EXPECT_EQ(table->rectForRow(at(1, 0)), Rect(0, 332, 375, 0));
  EXPECT_EQ(table->rectForRow(at(1, 1)), Rect(0, 332, 375, 44));

  struct Case {
    Point point;
    std::optional<IndexPath> expected;
  };
  const Case cases[] = {
      {{10, 10}, std::nullopt},  // on a header
      {{10, 28}, at(0, 0)},       {{10, 71.9}, at(0, 0)}, {{10, 72}, at(0, 1)},
      {{10, 171}, at(0, 1)},      {{10, 332}, at(1, 1)},  // the row of height 0 takes no point
      {{10, 5000}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table->indexPathForRow(c.point), c.expected) << c.point.y;

  ASSERT_TRUE(table->headerView(1));
  EXPECT_EQ(table->headerView(1)->visibleText(), "");
  support::ScreenDriver driver(window);
  EXPECT_TRUE(driver.exists(support::By::text("Section 1")));

  // A plain table's header stays at the top while its section scrolls under it.
  table->setContentOffset({0, 100});
  EXPECT_EQ(table->headerView(0)->frame().minY(), 100);
}

TEST_F(TableViewTest, ScrollingToARowPutsItWhereAsked) {
  rows->fill(1, 100);
  table->reloadData();
  struct Case {
    TableView::ScrollPosition position;
    int row;
    double offset;
  };
  const Case cases[] = {
      {TableView::ScrollPosition::top, 50, 2200},
      {TableView::ScrollPosition::middle, 50, 2200 + 22 - 300},
      {TableView::ScrollPosition::bottom, 50, 2244 - 600},
      {TableView::ScrollPosition::top, 99, 4400 - 600},  // not beyond the end
      {TableView::ScrollPosition::none, 0, 0},
  };
  for (const Case& c : cases) {
    table->scrollToRow(at(0, c.row), c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
    EXPECT_TRUE(table->cellForRow(at(0, c.row))) << "the row is in view";
  }
}

TEST_F(TableViewTest, InsertingDeletingAndReloadingKeepTheCellsOfRowsThatStay) {
  rows->fill(1, 5);
  table->reloadData();
  const auto cellTwo = table->cellForRow(at(0, 2));
  const auto cellFour = table->cellForRow(at(0, 4));
  table->selectRow(at(0, 4), false, TableView::ScrollPosition::none);

  // Row "0.1" goes, two new rows come first: the rows after it move down by one, so that a row
  // kept by its place instead of its identity shows.
  rows->rows[0].erase(rows->rows[0].begin() + 1);
  rows->rows[0].insert(rows->rows[0].begin(), {"new", "newer"});
  table->beginUpdates();
  table->deleteRows({at(0, 1)}, TableView::RowAnimation::automatic);
  table->insertRows({at(0, 0), at(0, 1)}, TableView::RowAnimation::automatic);
  table->endUpdates();
  EXPECT_EQ(shownTexts(),
            (std::vector<std::string>{"new", "newer", "0.0", "0.2", "0.3", "0.4"}));
  EXPECT_EQ(table->cellForRow(at(0, 3)), cellTwo);
  EXPECT_EQ(table->cellForRow(at(0, 5)), cellFour);
  EXPECT_EQ(table->indexPathForSelectedRow(), at(0, 5)) << "the selection follows its row";
  EXPECT_EQ(rows->ended, 1);

  rows->rows[0][2] = "changed";
  table->reloadRows({at(0, 2)}, TableView::RowAnimation::none);
  EXPECT_EQ(table->cellForRow(at(0, 2))->textLabel()->text(), "changed");

  // Sections come and go the same way.
  rows->rows.push_back({"1.0"});
  table->insertSections({1}, TableView::RowAnimation::automatic);
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(shownTexts().back(), "1.0");

  // Changes that do not match the data source reload everything instead of failing.
  rows->rows[0].push_back("extra");
  table->deleteRows({at(0, 0)}, TableView::RowAnimation::automatic);
  EXPECT_EQ(table->numberOfRowsInSection(0), 7);
  EXPECT_EQ(shownTexts().size(), 8u);
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_EQ(rows->shown.size(), 8u) << "every cell shown was displayed, every cell gone ended";
}

// A list whose rows shrink to less than it had scrolled by (a search filtering it) brings its
// offset back within what is left, so the rows left show instead of blank space; whether the data
// is reloaded or rows are deleted.
TEST_F(TableViewTest, ATableThatShrinksBringsItsOffsetBackWithinItsRows) {
  struct Case {
    const char* how;
    int kept;
    double offset;  // 44-point rows in a 600-point table
    std::string firstShown;
  };
  const Case cases[] = {
      {"reload", 3, 0, "look 700"},
      {"reload", 17, 17 * 44 - 600, "look 679"},  // the last rows fill the view
      {"delete", 3, 0, "look 700"},
      {"delete", 17, 17 * 44 - 600, "look 679"},
  };
  support::ScreenDriver driver(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " to " + std::to_string(c.kept));
    rows->rows = {{}};
    for (int i = 0; i < 80; ++i)
      rows->rows[0].push_back("look " + std::to_string(700 - 7 * i));
    table->reloadData();
    driver.scroll(*table, {0, 3000});
    ASSERT_EQ(table->contentOffset().y, 80 * 44 - 600);

    std::vector<IndexPath> gone;
    for (int i = c.kept; i < 80; ++i)
      gone.push_back(at(0, i));
    rows->rows[0].resize(static_cast<std::size_t>(c.kept));
    if (std::string(c.how) == "reload")
      table->reloadData();
    else
      table->deleteRows(gone, TableView::RowAnimation::automatic);
    const auto shown = shownTexts();
    EXPECT_EQ(table->contentOffset().y, c.offset);
    ASSERT_FALSE(shown.empty()) << "the rows left are in view";
    EXPECT_EQ(shown.front(), c.firstShown);
    EXPECT_EQ(shown.back(), rows->rows[0].back());
  }
}

TEST_F(TableViewTest, TapsSelectRowsOneOrSeveral) {
  rows->fill(1, 30);
  rows->refused = {at(0, 3)};
  table->reloadData();
  support::ControllerDriver driver(window);
  driver.tapRow(*table, at(0, 1));
  driver.tapRow(*table, at(0, 2));
  driver.tapRow(*table, at(0, 3));  // the delegate refuses it
  EXPECT_EQ(rows->selections, (std::vector<IndexPath>{at(0, 1), at(0, 2)}));
  EXPECT_EQ(rows->deselections, (std::vector<IndexPath>{at(0, 1)}));
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{at(0, 2)}));
  EXPECT_TRUE(table->cellForRow(at(0, 2))->isSelected());

  // A selected row scrolled away and back comes back selected, on whatever cell.
  table->scrollToRow(at(0, 29), TableView::ScrollPosition::bottom, false);
  EXPECT_FALSE(table->cellForRow(at(0, 2)));
  table->scrollToRow(at(0, 0), TableView::ScrollPosition::top, false);
  EXPECT_TRUE(table->cellForRow(at(0, 2))->isSelected());
  EXPECT_FALSE(table->cellForRow(at(0, 1))->isSelected());

  // Several rows: a tap on a selected row deselects it.
  table->allowsMultipleSelection = true;
  driver.tapRow(*table, at(0, 4));
  driver.tapRow(*table, at(0, 2));
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{at(0, 4)}));
  EXPECT_EQ(rows->deselections.back(), at(0, 2));

  table->allowsSelection = false;
  driver.tapRow(*table, at(0, 5));
  EXPECT_EQ(table->indexPathsForSelectedRows().size(), 1u);
}

// A cell as tall as its text needs.
class TallCell : public TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  kit::Size sizeThatFits(kit::Size size) const override {
    ++measured;
    return {size.width, 20.0 * static_cast<double>(textLabel()->text().size())};
  }
  static inline int measured = 0;
};

TEST_F(TableViewTest, AutomaticHeightsComeFromTheCells) {
  table->registerCell<TallCell>("Row");
  table->rowHeight = TableView::automaticDimension;
  rows->rows = {{"a", "bbb", "cc"}};
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->rectForRow(at(0, 1)), Rect(0, 20, 375, 60));
  EXPECT_EQ(table->rectForRow(at(0, 2)), Rect(0, 80, 375, 40));
  EXPECT_EQ(table->contentSize().height, 120);
}

// A row's standard accessory, the disclosure chevron or the check mark, is a picture drawn in a
// tint, the only text of the row its own.
TEST_F(TableViewTest, StandardAccessoriesArePicturesNotTypedSigns) {
  for (const auto type : {kit::TableViewCellAccessoryType::disclosureIndicator,
                          kit::TableViewCellAccessoryType::checkmark}) {
    TableViewCell cell(kit::TableViewCellStyle::default_, "row");
    cell.textLabel()->setText("Blocked Accounts");
    cell.setAccessoryType(type);
    cell.layoutIfNeeded();
    std::vector<std::string> texts;
    int pictures = 0;
    std::function<void(const kit::View&)> look = [&](const kit::View& view) {
      if (auto* label = dynamic_cast<const kit::Label*>(&view); label && !label->text().empty())
        texts.push_back(label->text());
      if (auto* image = dynamic_cast<const kit::ImageView*>(&view);
          image && image->image() &&
          image->image()->renderingMode() == kit::Image::RenderingMode::alwaysTemplate)
        ++pictures;
      for (const auto& child : view.subviews())
        look(*child);
    };
    look(cell);
    EXPECT_EQ(texts, std::vector<std::string>{"Blocked Accounts"});
    EXPECT_EQ(pictures, 1);
  }
}

// Rows inserted into and deleted from a table whose rows size themselves: the new rows are
// measured as they come into view, and the rows that stay keep their cells, their measured
// heights (no cell is measured again) and the selection.
TEST_F(TableViewTest, SelfSizingRowsThatStayKeepTheirCellsAndHeightsThroughChanges) {
  table->registerCell<TallCell>("Row");
  table->rowHeight = TableView::automaticDimension;
  rows->rows = {{"a", "bbb", "cc"}};
  table->reloadData();
  table->layoutIfNeeded();
  const auto cell = table->cellForRow(at(0, 1));
  table->selectRow(at(0, 2), false, TableView::ScrollPosition::none);

  // "a" goes; "dddd" and "e" come between "bbb" and "cc", so that the selected "cc" moves on
  // by one and "bbb" back by one.
  rows->rows = {{"bbb", "dddd", "e", "cc"}};
  TallCell::measured = 0;
  table->beginUpdates();
  table->deleteRows({at(0, 0)}, TableView::RowAnimation::automatic);
  table->insertRows({at(0, 1), at(0, 2)}, TableView::RowAnimation::automatic);
  table->endUpdates();
  table->layoutIfNeeded();
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"bbb", "dddd", "e", "cc"}));
  EXPECT_EQ(table->cellForRow(at(0, 0)), cell);
  EXPECT_EQ(table->indexPathForSelectedRow(), at(0, 3));
  EXPECT_EQ(TallCell::measured, 2) << "only the two new rows";
  EXPECT_EQ(table->rectForRow(at(0, 0)), Rect(0, 0, 375, 60));
  EXPECT_EQ(table->rectForRow(at(0, 1)), Rect(0, 60, 375, 80));
  EXPECT_EQ(table->rectForRow(at(0, 2)), Rect(0, 140, 375, 20));
  EXPECT_EQ(table->rectForRow(at(0, 3)), Rect(0, 160, 375, 40));
  EXPECT_EQ(table->contentSize().height, 200);

  // A reloaded row is measured again; a change the data source does not match reloads all.
  rows->rows[0][2] = "ccccc";
  table->reloadRows({at(0, 2)}, TableView::RowAnimation::none);
  table->layoutIfNeeded();
  EXPECT_EQ(table->rectForRow(at(0, 2)), Rect(0, 140, 375, 100));
  rows->rows[0].push_back("extra");
  table->deleteRows({at(0, 0)}, TableView::RowAnimation::automatic);
  table->layoutIfNeeded();
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
  EXPECT_EQ(shownTexts().back(), "extra");
}

class Settings : public kit::TableViewController {
 public:
  int numberOfRowsInSection(TableView&, int) override { return 3; }
  std::shared_ptr<TableViewCell> cellForRowAt(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("Option " + std::to_string(path.row));
    return cell;
  }
  void didSelectRowAt(TableView& table, const IndexPath& path) override {
    chosen.push_back(path.row);
    table.deselectRow(path, true);
  }
  std::vector<int> chosen;
};

TEST_F(TableViewTest, ATableScreenIsItsTablesDataSourceAndDelegate) {
  auto settings = std::make_shared<Settings>();
  window->setRootViewController(settings);
  support::ControllerDriver driver(window);
  table->removeFromSuperview();
  driver.screen().tap(support::By::text("Option 2"));
  EXPECT_EQ(settings->chosen, std::vector<int>{2});
  EXPECT_FALSE(settings->tableView()->indexPathForSelectedRow());
  std::weak_ptr<Settings> weak = settings;
  settings.reset();
  window->setRootViewController(nullptr);
  EXPECT_TRUE(weak.expired()) << "the table holds its screen weakly";
}

}  // namespace
