/*
 * Drives the global search screen through a loopback service and checks what it shows and stores.
 * It covers the items tab's history panel, the history kept in user defaults, which of two
 * overlapping replies wins on each tab, the designer cache used when the service fails, the text
 * each tab keeps, the empty and failure lines, and the release of a closed screen. The fixture
 * answers the items path with an empty list by default. globalSearchShown waits for the screen's
 * opening items request so that later requests are recorded after it. Request keywords are read
 * back from the server's log in arrival order through globalSearchKeywords.
 */
#include "src/search/GlobalSearchVC.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/Label.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/User.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/search/SearchScreens.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::LoopbackServer;
using tavlin::GlobalSearchVC;

// The service paths the three tabs ask. Replies are registered per path, and the request log is
// filtered by them.
constexpr char kGlobalSearchItemsPath[] = "/apis/getItemsByKeyword";
constexpr char kGlobalSearchDesignersPath[] = "/apis/getDesignersListByKeyword";
constexpr char kGlobalSearchUsersPath[] = "/apis/getUserList";

// Builds a success reply with one item per id, each titled after its id: {"shoe-1"} gives one item
// with item_id "shoe-1" and title "Maison shoe-1".
json globalSearchItems(const std::vector<std::string>& ids) {
  json data = json::array();
  for (const auto& id : ids)
    data.push_back({{"item_id", id}, {"title", "Maison " + id}});
  return {{"status", "success"}, {"data", data}};
}

// Builds a success reply of people, keyed by designer_id when designers is true and by id
// otherwise; the name "ana" yields id "id-ana" and username "ana".
json globalSearchPeople(const std::vector<std::string>& names, bool designers) {
  json data = json::array();
  for (const auto& name : names)
    data.push_back({{designers ? "designer_id" : "id", "id-" + name}, {"username", name}});
  return {{"status", "success"}, {"data", data}};
}

// Reads the item history as the screen left it in the standard user defaults; a missing key reads
// as an empty list, so it can be compared with exact lists.
std::vector<std::string> globalSearchStoredHistory() {
  return kit::UserDefaults::standard()
      .stringArrayForKey(tavlin::UserDefaultsKey::kItemSearchHistory)
      .value_or(std::vector<std::string>{});
}

// Screen fixture on top of the API environment; its helpers open tabs, read the history panel as
// drawn, and wait for replies before assertions.
class GlobalSearchVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The screen asks for the items of the empty keyword when shown; this empty list answers that
    // request until a test registers another reply.
    server().reply(kGlobalSearchItemsPath, globalSearchItems({}));
  }

  // Shows the screen once the service has its opening request (for the items of the empty
  // keyword), so that later requests reach the service after it.
  std::shared_ptr<GlobalSearchVC> globalSearchShown() {
    // Counting the earlier items requests lets a test that shows the screen several times wait for
    // this screen's own opening request, not a previous one.
    const auto before = globalSearchKeywords(kGlobalSearchItemsPath).size();
    auto shown = push(std::make_shared<GlobalSearchVC>());
    waitFor([&] { return globalSearchKeywords(kGlobalSearchItemsPath).size() > before; });
    settle();
    return shown;
  }

  // The keywords sent to `path`, in the order the service received them.
  std::vector<std::string> globalSearchKeywords(const std::string& path) {
    std::vector<std::string> keywords;
    // A request without a keyword field counts as the empty string, which is why the opening
    // request appears as "" first in the expected lists.
    for (const auto& request : server().requests())
      if (request.path == path)
        keywords.push_back(request.json().value("keyword", ""));
    return keywords;
  }

  // Lets replies already sent reach the screen (nothing on screen tells when a dropped one did).
  void globalSearchLetRepliesIn() {
    // The replies are received first, and settle then runs the screen work they started, so
    // assertions see the updated lists.
    waitForReplies();
    settle();
  }

  void globalSearchOpenTab(GlobalSearchVC& screen, int tab) {
    // The tab must be a valid index into the buttons; the assertion stops the test when the tap
    // did not move the screen to that tab.
    screen.tabBarButtonTapped(*screen.tabBarButtons()[static_cast<std::size_t>(tab)]);
    settle();
    ASSERT_EQ(screen.tabBarIndex(), tab);
  }

  // The texts the history panel's rows show, top to bottom: a row's text counts when a label in
  // it is shown, inside the row, and big enough for all of the text.
  std::vector<std::string> globalSearchPanelRows(GlobalSearchVC& screen) {
    std::vector<std::string> rows;
    auto& table = *screen.searchHistoryTableView();
    // Laying out first makes the cells and their frames current before they are read.
    table.layoutIfNeeded();
    for (int row = 0; row < screen.numberOfRowsInSection(table, 0); ++row) {
      auto cell = table.cellForRow({0, row});
      // A row without a cell is still listed, so the number of entries always equals the row
      // count.
      if (!cell) {
        rows.push_back("<not on screen>");
        continue;
      }
      std::string shown = "<none>";
      const kit::Rect rowFrame = support::ScreenDriver::frameInWindow(*cell);
      for (const auto& view : cell->contentView()->subviews()) {
        auto label = std::dynamic_pointer_cast<kit::Label>(view);
        // Hidden labels, nearly transparent ones (alpha at most 0.01) and empty ones do not count
        // as shown.
        if (!label || label->isHidden() || label->alpha() <= 0.01 || label->text().empty())
          continue;
        const kit::Rect frame = support::ScreenDriver::frameInWindow(*label);
        // Asks for the size the text needs at the label's current width with no height limit, to
        // tell whether the frame holds all of it.
        const kit::Size needed = label->sizeThatFits({frame.width(), 0});
        // A label is whole when it lies inside the row's frame in window coordinates and is at
        // least the needed size, within half a point. Otherwise it is reported as <cut: text>, so
        // a failing comparison shows which term was clipped.
        const bool whole = frame.minX() >= rowFrame.minX() && frame.maxX() <= rowFrame.maxX() &&
                           frame.minY() >= rowFrame.minY() && frame.maxY() <= rowFrame.maxY() &&
                           needed.width <= frame.width() + 0.5 &&
                           needed.height <= frame.height() + 0.5;
        shown = whole ? label->text() : "<cut: " + label->text() + ">";
      }
      rows.push_back(shown);
    }
    return rows;
  }
  bool globalSearchPanelShown(GlobalSearchVC& screen) {
    const auto& panel = *screen.searchHistoryContainer();
    // A hidden panel, or one faded to zero alpha, counts as not shown.
    return !panel.isHidden() && panel.alpha() > 0;
  }
};

TEST_F(GlobalSearchVCTest, TheHistoryPanelOffersStoredTermsThatContainWhatIsTyped) {
  // Stored oldest first, so "a" is the oldest term and "dress" the newest.
  kit::UserDefaults::standard().set(std::vector<std::string>{"a", "bag", "shoes", "dress"},
                                    tavlin::UserDefaultsKey::kItemSearchHistory);
  auto screen = globalSearchShown();
  settle();
  globalSearchOpenTab(*screen, GlobalSearchVC::itemsPage);
  auto& field = *screen->searchTextfield();

  // Focusing the empty field shows nothing until the text changes.
  this->screen().tap(field);
  settle();
  EXPECT_FALSE(globalSearchPanelShown(*screen));

  this->screen().type(field, "s");
  settle();
  // Of the four terms only "shoes" and "dress" hold a lower-case s; newest first gives dress, then
  // shoes.
  EXPECT_EQ(screen->itemSearchHistory(), (std::vector<std::string>{"dress", "shoes"}));
  EXPECT_EQ(globalSearchPanelRows(*screen), (std::vector<std::string>{"dress", "shoes"}));
  EXPECT_TRUE(globalSearchPanelShown(*screen));
  // Two rows give 80 here and three rows give 120 below: 40 per row.
  EXPECT_DOUBLE_EQ(screen->searchHistoryContainerHeight(), 80);

  // The history is matched case by case: a capital S matches nothing and hides the panel.
  this->screen().deleteBackward(field);
  this->screen().type(field, "S");
  settle();
  EXPECT_TRUE(screen->itemSearchHistory().empty());
  EXPECT_FALSE(globalSearchPanelShown(*screen));

  // An empty field offers the last three terms, newest first, at most three rows high.
  this->screen().deleteBackward(field);
  settle();
  // The newest three of four, so the oldest term, "a", is left out.
  EXPECT_EQ(screen->itemSearchHistory(), (std::vector<std::string>{"dress", "shoes", "bag"}));
  EXPECT_TRUE(globalSearchPanelShown(*screen));
  EXPECT_DOUBLE_EQ(screen->searchHistoryContainerHeight(), 120);

  // A tapped term is searched (and, being stored already, keeps its place).
  server().reply(kGlobalSearchItemsPath, globalSearchItems({"shoe-1"}));
  // Row 1 of the offered list (dress, shoes, bag) is "shoes".
  screen->didSelectRowAt(*screen->searchHistoryTableView(), {0, 1});
  waitFor([&] { return screen->clothItems().size() == 1; });
  EXPECT_EQ(field.text(), "shoes");
  // The empty keyword is the opening request the screen sent when it was shown.
  EXPECT_EQ(globalSearchKeywords(kGlobalSearchItemsPath), (std::vector<std::string>{"", "shoes"}));
  // Same order as stored at the start: the term was not moved to the newest end.
  EXPECT_EQ(globalSearchStoredHistory(), (std::vector<std::string>{"a", "bag", "shoes", "dress"}));

  // Other tabs never show the panel.
  globalSearchOpenTab(*screen, GlobalSearchVC::usersPage);
  EXPECT_FALSE(globalSearchPanelShown(*screen));
}

// A term searched on one visit is offered, drawn in its row, on the next; a tap on what the row
// shows searches it again.
TEST_F(GlobalSearchVCTest, AHistoryRowShowsItsTermWhereItCanBeTapped) {
  {
    // The first visit is scoped so its screen is gone before the second is shown, which must read
    // the term back from user defaults.
    auto first = globalSearchShown();
    globalSearchOpenTab(*first, GlobalSearchVC::itemsPage);
    this->screen().tap(*first->searchTextfield());
    this->screen().type(*first->searchTextfield(), "silk");
    // Pressing return searches the typed term and stores it.
    this->screen().pressReturn(*first->searchTextfield());
    globalSearchLetRepliesIn();
    ASSERT_EQ(globalSearchStoredHistory(), (std::vector<std::string>{"silk"}));
    driver().goBack();
    settle();
  }
  auto screen = globalSearchShown();
  globalSearchOpenTab(*screen, GlobalSearchVC::itemsPage);
  auto& field = *screen->searchTextfield();
  this->screen().tap(field);
  this->screen().type(field, "s");
  settle();
  ASSERT_TRUE(globalSearchPanelShown(*screen));
  EXPECT_EQ(globalSearchPanelRows(*screen), (std::vector<std::string>{"silk"}));

  server().reply(kGlobalSearchItemsPath, globalSearchItems({"silk-4"}));
  // Taps where the text "silk" is found on screen, rather than selecting the row in code as the
  // first test does.
  this->screen().tap(support::By::text("silk"));
  waitFor([&] { return screen->clothItems().size() == 1; });
  EXPECT_EQ(field.text(), "silk");
}

// However long the term, its row holds all of it: a term too long for one line wraps and its
// row, and the panel, grow to hold it.
TEST_F(GlobalSearchVCTest, AHistoryRowHoldsItsWholeTerm) {
  // Long enough to wrap onto several lines at the panel's width, as checked at the end.
  const std::string longTerm =
      "silk slip dress with lace trim in midnight blue size small, preferably second hand";
  // Capitals with accents; this row is checked for indent and for a height that holds its text,
  // like the others.
  const std::string wideTerm = "ÉTOFFES DE SOIE SAUVAGE ET LAINES D'ÉCOSSE TISSÉES À LA MAIN";
  kit::UserDefaults::standard().set(std::vector<std::string>{"silk", longTerm, wideTerm},
                                    tavlin::UserDefaultsKey::kItemSearchHistory);
  auto screen = globalSearchShown();
  globalSearchOpenTab(*screen, GlobalSearchVC::itemsPage);
  auto& field = *screen->searchTextfield();
  this->screen().tap(field);
  // Typing then deleting leaves the field empty but changed, which shows the panel; focusing alone
  // does not.
  this->screen().type(field, "i");
  this->screen().deleteBackward(field);
  settle();
  // Three stored terms, so the empty field offers all of them and none is left out by the
  // three-term limit.
  ASSERT_EQ(screen->itemSearchHistory().size(), 3u);
  // Newest first: the reverse of the stored order.
  EXPECT_EQ(globalSearchPanelRows(*screen), (std::vector<std::string>{wideTerm, longTerm, "silk"}));
  auto& table = *screen->searchHistoryTableView();
  // Sums the rows' heights as the table lays them out.
  double rowsHeight = 0;
  for (int row = 0; row < 3; ++row)
    rowsHeight += table.rectForRow({0, row}).height();
  // Wrapped rows grow, so the sum exceeds three standard rows.
  EXPECT_GT(rowsHeight, 3 * GlobalSearchVC::kHistoryRowHeight);
  // The panel takes the full sum rather than a fixed three-row height.
  EXPECT_DOUBLE_EQ(screen->searchHistoryContainerHeight(), rowsHeight);
  // The short term keeps the standard row height.
  EXPECT_DOUBLE_EQ(table.rectForRow({0, 2}).height(), GlobalSearchVC::kHistoryRowHeight);

  // Every line of a term stands as far in as its first: the row indents its label, and the text
  // begins with the term itself, so the lines it wraps onto start where the first one does.
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    auto cell = table.cellForRow({0, row});
    ASSERT_TRUE(cell);
    const auto& label = *cell->textLabel();
    const std::string text = label.text();
    ASSERT_FALSE(text.empty());
    // A leading tab or space would indent only the first line, not the lines the term wraps onto.
    EXPECT_FALSE(text.front() == '\t' || text.front() == ' ') << "only its first line indented";
    const kit::Rect at = support::ScreenDriver::frameInWindow(label);
    const kit::Rect rowAt = support::ScreenDriver::frameInWindow(*cell);
    // The label's left edge sits at least kHistoryTermIndent in from the row's left edge.
    EXPECT_GE(at.minX() - rowAt.minX(), GlobalSearchVC::kHistoryTermIndent) << "not indented";
    // The label must be tall enough for all of its lines at its width.
    EXPECT_LE(label.sizeThatFits({at.width(), 0}).height, at.height()) << "cut";
  }
  // Row 1 holds the long term, which must span more than one line.
  EXPECT_GT(table.cellForRow({0, 1})->textLabel()->textLayout().lines().size(), 1u)
      << "the long term wraps";
}

// Calls the static filter directly, with the history stored oldest first.
TEST(GlobalSearchVCHistoryTest, TermsAreFilteredCaseByCaseAndListedNewestFirst) {
  const std::vector<std::string> stored{"a", "bag", "shoes", "dress"};
  struct Case {
    std::string typed;
    std::vector<std::string> offered;
  };
  // "a" keeps bag and a, newest first; "S" keeps nothing because matching is case by case; "dres"
  // keeps only dress.
  const Case cases[] = {{"s", {"dress", "shoes"}},
                        {"S", {}},
                        {"", {"dress", "shoes", "bag"}},
                        {"a", {"bag", "a"}},
                        {"dres", {"dress"}}};
  for (const auto& c : cases)
    EXPECT_EQ(GlobalSearchVC::historyTerms(stored, c.typed), c.offered) << c.typed;
  // A single stored term with an empty field offers just that term.
  EXPECT_EQ(GlobalSearchVC::historyTerms({"one"}, ""), (std::vector<std::string>{"one"}));
}

TEST_F(GlobalSearchVCTest, ItemSearchesStoreTheirKeywordsUpToFiftyOldestFirst) {
  std::vector<std::string> fifty;
  // term0 is the oldest and term49 the newest; the list is already at the fifty-term limit.
  for (int i = 0; i < 50; ++i)
    fifty.push_back("term" + std::to_string(i));
  kit::UserDefaults::standard().set(fifty, tavlin::UserDefaultsKey::kItemSearchHistory);
  auto screen = globalSearchShown();
  settle();
  globalSearchOpenTab(*screen, GlobalSearchVC::itemsPage);
  auto& field = *screen->searchTextfield();

  // A stored term searched again keeps its place.
  field.setText("term7");
  // Searches the text set directly; a tab button is passed as the tapped button.
  screen->searchButtonTapped(*screen->tabBarButtons()[0]);
  settle();
  EXPECT_EQ(globalSearchStoredHistory(), fifty);

  // The 51st distinct term drops the oldest one. Typing searches from the fourth character on,
  // so the partial word is stored as well.
  this->screen().tap(field);
  field.setText("");
  // Typed one character at a time, so "dres" and "dress" are both searched. That adds two new
  // terms to a full list, so term0 and term1 go and term2 becomes the oldest.
  this->screen().type(field, "dress");
  settle();
  auto stored = globalSearchStoredHistory();
  // The list stays capped at fifty.
  ASSERT_EQ(stored.size(), 50u);
  EXPECT_EQ(stored.front(), "term2");
  EXPECT_EQ(std::vector<std::string>(stored.end() - 2, stored.end()),
            (std::vector<std::string>{"dres", "dress"}));

  // Blanks alone send nothing and store nothing.
  const auto before = server().requestCount();
  field.setText("    ");
  screen->searchButtonTapped(*screen->tabBarButtons()[0]);
  settle();
  EXPECT_EQ(server().requestCount(), before);
  EXPECT_EQ(globalSearchStoredHistory(), stored);
}

// For each tab: a search whose reply is held, then a newer one answered at once; the held reply
// arrives last and is not shown.
TEST_F(GlobalSearchVCTest, OnlyTheLatestSearchOfATabIsShown) {
  // Each tab's service path, the suffix its replies add, a reply built from the keyword, and a
  // reader for the list the tab shows.
  struct Case {
    int tab;
    const char* path;
    std::string suffix;
    std::function<json(const std::string&)> reply;
    std::function<std::vector<std::string>(GlobalSearchVC&)> shown;
  };
  const Case cases[] = {
      {GlobalSearchVC::designersPage, kGlobalSearchDesignersPath, "-brand",
       [](const std::string& k) { return globalSearchPeople({k + "-brand"}, true); },
       [](GlobalSearchVC& s) {
         std::vector<std::string> names;
         for (const auto& d : s.designers())
           names.push_back(d->username);
         return names;
       }},
      {GlobalSearchVC::itemsPage, kGlobalSearchItemsPath, "-item",
       [](const std::string& k) { return globalSearchItems({k + "-item"}); },
       [](GlobalSearchVC& s) {
         std::vector<std::string> ids;
         for (const auto& i : s.clothItems())
           ids.push_back(i->id);
         return ids;
       }},
      {GlobalSearchVC::usersPage, kGlobalSearchUsersPath, "-person",
       [](const std::string& k) { return globalSearchPeople({k + "-person"}, false); },
       [](GlobalSearchVC& s) {
         std::vector<std::string> names;
         for (const auto& u : s.users())
           names.push_back(u->username);
         return names;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto screen = globalSearchShown();
    settle();
    // The designers tab is the one open when the screen is shown, so only the other two tabs need
    // a tap.
    if (c.tab != GlobalSearchVC::designersPage)
      globalSearchOpenTab(*screen, c.tab);
    // The reply for "linen" is held until released.
    HeldReply older(c.reply("linen"));
    auto olderHandler = older.handler();
    const auto reply = c.reply;
    // Only the "linen" request waits; any other keyword is answered at once from the copied reply
    // builder.
    server().reply(c.path, [olderHandler, reply](const LoopbackServer::Request& request) {
      const std::string keyword = request.json().value("keyword", "");
      return keyword == "linen" ? olderHandler(request)
                                : LoopbackServer::Reply::json(reply(keyword));
    });
    const auto before = server().requestCount();
    auto& field = *screen->searchTextfield();
    field.setText("linen");
    screen->search();
    // Waiting for the "linen" request fixes the order: the older search reaches the service before
    // the newer one.
    ASSERT_TRUE(server().waitForRequests(before + 1));
    field.setText("wool");
    screen->search();
    const std::vector<std::string> newer{"wool" + c.suffix};
    // The newer reply is shown before the older one is let go.
    waitFor([&] { return c.shown(*screen) == newer; });
    // Releasing now makes the older reply arrive last; it must not replace the newer list.
    older.release();
    globalSearchLetRepliesIn();
    EXPECT_EQ(c.shown(*screen), newer);
    navigation().popViewController(false);
    settle();
    // The items case leaves its routing handler on the items path, which would answer the next
    // screen's opening empty keyword with an item; this puts the empty default back.
    server().reply(kGlobalSearchItemsPath, globalSearchItems({}));
  }
}

TEST_F(GlobalSearchVCTest, AFailedDesignerSearchFiltersTheCacheByUserNameAndFullName) {
  // Three cached designers. Only d2 has "ana" in both its user name and its full name, in some
  // case; anabel has no full name set here, and orre's user name lacks it.
  auto anabel = tavlin::Designer::make("d1", "anabel");
  auto ana = tavlin::Designer::make("d2", "Ana_studio");
  ana->fullName = "Studio ANA";
  auto other = tavlin::Designer::make("d3", "orre");
  other->fullName = "ana orre";
  tavlin::Factory::shared().allDesignersDidLoad({anabel, ana, other});
  // The failed reply makes the screen fall back on the cached designers.
  server().reply(kGlobalSearchDesignersPath, json{{"status", "failure"}});
  auto screen = globalSearchShown();
  settle();
  // Before any search, the designers tab lists the whole cache.
  EXPECT_EQ(screen->designers().size(), 3u);
  // The blanks and newline around the term are trimmed, so the service is asked for "ana".
  screen->searchTextfield()->setText("  ana \n");
  screen->search();
  waitFor([&] { return screen->designers().size() == 1; });
  EXPECT_EQ(screen->designers()[0], ana);
  EXPECT_EQ(globalSearchKeywords(kGlobalSearchDesignersPath), (std::vector<std::string>{"ana"}));
}

TEST_F(GlobalSearchVCTest, EachTabKeepsItsTextAndTheTabsFollowThePages) {
  auto screen = globalSearchShown();
  settle();
  auto& field = *screen->searchTextfield();
  globalSearchOpenTab(*screen, GlobalSearchVC::itemsPage);
  // The blanks are trimmed when the tab is left, so coming back shows "bag".
  field.setText(" bag ");
  globalSearchOpenTab(*screen, GlobalSearchVC::usersPage);
  // The users tab starts with its own empty text.
  EXPECT_EQ(field.text(), "");
  field.setText("ana");
  globalSearchOpenTab(*screen, GlobalSearchVC::itemsPage);
  EXPECT_EQ(field.text(), "bag");
  EXPECT_EQ(screen->usersSearchText(), "ana");
  // The items tab is the second button.
  EXPECT_EQ(screen->selectedTabBarButton(), screen->tabBarButtons()[1]);
  // The underline's center is the page offset divided by three; at the items page of a 375-point
  // view the offset is 375, giving 125.
  EXPECT_DOUBLE_EQ(screen->tabBarIndicatorCenter(), 375.0 / 3);

  // Half-way between pages the underline follows but the tab stays; a page view without width
  // changes nothing.
  auto& pages = *screen->pageScrollView();
  const double w = pages.frame().width();
  // Half-way between items and users, 1.5 page widths in.
  pages.setContentOffset({w * 1.5, 0}, false);
  EXPECT_EQ(screen->tabBarIndex(), GlobalSearchVC::itemsPage);
  EXPECT_DOUBLE_EQ(screen->tabBarIndicatorCenter(), w * 1.5 / 3);
  // Offset 0 would mean the designers page at any width, yet with zero width the tab stays on
  // items.
  pages.setFrame({0, pages.frame().minY(), 0, 0});
  pages.setContentOffset({0, 0}, false);
  EXPECT_EQ(screen->tabBarIndex(), GlobalSearchVC::itemsPage);
}

TEST_F(GlobalSearchVCTest, EachPageEmptyAfterItsSearchSaysSoInOneLine) {
  using support::By;
  auto search = globalSearchShown();
  // Each page, the path its search asks and the reply: empty, then with one result.
  struct Case {
    int page;
    const char* path;
    json empty;
    json filled;
  };
  const Case cases[] = {
      {GlobalSearchVC::designersPage, kGlobalSearchDesignersPath, globalSearchPeople({}, true),
       globalSearchPeople({"orre"}, true)},
      {GlobalSearchVC::itemsPage, kGlobalSearchItemsPath, globalSearchItems({}),
       globalSearchItems({"i-1"})},
      {GlobalSearchVC::usersPage, kGlobalSearchUsersPath, globalSearchPeople({}, false),
       globalSearchPeople({"ana"}, false)},
  };
  // Registers the reply, taps the search button, waits for the request and lets its reply in, so
  // each check sees that search's result.
  const auto searchFor = [&](const char* path, const json& reply) {
    server().reply(path, reply);
    const auto before = server().requestCount();
    screen().tap(By::identifier(GlobalSearchVC::kSearchButtonIdentifier));
    ASSERT_TRUE(server().waitForRequests(before + 1));
    globalSearchLetRepliesIn();
  };
  for (const Case& c : cases) {
    // The empty line is looked up by page index.
    const char* line = GlobalSearchVC::kEmptyTexts[c.page];
    SCOPED_TRACE(line);
    globalSearchOpenTab(*search, c.page);
    // A non-blank term, since blanks alone send no request.
    search->searchTextfield()->setText("zz");
    searchFor(c.path, c.empty);
    EXPECT_TRUE(screen().exists(By::text(line)));
    searchFor(c.path, c.filled);
    EXPECT_FALSE(screen().exists(By::text(line)));
  }

  // Items that could not be had say so, not that there are none.
  globalSearchOpenTab(*search, GlobalSearchVC::itemsPage);
  // A failure status leaves the items list empty but must show the failure line.
  searchFor(kGlobalSearchItemsPath, json{{"status", "fail"}});
  ASSERT_TRUE(search->clothItems().empty());
  EXPECT_TRUE(screen().exists(By::text(GlobalSearchVC::kSearchFailedText)));
  EXPECT_FALSE(screen().exists(By::text(GlobalSearchVC::kEmptyTexts[GlobalSearchVC::itemsPage])));
}

TEST_F(GlobalSearchVCTest, TheSeamOpensItWithOrWithoutTheTabStrip) {
  // Registration fills the shared factory used to make the screen.
  tavlin::registerSearchScreens();
  const auto& make = tavlin::Screens::shared().makeGlobalSearchVC;
  ASSERT_TRUE(make);
  // true hides the tab strip: its height is zero and the screen stays on the designers page.
  auto hidden = std::dynamic_pointer_cast<GlobalSearchVC>(make(true));
  ASSERT_TRUE(hidden);
  push(hidden);
  EXPECT_DOUBLE_EQ(hidden->tabbarViewHeight(), 0);
  EXPECT_EQ(hidden->tabBarIndex(), GlobalSearchVC::designersPage);
  auto shown = std::dynamic_pointer_cast<GlobalSearchVC>(make(false));
  push(shown);
  // false keeps the strip at its full height.
  EXPECT_DOUBLE_EQ(shown->tabbarViewHeight(), GlobalSearchVC::kTabBarHeight);
}

TEST_F(GlobalSearchVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  // The opening items request is held so that its reply comes after the screen is gone.
  HeldReply held(globalSearchItems({"late"}));
  server().reply(kGlobalSearchItemsPath, held.handler());
  std::weak_ptr<GlobalSearchVC> weak;
  {
    // Pushed inside a scope, so the navigation stack holds the only reference once this pointer
    // goes.
    auto screen = push(std::make_shared<GlobalSearchVC>());
    weak = screen;
    // The request must be in flight before the screen is popped.
    ASSERT_TRUE(server().waitForRequests(1));
  }
  navigation().popViewController(false);
  settle();
  // The screen is freed and logs dispose exactly once.
  EXPECT_TRUE(released(weak));
  EXPECT_EQ(logged("GlobalSearchVC", "dispose"), 1);
  held.release();
  // Runs the queue so the late reply is delivered after the screen is gone.
  queue().runFor(1);
}

}  // namespace
