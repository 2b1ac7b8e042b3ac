/*
 * Tests CompleteSearchVC, a screen whose single search path fills brands, categories, collections,
 * items and tags. completeSearchReply builds reply bodies, server().reply registers them, and
 * completeSearchRequests reads the sent bodies back, so each test can check both the screen's
 * state and the keyword and offsets it asked for. completeSearchShown pushes the screen and waits
 * out its first search. completeSearchViewMore calls the "View more..." action with a button
 * carrying only a tag. HeldReply keeps a reply back until release, which lets tests act while a
 * request is pending. Factory::shared data is set before pushing, because the tests expect the
 * screen to show it on opening.
 */
#include "src/search/CompleteSearchVC.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"
#include "src/search/SearchScreens.hpp"
#include "src/shell/Screens.hpp"
#include "src/shop/CollectionsCell.hpp"
#include "src/shop/GenderCategoryCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::LoopbackServer;
using tavlin::CompleteSearchVC;

// Every search request, first page or "View more...", uses this one path; completeSearchRequests
// filters the server log by it.
constexpr char kCompleteSearchPath[] = "/apis/search";

// A reply with `items` items and `collections` collections, named after `keyword` and numbered
// from `first`, and the next offsets the service hands back.
json completeSearchReply(const std::string& keyword,
                         int first,
                         int items,
                         int collections,
                         std::int64_t itemOffset,
                         std::int64_t collectionOffset) {
  // Items and collections are both numbered from first, so a later page continues the ids: first
  // 10 with 5 items gives "-item10" to "-item14".
  json itemList = json::array(), collectionList = json::array();
  for (int i = first; i < first + items; ++i)
    itemList.push_back({{"item_id", keyword + "-item" + std::to_string(i)}, {"title", "Orre"}});
  for (int i = first; i < first + collections; ++i)
    collectionList.push_back({{"designer_collection_id", keyword + "-col" + std::to_string(i)},
                              {"designer_collection_title", "Spring " + std::to_string(i)}});
  // data is an array of one-key objects in this order: designer, items, collections, categories,
  // tags. A test that edits collections therefore indexes data[2].
  return {{"status", "success"},
          {"item_offset", itemOffset},
          {"collection_offset", collectionOffset},
          {"data",
           {{{"designer", {{{"designer_id", "d-" + keyword}, {"username", keyword + "brand"}}}}},
            {{"items", itemList}},
            {{"collections", collectionList}},
            {{"categories", {{{"category_id", "c-" + keyword}, {"category_name", keyword}}}}},
            {{"tags", {{{"tag_id", "t-" + keyword}, {"label", "#" + keyword}}}}}}}};
}

// Subcategory ids take the form gender-dash-name, such as "m-Shoes", which is the same form the
// gender test's reply uses as a category_id.
std::shared_ptr<tavlin::GenderItemCategory> completeSearchTree(
    const std::string& gender,
    const std::vector<std::string>& names) {
  auto tree = std::make_shared<tavlin::GenderItemCategory>(gender);
  for (const auto& name : names) {
    auto sub = std::make_shared<tavlin::GenderItemSubCategory>(gender + "-" + name);
    sub->name = name;
    tree->subcategoies.push_back(sub);
  }
  return tree;
}

class CompleteSearchVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The item collection screen opens through the register of screens.
    tavlin::registerDiscoveryScreens();
  }
  // Returns the decoded bodies of search requests only, in send order, so tests can compare
  // keyword and offset fields exactly.
  std::vector<json> completeSearchRequests() {
    std::vector<json> sent;
    for (const auto& request : server().requests())
      if (request.path == kCompleteSearchPath)
        sent.push_back(request.json());
    return sent;
  }
  // The reply is registered before pushing, because the screen searches as soon as it opens. The
  // wait needs both a designer and exactly one request, so the first reply has landed and no
  // second search has started.
  std::shared_ptr<CompleteSearchVC> completeSearchShown(const json& firstReply) {
    server().reply(kCompleteSearchPath, firstReply);
    auto screen = push(std::make_shared<CompleteSearchVC>());
    waitFor([&] { return !screen->designers().empty() && completeSearchRequests().size() == 1; });
    settle();
    return screen;
  }
  // Taps "View more..." under the items (tag 4) or the collections (tag 3) and waits for the
  // request to be answered.
  void completeSearchViewMore(CompleteSearchVC& screen, int tag, const json& reply) {
    server().reply(kCompleteSearchPath, reply);
    const auto before = completeSearchRequests().size();
    // A standalone button is enough: the action tells the two "View more..." buttons apart by tag
    // alone.
    kit::Button button;
    button.setTag(tag);
    screen.viewMoreItemsAction(button);
    // Waits for the request and then its reply, so the screen's state can be read straight after.
    waitFor([&] { return completeSearchRequests().size() == before + 1; });
    completeSearchLetRepliesIn();
  }
  void completeSearchLetRepliesIn() {
    waitForReplies();
    settle();
  }
  double completeSearchRowHeight(CompleteSearchVC& screen, int section) {
    // Row 0 of the section; -1 stands in for a missing height, so any comparison with it fails.
    return screen.heightForRowAt(*screen.mainTableView(), {section, 0}).value_or(-1);
  }
};

// Each search screen and the navigation stack showing it must be portrait only. Going back after
// each push leaves one search screen on the stack at a time.
TEST_F(CompleteSearchVCTest, EverySearchScreenIsPortraitOnlyAsIsTheStackThatShowsIt) {
  const std::shared_ptr<kit::ViewController> searches[] = {
      std::make_shared<CompleteSearchVC>(), std::make_shared<tavlin::GlobalSearchVC>(),
      std::make_shared<tavlin::HomeGlobalSearchVC>()};
  for (const auto& search : searches) {
    SCOPED_TRACE(typeid(*search).name());
    push(search);
    EXPECT_EQ(driver().visibleNavigationController()->supportedInterfaceOrientations(),
              kit::InterfaceOrientationMask::portrait);
    EXPECT_EQ(search->preferredInterfaceOrientationForPresentation(),
              kit::InterfaceOrientation::portrait);
    driver().goBack();
    settle();
  }
}

// Each placeholder, measured in the field's own font with ample room, must fit within the field's
// width, so it is never cut off.
TEST_F(CompleteSearchVCTest, EverySearchScreensPlaceholderIsReadWhole) {
  const auto complete = std::make_shared<CompleteSearchVC>();
  const auto global = std::make_shared<tavlin::GlobalSearchVC>();
  const auto home = std::make_shared<tavlin::HomeGlobalSearchVC>();
  const std::vector<std::pair<std::shared_ptr<kit::ViewController>,
                              std::function<std::shared_ptr<kit::TextField>()>>>
      searches = {{complete, [&] { return complete->searchTextfield(); }},
                  {global, [&] { return global->searchTextfield(); }},
                  {home, [&] { return home->searchTextfield(); }}};
  for (const auto& [search, fieldOf] : searches) {
    push(search);
    // Read after push, so the frame comes from the screen as shown.
    const auto& field = *fieldOf();
    SCOPED_TRACE(field.placeholder());
    kit::Label measure;
    measure.setFont(field.font());
    measure.setText(field.placeholder());
    EXPECT_LE(measure.sizeThatFits({1000, 1000}).width, field.frame().width());
    // Read at the size of the bars' other texts, not shrunk to a whisper.
    EXPECT_GE(field.font().size, 13);
    driver().goBack();
    settle();
  }
}

// Brands cached in Factory show at once while the first search, for the empty keyword, is held
// unanswered.
TEST_F(CompleteSearchVCTest, OpeningSearchesTheEmptyKeywordAndShowsTheCachedBrandsMeanwhile) {
  tavlin::Factory::shared().allDesignersDidLoad(
      {tavlin::Designer::make("d1", "orre"), tavlin::Designer::make("d2", "lune")});
  HeldReply held(completeSearchReply("", 0, 2, 0, 16, 0));
  server().reply(kCompleteSearchPath, held.handler());
  auto screen = push(std::make_shared<CompleteSearchVC>());
  ASSERT_TRUE(server().waitForRequests(1));
  // The first request carries only the keyword, with no offsets.
  EXPECT_EQ(completeSearchRequests(), (std::vector<json>{{{"keyword", ""}}}));
  EXPECT_EQ(screen->designers().size(), 2u);

  // Before the first reply both grid rows show only their "View more...", under no header.
  auto& table = *screen->mainTableView();
  // Before any reply, each grid section is one 50-point row holding only "View more..." with a
  // zero header; the brands header is already 24.
  EXPECT_EQ(screen->numberOfSections(table), 5);
  for (int section : {CompleteSearchVC::collectionsSection, CompleteSearchVC::itemsSection}) {
    EXPECT_EQ(screen->numberOfRowsInSection(table, section), 1);
    EXPECT_DOUBLE_EQ(completeSearchRowHeight(*screen, section), 50);
    EXPECT_DOUBLE_EQ(screen->heightForHeaderInSection(table, section).value_or(-1), 0);
  }
  EXPECT_DOUBLE_EQ(
      screen->heightForHeaderInSection(table, CompleteSearchVC::brandsSection).value_or(-1), 24);
  held.release();
  // After release, the reply's single designer replaces the two cached brands.
  waitFor([&] { return screen->designers().size() == 1; });
  EXPECT_EQ(screen->clothItems().size(), 2u);
}

TEST_F(CompleteSearchVCTest, ViewMoreShowsUnderAnEvenCountOfItemsUntilAPageComesBackEmpty) {
  auto screen = completeSearchShown(completeSearchReply("", 0, 10, 0, 10, 0));
  // Half of the 375-point width less 12: (375 - 12) * 0.5 = 181.5.
  const double w = (375.0 - 12) * 0.5;
  // One row of the item grid: (181.5 + 5) * 1.15 + 68 = 282.475. Ten items fill 5 rows, and the
  // "View more..." row adds 50.
  const double itemRow = (w + 5) * 1.15 + 68;
  ASSERT_EQ(screen->clothItems().size(), 10u);
  EXPECT_FALSE(screen->hideItemsViewMore());
  EXPECT_DOUBLE_EQ(completeSearchRowHeight(*screen, CompleteSearchVC::itemsSection),
                   itemRow * 5 + 50);
  EXPECT_DOUBLE_EQ(
      screen->heightForHeaderInSection(*screen->mainTableView(), CompleteSearchVC::itemsSection)
          .value_or(-1),
      24);

  // Each page after a fresh search of ten items.
  struct Step {
    int items;
    std::size_t total;
    bool viewMoreHidden;
    double rows;
  };
  // 5 more items give 15, which takes 8 rows with "View more..." hidden. 6 more give 16, also 8
  // rows, with it still shown. An empty page leaves 10 items in 5 rows with it hidden.
  const Step steps[] = {{5, 15, true, 8}, {6, 16, false, 8}, {0, 10, true, 5}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.items);
    // A fresh search resets the list to ten items before each step, so the steps do not add up.
    server().reply(kCompleteSearchPath, completeSearchReply("", 0, 10, 0, 10, 0));
    screen->freshSearch();
    waitFor([&] { return screen->clothItems().size() == 10; });
    completeSearchViewMore(*screen, CompleteSearchVC::kViewMoreItemsTag,
                           completeSearchReply("", 10, step.items, 0, 10 + step.items, 0));
    // Offsets are sent as strings, and 10 is the item_offset the first reply handed back.
    EXPECT_EQ(completeSearchRequests().back(), (json{{"keyword", ""}, {"item_offset", "10"}}));
    EXPECT_EQ(screen->clothItems().size(), step.total);
    EXPECT_EQ(screen->hideItemsViewMore(), step.viewMoreHidden);
    EXPECT_DOUBLE_EQ(completeSearchRowHeight(*screen, CompleteSearchVC::itemsSection),
                     itemRow * step.rows + (step.viewMoreHidden ? 0 : 50));
  }
}

TEST_F(CompleteSearchVCTest, ViewMoreUnderTheCollectionsDropsTheFirstPageOfItemsThatComesWithIt) {
  // The first reply has 20 items and 4 collections. The next page also carries items from offset
  // 0, and those must not be appended.
  auto screen = completeSearchShown(completeSearchReply("", 0, 20, 4, 20, 4));
  EXPECT_FALSE(screen->hideCollectionsViewMore());
  completeSearchViewMore(*screen, CompleteSearchVC::kViewMoreCollectionsTag,
                         completeSearchReply("", 0, 20, 3, 20, 7));
  EXPECT_EQ(completeSearchRequests().back(), (json{{"keyword", ""}, {"collection_offset", "4"}}));
  EXPECT_EQ(screen->clothItems().size(), 20u);
  EXPECT_EQ(screen->collections().size(), 7u);
  EXPECT_TRUE(screen->hideCollectionsViewMore());
  // Both offsets come from the replies: collections move to 7, while items stay at 20 from the
  // first reply.
  EXPECT_EQ(screen->collectionsOffset(), 7);
  EXPECT_EQ(screen->itemsOffset(), 20);
}

TEST_F(CompleteSearchVCTest, AFreshSearchDropsAViewMorePageOfTheOldKeyword) {
  auto screen = completeSearchShown(completeSearchReply("", 0, 10, 2, 10, 2));
  HeldReply stale(completeSearchReply("", 10, 10, 2, 20, 4));
  auto staleHandler = stale.handler();
  // Empty-keyword requests, that is the pending "View more...", go to the held stale page. Any
  // other keyword is answered at once with four items and two collections.
  server().reply(kCompleteSearchPath, [staleHandler](const LoopbackServer::Request& request) {
    const std::string keyword = request.json().value("keyword", "");
    if (keyword.empty())
      return staleHandler(request);
    return LoopbackServer::Reply::json(completeSearchReply(keyword, 0, 4, 2, 4, 2));
  });
  kit::Button viewMore;
  viewMore.setTag(CompleteSearchVC::kViewMoreItemsTag);
  screen->viewMoreItemsAction(viewMore);
  ASSERT_TRUE(server().waitForRequests(2));

  // Surrounding space and newline are trimmed, so the request's keyword is "linen".
  screen->searchTextfield()->setText(" linen\n");
  screen->searchButtonTapped(viewMore);
  // A fresh search resets the offset and clears the items at once, before its reply arrives.
  EXPECT_EQ(screen->itemsOffset(), 0);
  EXPECT_TRUE(screen->clothItems().empty());
  waitFor([&] { return screen->clothItems().size() == 4; });
  EXPECT_EQ(completeSearchRequests().back(), (json{{"keyword", "linen"}}));

  // The old keyword's page arrives last and must change nothing: items stay at four linen ids,
  // with the offset at 4.
  stale.release();
  completeSearchLetRepliesIn();
  EXPECT_EQ(screen->clothItems().size(), 4u);
  EXPECT_EQ(screen->clothItems().front()->id, "linen-item0");
  EXPECT_EQ(screen->itemsOffset(), 4);
  EXPECT_EQ(screen->collections().size(), 2u);
  EXPECT_EQ(screen->designers().front()->username, "linenbrand");
}

TEST_F(CompleteSearchVCTest, ViewMoreAsksForTheNextPageOfTheKeywordShownNotTheOneTypedSince) {
  // The service answers each keyword with its own items, numbered from the offset asked for.
  server().reply(kCompleteSearchPath, [](const LoopbackServer::Request& request) {
    const json body = request.json();
    const std::string keyword = body.value("keyword", "");
    const int from = std::stoi(body.value("item_offset", "0"));
    return LoopbackServer::Reply::json(completeSearchReply(keyword, from, 10, 0, from + 10, 0));
  });
  auto screen = push(std::make_shared<CompleteSearchVC>());
  waitFor([&] { return screen->clothItems().size() == 10; });
  auto& field = *screen->searchTextfield();
  // Typing and pressing return runs a search for "linen", replacing the empty-keyword results.
  this->screen().type(field, "linen");
  this->screen().pressReturn(field);
  waitFor([&] {
    return !screen->clothItems().empty() && screen->clothItems().front()->id == "linen-item0";
  });

  // The person types another word but does not search for it, then asks for more of what shows.
  this->screen().type(field, " wool");
  ASSERT_EQ(field.text(), "linen wool");
  const auto before = completeSearchRequests().size();
  kit::Button viewMore;
  viewMore.setTag(CompleteSearchVC::kViewMoreItemsTag);
  screen->viewMoreItemsAction(viewMore);
  waitFor([&] { return completeSearchRequests().size() == before + 1; });
  completeSearchLetRepliesIn();
  // The request keeps the searched keyword "linen" and the next offset, 10. Items reach 10 + 10 =
  // 20, ending at "linen-item19", and the typed text is left untouched.
  EXPECT_EQ(completeSearchRequests().back(), (json{{"keyword", "linen"}, {"item_offset", "10"}}));
  ASSERT_EQ(screen->clothItems().size(), 20u);
  for (const auto& item : screen->clothItems())
    EXPECT_TRUE(item->id.starts_with("linen-item")) << item->id;
  EXPECT_EQ(screen->clothItems().back()->id, "linen-item19");
  EXPECT_EQ(field.text(), "linen wool");
}

TEST_F(CompleteSearchVCTest, CategoriesAreFilteredByPrefixUntilTheReplyReplacesThem) {
  auto& factory = tavlin::Factory::shared();
  factory.womenCategory = completeSearchTree("w", {"Sundresses", "Dresses", "Coats"});
  factory.menCategory = completeSearchTree("m", {"dress shirts", "Boots"});
  // The held failure reply keeps the locally built category list in place for the whole test.
  HeldReply held(json{{"status", "failure"}});
  server().reply(kCompleteSearchPath, held.handler());
  auto screen = push(std::make_shared<CompleteSearchVC>());
  std::vector<std::string> names;
  for (const auto& category : screen->allCategories())
    names.push_back(category->name);
  // Both trees are merged and sorted by plain character order, so upper-case names come first and
  // "dress shirts" follows "Sundresses".
  EXPECT_EQ(names,
            (std::vector<std::string>{"Boots", "Coats", "Dresses", "Sundresses", "dress shirts"}));

  // "dRe" matches the start of a name without regard to case: "Dresses" and "dress shirts" match,
  // while "Sundresses" does not, though it contains "dres".
  screen->searchTextfield()->setText("dRe");
  screen->searchButtonTapped(*std::make_shared<kit::Button>());
  names.clear();
  auto& table = *screen->mainTableView();
  for (int row = 0; row < screen->numberOfRowsInSection(table, 0); ++row) {
    auto cell = std::dynamic_pointer_cast<tavlin::GenderCategoryCell>(
        screen->cellForRowAt(table, {0, row}));
    // A row that is not a GenderCategoryCell is recorded as "<plain>", so an unexpected cell shows
    // up in the comparison.
    names.push_back(cell ? cell->nameLabel()->text() : "<plain>");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Dresses", "dress shirts"}));
  held.release();
}

TEST_F(CompleteSearchVCTest, CategoriesOfBothTreesSayWhoseTheyAreBeforeAndAfterTheReply) {
  // Both trees have shoes and outerwear.
  auto& factory = tavlin::Factory::shared();
  factory.womenCategory = completeSearchTree("w", {"Shoes", "Outerwear"});
  factory.menCategory = completeSearchTree("m", {"Shoes", "Outerwear"});
  // The reply names the men's shoes and a category neither tree holds, without a gender.
  HeldReply held(json{{"status", "success"},
                      {"data",
                       {{{"categories",
                          {{{"category_id", "m-Shoes"}, {"category_name", "Shoes"}},
                           {{"category_id", "x-Hats"}, {"category_name", "Hats"}}}}}}}});
  server().reply(kCompleteSearchPath, held.handler());
  auto screen = push(std::make_shared<CompleteSearchVC>());
  settle();
  auto& table = *screen->mainTableView();
  // Lists each row as name and gender caption joined by "|". It also checks, after layout, that a
  // name never overlaps its caption.
  auto rows = [&] {
    std::vector<std::string> shown;
    for (int row = 0; row < screen->numberOfRowsInSection(table, 0); ++row) {
      auto cell = std::dynamic_pointer_cast<tavlin::GenderCategoryCell>(
          screen->cellForRowAt(table, {0, row}));
      if (!cell) {
        shown.push_back("<plain>");
        continue;
      }
      // Width from the table and a fixed 60-point height, so label frames can be compared.
      cell->setFrame({0, 0, table.bounds().width(), 60});
      cell->layoutIfNeeded();
      // The name never runs under the caption.
      if (!cell->genderLabel()->text().empty()) {
        EXPECT_LE(cell->nameLabel()->frame().maxX(), cell->genderLabel()->frame().minX());
      }
      shown.push_back(cell->nameLabel()->text() + "|" + cell->genderLabel()->text());
    }
    return shown;
  };
  // Before the reply, names shared by both trees are told apart by the caption, with women's
  // before men's under each name.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Outerwear|WOMEN", "Outerwear|MEN", "Shoes|WOMEN",
                                              "Shoes|MEN"}));
  held.release();
  waitFor([&] { return screen->categories().size() == 2; });
  // After the reply, "m-Shoes" gets the MEN caption, and "Hats", which neither tree holds, shows
  // no caption.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Shoes|MEN", "Hats|"}));
}

TEST_F(CompleteSearchVCTest, ACategoryOpensItsItemsAndTheSeamMakesTheScreen) {
  auto& factory = tavlin::Factory::shared();
  factory.womenCategory = completeSearchTree("w", {"Dresses"});
  server().reply("/apis/getItemsByMenWomenCategory",
                 json{{"status", "success"}, {"data", {{{"item_id", "i1"}}}}});
  tavlin::registerSearchScreens();
  // Obtained through the screens register after registerSearchScreens, so this checks that the
  // register makes the right screen type.
  auto made = tavlin::Screens::shared().makeCompleteSearchVC();
  auto screen = std::dynamic_pointer_cast<CompleteSearchVC>(made);
  ASSERT_TRUE(screen);
  server().reply(kCompleteSearchPath, json{{"status", "failure"}});
  push(screen);
  // Selecting the first category row opens a CollectionsVC titled with the category and filled
  // from the items-by-category reply.
  screen->didSelectRowAt(*screen->mainTableView(), {CompleteSearchVC::categoriesSection, 0});
  waitFor([&] { return navigation().topViewController() != screen; });
  settle();
  auto items = std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  ASSERT_TRUE(items);
  EXPECT_EQ(items->collectionTitle, "Dresses");
  ASSERT_TRUE(items->clothItems);
  EXPECT_EQ(items->clothItems->size(), 1u);
}

TEST_F(CompleteSearchVCTest, ACollectionTileNamesItsDesignerAndTheCollectionOpensWithIt) {
  json reply = completeSearchReply("", 0, 0, 2, 0, 2);
  // data[2] is the collections entry in completeSearchReply's order. Both collections share a
  // title, so only the designer name tells them apart.
  auto& collections = reply["data"][2]["collections"];
  collections[0]["designer_collection_title"] = "Salt & Linen";
  collections[0]["designer_name"] = "Nord Linen";
  collections[1]["designer_collection_title"] = "Salt & Linen";
  collections[1]["designer_name"] = "Linea";
  auto screen = completeSearchShown(reply);
  const auto tile = [&](int item) {
    return std::dynamic_pointer_cast<tavlin::CollectionsCell>(
        screen->collectionsView()->cellForItem(kit::IndexPath::forItem(item, 0)));
  };
  for (const auto& [item, name] : {std::pair{0, "Nord Linen"}, std::pair{1, "Linea"}}) {
    ASSERT_NE(tile(item), nullptr);
    const auto label = tile(item)->designerNameLabel();
    EXPECT_EQ(label->text(), name);
    EXPECT_TRUE(this->screen().exists(support::By::text(name))) << name;
    // Whole: the name fits the width the tile gives it.
    EXPECT_LE(label->sizeThatFits({0, 0}).width, label->bounds().width()) << name;
  }

  server().reply("/apis/getItemsByCollection",
                 json{{"status", "success"}, {"data", {{{"item_id", "i1"}}}}});
  // Opening the second tile must carry that tile's designer, "Linea", not the first tile's.
  this->screen().tap(*tile(1)->itemTitleLabel());
  waitFor([&] { return navigation().topViewController() != screen; });
  settle();
  auto opened = std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->collectionName, "Salt & Linen");
  EXPECT_EQ(opened->designerName, "Linea");
  EXPECT_TRUE(this->screen().exists(support::By::text("Linea")));
}

TEST_F(CompleteSearchVCTest, AReplyWithNothingInAnySectionSaysSoInOneLine) {
  using support::By;
  auto search = completeSearchShown(completeSearchReply("a", 0, 2, 0, 2, 0));
  EXPECT_FALSE(screen().exists(By::text(CompleteSearchVC::kNoResultsText)));

  // Each reply to a fresh search, and the line it leaves.
  struct Case {
    const char* what;
    LoopbackServer::Reply reply;
    const char* line;
  };
  const json oneSection = {{"status", "success"},
                           {"data", {{{"tags", {{{"tag_id", "t-1"}, {"label", "#coat"}}}}}}}};
  // An empty data array gives the no-results line, a dropped connection gives the failure line,
  // and a single tag gives neither.
  const Case cases[] = {
      {"nothing anywhere",
       LoopbackServer::Reply::json({{"status", "success"}, {"data", json::array()}}),
       CompleteSearchVC::kNoResultsText},
      {"a search that could not be made", LoopbackServer::Reply::drop(),
       CompleteSearchVC::kSearchFailedText},
      {"one tag", LoopbackServer::Reply::json(oneSection), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply(kCompleteSearchPath, c.reply);
    search->searchTextfield()->setText("zzz");
    // The count is taken before the tap, so the wait is for this case's own request.
    const auto before = server().requestCount();
    screen().tap(By::identifier(CompleteSearchVC::kSearchButtonIdentifier));
    ASSERT_TRUE(server().waitForRequests(before + 1));
    waitForReplies();
    settle();
    for (const char* text : {CompleteSearchVC::kNoResultsText, CompleteSearchVC::kSearchFailedText})
      EXPECT_EQ(screen().exists(By::text(text)), c.line == text) << text;
  }
}

TEST_F(CompleteSearchVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  HeldReply held(completeSearchReply("", 0, 2, 2, 2, 2));
  server().reply(kCompleteSearchPath, held.handler());
  std::weak_ptr<CompleteSearchVC> weak;
  {
    // The only strong reference ends with this block, so after the pop nothing but the navigation
    // stack could have held the screen.
    auto screen = push(std::make_shared<CompleteSearchVC>());
    weak = screen;
    ASSERT_TRUE(server().waitForRequests(1));
  }
  navigation().popViewController(false);
  settle();
  EXPECT_TRUE(released(weak));
  // The screen must be released and logged as disposed once, while its request is still held.
  EXPECT_EQ(logged("CompleteSearchVC", "dispose"), 1);
  // The reply released afterwards, and the queue run that follows, must find no screen to update.
  held.release();
  queue().runFor(1);
}

}  // namespace
