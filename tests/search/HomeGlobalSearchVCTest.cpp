/*
 * Drives the home search screen with a loopback service. Its local category list, built from the
 * shared factory's women and men trees, narrows as soon as a search is made, and the homeSearch
 * reply then replaces the designers, items, categories and tags. Items preloaded through
 * getItemsByKeyword stand for the empty keyword. The tests check that only the latest reply is
 * shown, that late preloaded items wait for an empty field, the empty and failure lines of the
 * four tabs, the gender shown on category cells, and how dragging the pages moves the tab.
 */
#include "src/search/HomeGlobalSearchVC.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/shop/GenderCategoryCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::LoopbackServer;
using tavlin::HomeGlobalSearchVC;

constexpr char kHomeSearchPath[] = "/apis/homeSearch";

// Builds a success reply of four objects, one each for a designer, an item, a category and a tag,
// named after the keyword: "SH" gives username "SHbrand", item "SH-item", category "SH" and tag
// "#SH".
json homeSearchReply(const std::string& keyword) {
  return {{"status", "success"},
          {"data",
           {{{"designer", {{{"designer_id", "d-" + keyword}, {"username", keyword + "brand"}}}}},
            {{"items", {{{"item_id", keyword + "-item"}}}}},
            {{"categories", {{{"category_id", "c-" + keyword}, {"category_name", keyword}}}}},
            {{"tags", {{{"tag_id", "t-" + keyword}, {"label", "#" + keyword}}}}}}}};
}

// Category names in the order the screen lists them.
std::vector<std::string> homeSearchCategoryNames(const HomeGlobalSearchVC& screen) {
  std::vector<std::string> names;
  for (const auto& category : screen.categories())
    names.push_back(category->name);
  return names;
}

class HomeGlobalSearchVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    auto& factory = tavlin::Factory::shared();
    // Replaces both trees: women get Skirts, shorts and Dresses, and men get Shirts and Boots,
    // five subcategories in all, one of them lower case.
    for (auto* tree : {&factory.womenCategory, &factory.menCategory}) {
      const bool women = tree == &factory.womenCategory;
      *tree = std::make_shared<tavlin::GenderItemCategory>(women ? "Women" : "Men");
      for (const char* name : women ? std::vector<const char*>{"Skirts", "shorts", "Dresses"}
                                    : std::vector<const char*>{"Shirts", "Boots"}) {
        auto sub = std::make_shared<tavlin::GenderItemSubCategory>(name);
        sub->name = name;
        (*tree)->subcategoies.push_back(sub);
      }
    }
    // One cached designer, d1, shown when the field is empty.
    factory.allDesignersDidLoad({tavlin::Designer::make("d1", "orre")});
    // The preload request returns one item, "preloaded".
    server().reply("/apis/getItemsByKeyword",
                   json{{"status", "success"}, {"data", {{{"item_id", "preloaded"}}}}});
  }
  // held is the number of replies still held back that the wait should not count on.
  void homeSearchLetRepliesIn(std::size_t held = 0) {
    waitForReplies(held);
    settle();
  }
};

TEST_F(HomeGlobalSearchVCTest, CategoriesNarrowAtOnceAndOnlyTheLatestReplyIsShown) {
  // The opening search's reply is held and never released in this test.
  HeldReply first(json{{"status", "failure"}});
  server().reply(kHomeSearchPath, first.handler());
  auto screen = push(std::make_shared<HomeGlobalSearchVC>());
  // Sorted by plain comparison: capitals first.
  EXPECT_EQ(homeSearchCategoryNames(*screen),
            (std::vector<std::string>{"Boots", "Dresses", "Shirts", "Skirts", "shorts"}));
  // The preloaded item comes from the items path, not from the held search.
  waitFor([&] { return screen->clothItems().size() == 1; });
  EXPECT_EQ(screen->preloadedClothItems().size(), 1u);

  // The older search's reply is held; a newer one is answered at once.
  HeldReply older(homeSearchReply("sk"));
  auto olderHandler = older.handler();
  // Only the "sk" request waits; other keywords are answered at once.
  server().reply(kHomeSearchPath, [olderHandler](const LoopbackServer::Request& request) {
    const std::string keyword = request.json().value("keyword", "");
    if (keyword == "sk")
      return olderHandler(request);
    return LoopbackServer::Reply::json(homeSearchReply(keyword));
  });
  screen->searchTextfield()->setText("sk");
  screen->search();
  // The blanks are trimmed, so the service is asked for "SH".
  screen->searchTextfield()->setText(" SH ");
  kit::Button button;
  screen->searchButtonTapped(button);
  // The local filter applies before any reply and ignores case: "SH" keeps Shirts and shorts but
  // not Skirts.
  EXPECT_EQ(homeSearchCategoryNames(*screen), (std::vector<std::string>{"Shirts", "shorts"}));
  // One tag means the "SH" reply has arrived.
  waitFor([&] { return screen->tags().size() == 1; });
  // The reply's single category replaces the local list.
  EXPECT_EQ(homeSearchCategoryNames(*screen), (std::vector<std::string>{"SH"}));
  EXPECT_EQ(screen->clothItems().front()->id, "SH-item");
  // The older "sk" reply now arrives after the newer one and must not replace it.
  older.release();
  homeSearchLetRepliesIn(1);  // the first search's reply is still held
  EXPECT_EQ(screen->clothItems().front()->id, "SH-item");
  EXPECT_EQ(screen->designers().front()->username, "SHbrand");

  // Clearing the field brings the local lists back at once and still asks the service.
  server().reply(kHomeSearchPath, json{{"status", "failure"}});
  screen->searchTextfield()->setText("");
  screen->searchButtonTapped(button);
  // The empty field restores the cached designer, the preloaded item and all five categories
  // before the failed reply comes.
  EXPECT_EQ(screen->designers().front()->id, "d1");
  EXPECT_EQ(screen->clothItems().front()->id, "preloaded");
  EXPECT_EQ(screen->categories().size(), 5u);
  // Five requests: the opening search, the preload, "sk", "SH" and the empty one.
  waitFor([&] { return server().requestCount() >= 5; });
}

TEST_F(HomeGlobalSearchVCTest, LatePreloadedItemsWaitForTheEmptyKeyword) {
  using support::By;
  // The preload is held so that it arrives after a search has already filled the items.
  HeldReply preload(json{{"status", "success"}, {"data", {{{"item_id", "preloaded"}}}}});
  server().reply("/apis/getItemsByKeyword", preload.handler());
  // Each search is answered at once, with results named after its keyword.
  server().reply(kHomeSearchPath, [](const LoopbackServer::Request& request) {
    return LoopbackServer::Reply::json(homeSearchReply(request.json().value("keyword", "")));
  });
  auto screen = push(std::make_shared<HomeGlobalSearchVC>());
  const auto searchButton = By::identifier(std::string(HomeGlobalSearchVC::kPrefix) + ".searchButton");
  this->screen().type(By::identifier(HomeGlobalSearchVC::kSearchFieldIdentifier), "coat");
  this->screen().tap(searchButton);
  waitFor([&] {
    return !screen->clothItems().empty() && screen->clothItems().front()->id == "coat-item";
  });

  preload.release();
  // Once the preload arrives it is kept aside, and the coat results stay on screen.
  waitFor([&] { return screen->preloadedClothItems().size() == 1; });
  ASSERT_EQ(screen->clothItems().size(), 1u);
  EXPECT_EQ(screen->clothItems().front()->id, "coat-item");

  screen->searchTextfield()->setText("");
  // With the field empty, the preloaded item replaces the results at once.
  this->screen().tap(searchButton);
  ASSERT_EQ(screen->clothItems().size(), 1u);
  EXPECT_EQ(screen->clothItems().front()->id, "preloaded");
}

TEST_F(HomeGlobalSearchVCTest, EveryTabEmptyAfterAReplySaysSoInOneLine) {
  using support::By;
  // Empty data for the opening search.
  server().reply(kHomeSearchPath, json{{"status", "success"}, {"data", json::array()}});
  auto search = push(std::make_shared<HomeGlobalSearchVC>());
  // The opening search and the preload request.
  ASSERT_TRUE(server().waitForRequests(2));
  homeSearchLetRepliesIn();

  // Each reply, by which of items, designers, categories and tags it holds.
  struct Case {
    const char* what;
    json data;
    // In the order items, designers, categories, tags: the same order as the empty lines' pages.
    std::array<bool, 4> filled;
  };
  const json designer = {{"designer", {{{"designer_id", "d-9"}, {"username", "atelier"}}}}};
  const json item = {{"items", {{{"item_id", "i-9"}}}}};
  const json category = {{"categories", {{{"category_id", "c-9"}, {"category_name", "Coats"}}}}};
  const json tag = {{"tags", {{{"tag_id", "t-9"}, {"label", "#coat"}}}}};
  const Case cases[] = {
      {"only items", json::array({item}), {true, false, false, false}},
      {"only designers", json::array({designer}), {false, true, false, false}},
      {"only categories and tags", json::array({category, tag}), {false, false, true, true}},
      {"everything", json::array({designer, item, category, tag}), {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply(kHomeSearchPath, json{{"status", "success"}, {"data", c.data}});
    // The field is cleared at the end of each case, so typing starts from empty.
    screen().type(By::identifier(HomeGlobalSearchVC::kSearchFieldIdentifier), "coat");
    const auto before = server().requestCount();
    screen().tap(By::identifier(std::string(HomeGlobalSearchVC::kPrefix) + ".searchButton"));
    ASSERT_TRUE(server().waitForRequests(before + 1));
    homeSearchLetRepliesIn();
    for (std::size_t page = 0; page < 4; ++page) {
      SCOPED_TRACE(HomeGlobalSearchVC::kEmptyTexts[page]);
      // A tab shows its empty line exactly when the reply left it empty.
      EXPECT_EQ(screen().exists(By::text(HomeGlobalSearchVC::kEmptyTexts[page])), !c.filled[page]);
    }
    EXPECT_FALSE(screen().exists(By::text(HomeGlobalSearchVC::kSearchFailedText)));
    search->searchTextfield()->setText("");
  }

  // A search that could not be made says so where it leaves a tab empty.
  server().reply(kHomeSearchPath, LoopbackServer::Reply::drop());
  screen().type(By::identifier(HomeGlobalSearchVC::kSearchFieldIdentifier), "zzz");
  screen().tap(By::identifier(std::string(HomeGlobalSearchVC::kPrefix) + ".searchButton"));
  waitFor([&] { return screen().exists(By::text(HomeGlobalSearchVC::kSearchFailedText)); });
  // The tags tab shows the failure line instead of its empty line.
  EXPECT_FALSE(screen().exists(By::text(HomeGlobalSearchVC::kEmptyTexts[3])));
}

TEST_F(HomeGlobalSearchVCTest, CategoriesOfBothTreesSayWhoseTheyAreAndThePlaceholderFits) {
  // Both trees have shoes and outerwear.
  auto& factory = tavlin::Factory::shared();
  for (auto* tree : {&factory.womenCategory, &factory.menCategory}) {
    // Ids carry the tree's prefix, so both trees hold Shoes and Outerwear under different ids.
    const std::string prefix = tree == &factory.womenCategory ? "w-" : "m-";
    *tree = std::make_shared<tavlin::GenderItemCategory>(prefix);
    for (const char* name : {"Shoes", "Outerwear"}) {
      auto sub = std::make_shared<tavlin::GenderItemSubCategory>(prefix + name);
      sub->name = name;
      (*tree)->subcategoies.push_back(sub);
    }
  }
  // The reply names the men's shoes only, without a gender.
  server().reply(
      kHomeSearchPath,
      json{{"status", "success"},
           {"data",
            {{{"categories", {{{"category_id", "m-Shoes"}, {"category_name", "Shoes"}}}}}}}});
  auto screen = push(std::make_shared<HomeGlobalSearchVC>());
  auto& table = *screen->categoryTableView();
  // Reads each row's name and gender; a cell of any other kind reads as <plain>.
  auto rows = [&] {
    std::vector<std::string> shown;
    for (int row = 0; row < screen->numberOfRowsInSection(table, 0); ++row) {
      auto cell = std::dynamic_pointer_cast<tavlin::GenderCategoryCell>(
          screen->cellForRowAt(table, {0, row}));
      shown.push_back(cell ? cell->nameLabel()->text() + " " + cell->genderLabel()->text()
                           : "<plain>");
    }
    return shown;
  };
  // Sorted by name, and for a shared name the women's row comes first.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Outerwear WOMEN", "Outerwear MEN", "Shoes WOMEN",
                                              "Shoes MEN"}));
  waitFor([&] { return screen->categories().size() == 1; });
  // The reply's id, m-Shoes, places its category in the men's tree.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Shoes MEN"}));

  // The placeholder is read whole in the field.
  const auto& field = *screen->searchTextfield();
  // Measures the placeholder in the field's font with room to spare, so only its own width counts.
  kit::Label measure;
  measure.setFont(field.font());
  measure.setText(field.placeholder());
  EXPECT_LE(measure.sizeThatFits({1000, 1000}).width, field.frame().width());
}

TEST_F(HomeGlobalSearchVCTest, AHalfWayDragMovesTheUnderlineOnlyAndAZeroWidthChangesNothing) {
  server().reply(kHomeSearchPath, json{{"status", "failure"}});
  auto screen = push(std::make_shared<HomeGlobalSearchVC>());
  auto& pages = *screen->pageScrollView();
  const double w = pages.frame().width();
  // Half a page in, the tab stays on items.
  pages.setContentOffset({w * 0.5, 0}, false);
  EXPECT_EQ(screen->tabBarIndex(), HomeGlobalSearchVC::itemsPage);
  pages.setContentOffset({w * 2, 0}, false);
  // Two pages in lands on the categories tab.
  EXPECT_EQ(screen->tabBarIndex(), HomeGlobalSearchVC::categoriesPage);
  screen->tabBarButtonTapped(*screen->tabBarButtons()[2]);
  // Tapping the third button scrolls to that same offset.
  EXPECT_DOUBLE_EQ(pages.contentOffset().x, w * 2);
  // A zero-width page view: offset 0 is the first page, yet the tab stays on categories.
  pages.setFrame({0, pages.frame().minY(), 0, 0});
  pages.setContentOffset({0, 0}, false);
  EXPECT_EQ(screen->tabBarIndex(), HomeGlobalSearchVC::categoriesPage);
}

}  // namespace
