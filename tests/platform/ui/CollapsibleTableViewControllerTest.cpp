/*
 * Checks a collapsible sectioned table the way a user sees it. Categories supplies three sections,
 * one of them empty, and the fixture makes the controller a window's root, then taps headers and
 * rows through a driver or reloads after changing the data. show() creates the window, controller
 * and driver that shownRows() and header() read, so it must run first. Anything set on categories
 * before it, such as collapsed, shapes the first load. Rows read back in the order of the visible
 * index paths, section by section.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CollapsibleTableSectionHeader.hpp"
#include "platform/ui/CollapsibleTableViewController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace {

using kit::CollapsibleTableViewController;
using kit::IndexPath;
using support::By;

// Categories with their sub-categories, as a screen that embeds the table supplies them.
class Categories : public kit::CollapsibleTableViewDelegate {
 public:
  int numberOfSections(CollapsibleTableViewController&) override {
    return static_cast<int>(sections.size());
  }
  int numberOfRowsInSection(CollapsibleTableViewController&, int section) override {
    // The row count is the length of the section's sub-category list, so "Shoes" gives zero and
    // opens to no rows.
    return static_cast<int>(sections[static_cast<std::size_t>(section)].second.size());
  }
  std::shared_ptr<kit::TableViewCell> cellForRowAt(CollapsibleTableViewController&,
                                                   kit::TableView& table,
                                                   const IndexPath& path) override {
    // Reuses a cell under "Cell" when the table has one to hand; otherwise makes one with that
    // identifier so it can be dequeued later.
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell)
      cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::default_, "Cell");
    cell->textLabel()->setText(sections[static_cast<std::size_t>(path.section)]
                                   .second[static_cast<std::size_t>(path.row)]);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(CollapsibleTableViewController&,
                                                     int section) override {
    // The title is how the tests find each header, as with By::text("Bags").
    return sections[static_cast<std::size_t>(section)].first;
  }
  // Asked for the starting state of sections; the reload test shows that a section added later
  // takes it too.
  bool shouldCollapseByDefault(CollapsibleTableViewController&) override { return collapsed; }
  void didSelectRowAt(CollapsibleTableViewController&,
                      kit::TableView&,
                      const IndexPath& path) override {
    // Records every selection the table reports, so a test can tell header taps from row taps.
    selected.push_back(path);
  }

  // Two, zero and three rows: five rows when every section is open.
  std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
      {"Tops", {"Shirts", "Knitwear"}},
      {"Shoes", {}},
      {"Bags", {"Totes", "Clutches", "Backpacks"}},
  };
  bool collapsed = true;
  std::vector<IndexPath> selected;
};

class CollapsibleTableViewControllerTest : public support::TestEnvironment {
 protected:
  // The driver is made only after the window is visible; settle lets its pending work run before
  // layoutIfNeeded fixes the row frames the tests read.
  void show() {
    window = std::make_shared<kit::Window>();
    table = std::make_shared<CollapsibleTableViewController>();
    table->setDelegate(categories);
    window->setRootViewController(table);
    window->makeKeyAndVisible();
    driver = std::make_unique<support::ControllerDriver>(window);
    driver->settle();
    window->layoutIfNeeded();
  }
  std::vector<std::string> shownRows() {
    // Lays out first, so the visible rows reflect the latest toggle or reload.
    window->layoutIfNeeded();
    std::vector<std::string> rows;
    for (const auto& path : table->tableView()->indexPathsForVisibleRows())
      rows.push_back(table->tableView()->cellForRow(path)->textLabel()->text());
    return rows;
  }
  std::shared_ptr<kit::CollapsibleTableSectionHeader> header(int section) {
    // Headers are found by the identifier the controller derives from the section index, not by
    // their titles.
    return driver->screen().find<kit::CollapsibleTableSectionHeader>(
        By::identifier(CollapsibleTableViewController::headerIdentifier(section)));
  }

  std::shared_ptr<Categories> categories = std::make_shared<Categories>();
  std::shared_ptr<kit::Window> window;
  std::shared_ptr<CollapsibleTableViewController> table;
  std::unique_ptr<support::ControllerDriver> driver;
};

TEST_F(CollapsibleTableViewControllerTest, TappingAHeaderOpensAndClosesItsSection) {
  show();
  EXPECT_TRUE(shownRows().empty());
  for (int s = 0; s < 3; ++s)
    EXPECT_TRUE(header(s)->isCollapsed());
  EXPECT_TRUE(driver->screen().exists(By::text("Tops")));
  EXPECT_TRUE(driver->screen().exists(By::text("Bags")));

  driver->screen().tap(By::text("Bags"));
  // Bags is section 2, so opening it shows its three rows and marks both its header and the
  // controller's state as open.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"Totes", "Clutches", "Backpacks"}));
  EXPECT_FALSE(header(2)->isCollapsed());
  EXPECT_FALSE(table->isSectionCollapsed(2));
  driver->screen().tap(By::text("Tops"));
  // Tops' two rows come ahead of Bags' three, following section order.
  EXPECT_EQ(shownRows(),
            (std::vector<std::string>{"Shirts", "Knitwear", "Totes", "Clutches", "Backpacks"}));
  // An empty section opens to nothing.
  driver->screen().tap(By::text("Shoes"));
  EXPECT_FALSE(table->isSectionCollapsed(1));
  // Shoes opens but adds nothing, so five rows remain.
  EXPECT_EQ(shownRows().size(), 5u);

  driver->screen().tap(By::text("Tops"));
  // Closing Tops leaves only Bags' rows.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"Totes", "Clutches", "Backpacks"}));
  EXPECT_TRUE(header(0)->isCollapsed());
  EXPECT_TRUE(categories->selected.empty());  // header taps select no row
}

TEST_F(CollapsibleTableViewControllerTest, ATappedRowReachesTheDelegate) {
  categories->collapsed = false;
  show();
  EXPECT_EQ(shownRows().size(), 5u);
  // Row 1 of section 2: section 1 has no rows, so the arguments read row, then section; the
  // delegate must receive that same path.
  driver->tapRow(*table->tableView(), IndexPath::forRow(1, 2));
  EXPECT_EQ(categories->selected, std::vector{IndexPath::forRow(1, 2)});
}

TEST_F(CollapsibleTableViewControllerTest,
       AReloadKeepsEachSectionsStateAndNewSectionsTakeTheDefault) {
  show();
  // Section 0 is opened before the data changes, so the reload must keep it open.
  table->toggleSection(0);
  categories->sections.push_back({"Hats", {"Caps"}});
  categories->sections[0].second.push_back("Vests");
  table->reloadTable();
  // Tops shows its new third row and the closed Bags stays closed; Hats, added as section 3,
  // starts collapsed by default.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"Shirts", "Knitwear", "Vests"}));
  EXPECT_TRUE(table->isSectionCollapsed(3));

  // Without a table among its view's own subviews, a reload does nothing.
  table->tableView()->removeFromSuperview();
  // Once the table view is detached, tableView() returns null, and the reload that follows must
  // return without using it.
  EXPECT_EQ(table->tableView(), nullptr);
  table->reloadTable();
}

}  // namespace
