/*
 * Tests for DesignerListVC, built either from a CountryDesignerItem, a fixed list titled with the
 * country, or from a men or women DesignerListType fed by Factory::shared() load callbacks.
 * shownUsernames reads every row through the screen's own data source calls, and typeKeyword
 * drives the search field. The tests check order, cached lists, the loading spinner, which list's
 * load ends it, and the filter: prefixes of the username or full name, ignoring case beyond ASCII
 * and leading Unicode blanks, with the match scrolled into view.
 */
#include "src/shop/DesignerListVC.hpp"

#include <memory>
#include <string>
#include <vector>

#include "src/model/Factory.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::Designer;
using tavlin::DesignerListVC;
using tavlin::DesignerTableCell;
using tavlin::Factory;
using ListType = tavlin::DesignerListType;

// Builds a designer whose full name may be absent, so some rows can be matched by username only.
std::shared_ptr<Designer> designerListEntry(const std::string& id,
                                            const std::string& username,
                                            std::optional<std::string> fullName) {
  auto designer = Designer::make(id, username);
  designer->fullName = std::move(fullName);
  return designer;
}

class DesignerListVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The table is laid out first, then asked for its row count and each cell directly, so rows off
  // screen count too. A cell that is not a DesignerTableCell reads as "<plain>".
  std::vector<std::string> shownUsernames(DesignerListVC& screen) {
    std::vector<std::string> names;
    auto& table = *screen.designersTableView();
    table.layoutIfNeeded();
    const int rows = screen.numberOfRowsInSection(table, 0);
    for (int row = 0; row < rows; ++row) {
      auto cell =
          std::dynamic_pointer_cast<DesignerTableCell>(screen.cellForRowAt(table, {0, row}));
      names.push_back(cell ? cell->usernameLabel()->text() : "<plain>");
    }
    return names;
  }
  // The field's text is set and editingChanged is sent explicitly, so the screen's change handler
  // runs as it would for typing.
  void typeKeyword(DesignerListVC& screen, const std::string& text) {
    screen.designerSearchTextField()->setText(text);
    screen.designerSearchTextField()->sendActions(kit::ControlEvent::editingChanged);
  }
};

// The rows keep the given order, zeta before alpha, with no sorting. A country list has no list
// type and no spinner, and a later women's load neither changes its two rows nor sends a request.
TEST_F(DesignerListVCTest, ACountryListShowsItsDesignersInOrderAndObservesNoLoads) {
  auto country = std::make_shared<tavlin::CountryDesignerItem>("Portugal");
  country->designerList = {designerListEntry("d2", "zeta", "Zeta"),
                           designerListEntry("d1", "alpha", std::nullopt)};
  auto screen = push(std::make_shared<DesignerListVC>(country));

  EXPECT_EQ(screen->titleLabel()->text(), "Portugal");
  EXPECT_EQ(shownUsernames(*screen), (std::vector<std::string>{"@zeta", "@alpha"}));
  EXPECT_FALSE(screen->loadingIndicatorView()->isAnimating());
  EXPECT_FALSE(screen->designerListType().has_value());

  Factory::shared().womenDesignersDidLoad({designerListEntry("d9", "other", std::nullopt)});
  settle();
  EXPECT_EQ(shownUsernames(*screen).size(), 2u);
  EXPECT_EQ(server().requestCount(), 0u);
}

// The factory already holds the women's list, so the screen shows it under kBrandTitle at once,
// with no spinner and no request.
TEST_F(DesignerListVCTest, ACachedListShowsAtOnceWithoutARequest) {
  Factory::shared().womenDesignersDidLoad({designerListEntry("d1", "amber", "Amber")});
  auto screen = push(std::make_shared<DesignerListVC>(ListType::women));

  EXPECT_EQ(screen->titleLabel()->text(), DesignerListVC::kBrandTitle);
  EXPECT_EQ(shownUsernames(*screen), (std::vector<std::string>{"@amber"}));
  EXPECT_FALSE(screen->loadingIndicatorView()->isAnimating());
  EXPECT_EQ(server().requestCount(), 0u);
}

// An empty men's list spins and asks for designer_type "Men". The spinner stops only when the
// men's list loads; the women's load leaves it spinning and the rows empty.
TEST_F(DesignerListVCTest, AnEmptyMenListSpinsUntilItsOwnListHasLoaded) {
  server().reply("/apis/getDesignersList", json{{"status", "success"}, {"data", json::array()}});
  auto screen = push(std::make_shared<DesignerListVC>(ListType::men));
  EXPECT_TRUE(screen->loadingIndicatorView()->isAnimating());
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_EQ(server().requests().front().json()["designer_type"], "Men");

  // Another list's arrival changes nothing here.
  Factory::shared().womenDesignersDidLoad({designerListEntry("d5", "wanda", std::nullopt)});
  EXPECT_TRUE(screen->loadingIndicatorView()->isAnimating());
  EXPECT_TRUE(shownUsernames(*screen).empty());

  Factory::shared().menDesignersDidLoad({designerListEntry("d6", "milo", std::nullopt)});
  EXPECT_FALSE(screen->loadingIndicatorView()->isAnimating());
  EXPECT_EQ(shownUsernames(*screen), (std::vector<std::string>{"@milo"}));
}

// "  STONE" loses its leading blanks and its case. It matches marble through the full name "Stone
// Works" and stoneage through the username, but not xstone, which holds "stone" only in the
// middle. "mar" matches marble by username and linen by "Marbled Linen".
TEST_F(DesignerListVCTest, TheFilterMatchesPrefixesOfUserOrFullNameAndClears) {
  auto country = std::make_shared<tavlin::CountryDesignerItem>("Italy");
  country->designerList = {designerListEntry("d1", "marble", "Stone Works"),
                           designerListEntry("d2", "stoneage", std::nullopt),
                           designerListEntry("d3", "linen", "Marbled Linen"),
                           designerListEntry("d4", "xstone", std::nullopt)};
  auto screen = push(std::make_shared<DesignerListVC>(country));

  typeKeyword(*screen, "  STONE");
  EXPECT_TRUE(screen->isSearchingDesigner());
  EXPECT_EQ(shownUsernames(*screen), (std::vector<std::string>{"@marble", "@stoneage"}));

  typeKeyword(*screen, "mar");
  EXPECT_EQ(shownUsernames(*screen), (std::vector<std::string>{"@marble", "@linen"}));

  // A keyword of blanks alone ends the search and shows all four designers again.
  typeKeyword(*screen, "   ");
  EXPECT_FALSE(screen->isSearchingDesigner());
  EXPECT_EQ(shownUsernames(*screen).size(), 4u);
}

// Filtering a list scrolled far down shows the match at once, not blank space with the match
// above the view.
TEST_F(DesignerListVCTest, AFilterTypedFarDownTheListShowsItsMatch) {
  // 40 designers: row 3 is "hanne" and every other row is "studio" plus 90 - 2i (studio90 down to
  // studio12), so "h" matches only hanne.
  auto country = std::make_shared<tavlin::CountryDesignerItem>("Denmark");
  for (int i = 0; i < 40; ++i) {
    const std::string name = i == 3 ? "hanne" : "studio" + std::to_string(90 - 2 * i);
    country->designerList.push_back(designerListEntry("d-" + std::to_string(500 + i), name,
                                                      std::nullopt));
  }
  auto screen = push(std::make_shared<DesignerListVC>(country));
  auto& table = *screen->designersTableView();
  // The local `screen` here is the DesignerListVC, so the fixture's driver is reached through
  // this->. Thirty notches of the wheel scroll past 1000 points.
  this->screen().wheel(table, kit::Point{0, 30});
  ASSERT_GT(table.contentOffset().y, 1000);

  this->screen().type(*screen->designerSearchTextField(), "h");
  settle();
  table.layoutIfNeeded();
  const auto cells = table.visibleCells();
  // Exactly one visible cell means the table moved back up to show the only match.
  ASSERT_EQ(cells.size(), 1u) << "the match is in view";
  const auto cell = std::dynamic_pointer_cast<DesignerTableCell>(cells.front());
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->usernameLabel()->text(), "@hanne");
  EXPECT_TRUE(table.bounds().contains(cell->frame())) << "within what the list shows";
}

// Letter case is matched beyond ASCII and any Unicode blank before the keyword is ignored, as a
// person types them.
TEST_F(DesignerListVCTest, TheFilterIgnoresCaseAndLeadingBlanksBeyondAscii) {
  // "el" matches only elan, so É is not treated as E. "él" and "ÉLO" still reach "Élodie" by case
  // alone, and "ør" and "ØR" reach ørsted. U+3000 and U+00A0 before a keyword are dropped, and a
  // keyword of only those blanks shows all three designers.
  auto country = std::make_shared<tavlin::CountryDesignerItem>("Nordics");
  country->designerList = {designerListEntry("d1", "atelier_m", "Élodie Marchand"),
                           designerListEntry("d2", "ørsted", std::nullopt),
                           designerListEntry("d3", "elan", "Elan Studio")};
  auto screen = push(std::make_shared<DesignerListVC>(country));
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"él", {"@atelier_m"}},    {"ÉLO", {"@atelier_m"}},
      {"ør", {"@ørsted"}},       {"ØR", {"@ørsted"}},
      {"\u3000ør", {"@ørsted"}}, {"\u00A0\u00A0él", {"@atelier_m"}},
      {"el", {"@elan"}},         {"\u3000\u00A0", {"@atelier_m", "@ørsted", "@elan"}},
  };
  auto& field = *screen->designerSearchTextField();
  for (const auto& [keyword, expected] : cases) {
    // The field is cleared before each keyword, so the cases do not add up.
    field.setText("");
    this->screen().type(field, keyword);
    EXPECT_EQ(shownUsernames(*screen), expected) << "keyword: " << keyword;
  }
}

}  // namespace
