/*
 * Drives the discover screen against a fake API server and checks several behaviours: its four tab
 * pages, paging of the designers list, the text filter over designers, and what its rows open.
 * Before each test the fixture registers the discovery screens and answers both gender category
 * requests. That lets discoverShown wait until both trees are held and no designer page is
 * loading. Helpers build cached designers and server pages with matching ids, read back the rows
 * the table reports, and list the designer-page requests sent. Each test fills the Factory cache
 * before showing the screen, because what is cached at that moment decides whether a footer
 * appears and whether a page is requested.
 */
#include "src/shop/DiscoverVC.hpp"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DrawerController.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/DiscoveryScreens.hpp"
#include "src/model/Designer.hpp"
#include "src/model/Factory.hpp"
#include "src/model/GenderItemCategory.hpp"
#include "src/model/User.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::Designer;
using tavlin::DiscoverVC;
using tavlin::Factory;

// Every designer-page request goes to this path: discoverLoadPage answers on it and
// discoverDesignerRequests filters by it.
constexpr char kDiscoverDesignersPath[] = "/apis/getDesignersList";

// Uses the same naming as discoverDesignerPage (ids d0, d1, … and usernames brand0, brand1, …), so
// a page can overlap the cache: with six cached, a page starting at 5 repeats d5.
std::vector<std::shared_ptr<Designer>> discoverCachedDesigners(int count) {
  std::vector<std::shared_ptr<Designer>> designers;
  for (int i = 0; i < count; ++i) {
    auto designer = Designer::make("d" + std::to_string(i), "brand" + std::to_string(i));
    designers.push_back(designer);
  }
  return designers;
}

// Covers ids first through first+count-1; for example (5, 16) gives d5 to d20.
json discoverDesignerPage(int first, int count) {
  json data = json::array();
  for (int i = first; i < first + count; ++i)
    data.push_back(
        {{"designer_id", "d" + std::to_string(i)}, {"username", "brand" + std::to_string(i)}});
  return {{"status", "success"}, {"data", data}};
}

// The root takes the gender as id and name and holds one child, gender-1 named "<gender> dresses".
// The people test later expects a collection titled "Women dresses" from that child.
json discoverTree(const std::string& gender) {
  return {{"status", "success"},
          {"data",
           {{"category_id", gender},
            {"category_name", gender},
            {"sub_categories",
             {{{"category_id", gender + "-1"}, {"category_name", gender + " dresses"}}}}}}};
}

// Gives each test a window, a navigation stack and a fake server whose recorded requests the
// helpers below inspect.
class DiscoverVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the server and window exist before any reply is registered.
    ScreenTestEnvironment::SetUp();
    // The item collection screen opens through the register of screens.
    tavlin::registerDiscoveryScreens();
    // Both trees are answered here because discoverShown waits for womenCategory and menCategory;
    // without these replies every test using it would wait in vain.
    server().reply("/apis/WomenCategory", discoverTree("Women"));
    server().reply("/apis/MenCategory", discoverTree("Men"));
  }
  // The title text is set only when a category is given. This matches the category test, which
  // expects "Ateliers" as the title.
  std::shared_ptr<DiscoverVC> discoverShown(std::string categoryId = "") {
    auto screen = std::make_shared<DiscoverVC>();
    screen->categoryId = std::move(categoryId);
    if (!screen->categoryId.empty())
      screen->titleHeaderText = "Ateliers";
    push(screen);
    waitFor([&] { return screen->womenCategory() && screen->menCategory(); });
    // A first designer page may be requested on appearance; waiting for the lock to clear keeps
    // later checks of rows and requests from racing it.
    waitFor([&] { return !screen->loadMoreDesignersLocked(); });
    return screen;
  }
  // Reads rows through the data-source methods rather than visible cells, so rows scrolled off
  // screen count too. A row that is not a DesignerTableCell is recorded as "<plain>", so a stray
  // row type shows up in the comparison instead of failing a cast.
  std::vector<std::string> discoverShownIds(DiscoverVC& screen) {
    std::vector<std::string> ids;
    auto& table = *screen.designersTableView();
    for (int row = 0; row < screen.numberOfRowsInSection(table, 0); ++row) {
      auto cell = std::dynamic_pointer_cast<tavlin::DesignerTableCell>(
          screen.cellForRowAt(table, {0, row}));
      ids.push_back(cell ? cell->designer()->id.str() : std::string("<plain>"));
    }
    return ids;
  }
  // Keeps the sending order and ignores category and other calls, so back() is the latest page
  // request.
  std::vector<json> discoverDesignerRequests() {
    std::vector<json> sent;
    for (const auto& request : server().requests())
      if (request.path == kDiscoverDesignersPath)
        sent.push_back(request.json());
    return sent;
  }
  // Checks that a load is guarded: while the lock is held the table refuses touches, and once the
  // lock clears touches are back. Callers then inspect what the page added.
  void discoverLoadPage(DiscoverVC& screen, const json& page) {
    server().reply(kDiscoverDesignersPath, page);
    screen.loadMoreDesigners();
    EXPECT_TRUE(screen.loadMoreDesignersLocked());
    EXPECT_FALSE(screen.designersTableView()->isUserInteractionEnabled());
    waitFor([&] { return !screen.loadMoreDesignersLocked(); });
    EXPECT_TRUE(screen.designersTableView()->isUserInteractionEnabled());
  }
};

TEST_F(DiscoverVCTest, SearchOpensTheGlobalSearchWithItsTabsFullScreenOverTheDrawer) {
  std::vector<bool> made;
  auto search = std::make_shared<kit::ViewController>();
  // Replaces the factory so the test records each call's hideTabbarView flag and can compare the
  // presented top screen with this instance.
  tavlin::Screens::shared().makeGlobalSearchVC = [&](bool hideTabbarView) {
    made.push_back(hideTabbarView);
    return search;
  };
  auto discover = std::make_shared<DiscoverVC>();
  auto drawer = std::make_shared<kit::DrawerController>(
      std::make_shared<kit::NavigationController>(discover),
      std::make_shared<kit::ViewController>());
  window().setRootViewController(drawer);
  settle();
  // The search button must build the global search exactly once with the flag false, and present
  // it from the drawer in its own stack, bar hidden and full screen.
  screen().tap(support::By::identifier(DiscoverVC::kSearchIdentifier));
  settle();
  EXPECT_EQ(made, std::vector<bool>{false});
  auto stack =
      std::dynamic_pointer_cast<kit::NavigationController>(drawer->presentedViewController());
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->topViewController(), search);
  EXPECT_TRUE(stack->isNavigationBarHidden());
  EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
  // Detaches the drawer from the window before the test ends.
  window().setRootViewController(nullptr);
}

// Without a category the screen opens on the designers page, the third of four tabs, scrolled two
// page widths across.
TEST_F(DiscoverVCTest, FourPagesUnderTabsWithTheBrandsMarkedFirst) {
  auto screen = discoverShown();
  EXPECT_EQ(screen->titleLabel()->text(), "Shop by Brand");
  EXPECT_FALSE(screen->btnSearch()->isHidden());
  ASSERT_EQ(screen->tabBarButtons().size(), 4u);
  EXPECT_EQ(screen->tabBarIndex(), DiscoverVC::designersPage);
  EXPECT_EQ(screen->selectedTabBarButton(), screen->tabBarButtons()[2]);
  auto& pages = *screen->pageScrollView();
  EXPECT_DOUBLE_EQ(pages.contentOffset().x, 2 * pages.frame().size.width);

  // The trees were missing: they are loaded, shown and kept in the cache.
  EXPECT_EQ(screen->numberOfRowsInSection(*screen->womenTableView(), 0), 1);
  EXPECT_TRUE(Factory::shared().menCategory);

  // Tapping the fourth button moves to the users page and scrolls three widths across.
  screen->tabBarButtonTapped(*screen->tabBarButtons()[3]);
  settle();
  EXPECT_EQ(screen->tabBarIndex(), DiscoverVC::usersPage);
  EXPECT_DOUBLE_EQ(pages.contentOffset().x, 3 * pages.frame().size.width);

  // Snapping: within 5 points per tab (20 with four tabs) of a page, not further.
  const double w = pages.frame().size.width;
  // The pairs run in order and build on each other. At w+19 the offset is 19 points past page 1,
  // inside 20, so the index becomes 1. At 2w+21 it is 21 past page 2, outside every margin, so the
  // index stays 1. At exactly 2w it sets 2.
  const std::vector<std::pair<double, int>> snaps{{w + 19, 1}, {2 * w + 21, 1}, {2 * w, 2}};
  for (const auto& [x, index] : snaps) {
    pages.setContentOffset({x, 0}, false);
    screen->scrollViewDidScroll(pages);
    EXPECT_EQ(screen->tabBarIndex(), index) << x;
  }
  // A page view without width yet changes nothing.
  pages.setFrame({0, pages.frame().origin.y, 0, 0});
  screen->scrollViewDidScroll(pages);
  EXPECT_EQ(screen->tabBarIndex(), 2);
}

TEST_F(DiscoverVCTest, PagesOfSixteenKeepTheFooterAndShorterOnesEndIt) {
  // Six cached designers are enough for a footer; the next test shows that five are not.
  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(6));
  auto screen = discoverShown();
  ASSERT_TRUE(screen->designersFooter());
  EXPECT_EQ(discoverShownIds(*screen).size(), 6u);

  // A full page, one of which is already held: the duplicate is skipped.
  discoverLoadPage(*screen, discoverDesignerPage(5, 16));
  EXPECT_EQ(discoverDesignerRequests().back(),
            (json{{"offset", 6}, {"category_id", ""}, {"designer_type", "Both"}}));
  EXPECT_EQ(screen->designers().size(), 21u);
  EXPECT_EQ(logged("designer already exists", "addDesigner(_:)"), 1);
  // A full page of 16 keeps the footer open, and the shared cache grows to 21 as well.
  EXPECT_FALSE(screen->designersFooter()->hasNoMoreData());
  EXPECT_EQ(Factory::shared().designers().size(), 21u);

  // Fifteen is one short of a full page, so the footer reports no more data; 21 + 15 gives 36
  // rows.
  discoverLoadPage(*screen, discoverDesignerPage(21, 15));
  EXPECT_EQ(discoverDesignerRequests().back()["offset"], 21);
  EXPECT_TRUE(screen->designersFooter()->hasNoMoreData());
  EXPECT_EQ(discoverShownIds(*screen).size(), 36u);
}

TEST_F(DiscoverVCTest, FiveCachedDesignersOrALoadOfAllGetNoFooter) {
  // Five cached designers get no footer. Nine get none either once the cache marks all as fetched,
  // and then no page is requested at all.
  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(5));
  auto screen = discoverShown();
  EXPECT_FALSE(screen->designersFooter());
  // Pops the first screen so the second push starts from the new cache.
  driver().goBack();

  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(9));
  Factory::shared().allDesignersAreFetched = true;
  screen = discoverShown();
  EXPECT_FALSE(screen->designersFooter());
  EXPECT_TRUE(discoverDesignerRequests().empty());
}

TEST_F(DiscoverVCTest, TheFilterShowsMatchesAndAPageArrivingMeanwhileJoinsIt) {
  auto designers = discoverCachedDesigners(3);
  designers[0]->username = "marble";
  designers[1]->username = "stoneage";
  designers[1]->fullName = "Marbled Linen";
  designers[2]->username = "linen";
  Factory::shared().allDesignersDidLoad(designers);
  auto screen = discoverShown();

  auto& field = *screen->designerSearchTextField();
  // "  MAR" matches d0 by username "marble" and d1 by full name "Marbled Linen", but not d2
  // "linen". Leading blanks are dropped and case is ignored.
  field.setText("  MAR");
  field.sendActions(kit::ControlEvent::editingChanged);
  EXPECT_TRUE(screen->isSearchingDesigner());
  EXPECT_EQ(discoverShownIds(*screen), (std::vector<std::string>{"d0", "d1"}));

  // The page brings d7, renamed "martello", and d8. While filtering only d7 joins the rows, and d8
  // stays out until the filter clears.
  json page = discoverDesignerPage(7, 2);
  page["data"][0]["username"] = "martello";
  discoverLoadPage(*screen, page);
  EXPECT_EQ(discoverShownIds(*screen), (std::vector<std::string>{"d0", "d1", "d7"}));

  // Blanks alone end the search, and all five show: three cached plus two paged.
  field.setText("   ");
  field.sendActions(kit::ControlEvent::editingChanged);
  EXPECT_FALSE(screen->isSearchingDesigner());
  EXPECT_EQ(discoverShownIds(*screen).size(), 5u);
}

TEST_F(DiscoverVCTest, TheFilterIgnoresCaseAndLeadingBlanksBeyondAscii) {
  auto designers = discoverCachedDesigners(3);
  designers[0]->username = "atelier_m";
  designers[0]->fullName = "Élodie Marchand";
  designers[1]->username = "ørsted";
  designers[2]->username = "elan";
  Factory::shared().allDesignersDidLoad(designers);
  auto screen = discoverShown();
  // "él" and "ÉLO" reach d0 through its full name, and "ør" in either case reaches d1, even behind
  // leading ideographic or no-break spaces. "el" leaves out d0, even though "atelier_m" contains
  // it and "Élodie" differs only by an accent. So matching is not a plain substring test, and
  // accents are not folded.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"él", {"d0"}}, {"ÉLO", {"d0"}},      {"ør", {"d1"}},
      {"ØR", {"d1"}}, {"\u3000ør", {"d1"}}, {"\u00A0\u00A0él", {"d0"}},
      {"el", {"d2"}},
  };
  auto& field = *screen->designerSearchTextField();
  for (const auto& [keyword, expected] : cases) {
    field.setText("");
    // this-> is needed because the local screen hides the fixture's screen() accessor.
    this->screen().type(field, keyword);
    EXPECT_TRUE(screen->isSearchingDesigner()) << "keyword: " << keyword;
    EXPECT_EQ(discoverShownIds(*screen), expected) << "keyword: " << keyword;
  }
  // Blanks alone, Unicode ones included, show the whole list.
  field.setText("");
  this->screen().type(field, "\u3000\u00A0");
  EXPECT_FALSE(screen->isSearchingDesigner());
  EXPECT_EQ(discoverShownIds(*screen).size(), 3u);
}

TEST_F(DiscoverVCTest, ACategoryShowsOnePageOfItsOwnDesigners) {
  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(8));
  // With a category the screen fetches its own first page at offset 0 with that id, hides search
  // and gets no footer.
  server().reply(kDiscoverDesignersPath, discoverDesignerPage(40, 3));
  auto screen = std::make_shared<DiscoverVC>();
  screen->categoryId = "cat-1";
  screen->titleHeaderText = "Ateliers";
  push(screen);
  waitFor([&] { return screen->designers().size() == 3; });
  EXPECT_EQ(screen->titleLabel()->text(), "Ateliers");
  EXPECT_TRUE(screen->btnSearch()->isHidden());
  EXPECT_FALSE(screen->designersFooter());
  EXPECT_EQ(discoverDesignerRequests().front(),
            (json{{"offset", 0}, {"category_id", "cat-1"}, {"designer_type", "Both"}}));
  // The category page does not enter the shared cache, which keeps its eight.
  EXPECT_EQ(Factory::shared().designers().size(), 8u);

  // The list of all designers arriving does not replace the category's own.
  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(12));
  EXPECT_EQ(discoverShownIds(*screen), (std::vector<std::string>{"d40", "d41", "d42"}));
}

TEST_F(DiscoverVCTest, TheDesignerListNotificationRefreshesAllDesigners) {
  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(2));
  auto screen = discoverShown();
  // A later allDesignersDidLoad reaches the screen already shown and replaces its list, so two
  // become four.
  Factory::shared().allDesignersDidLoad(discoverCachedDesigners(4));
  EXPECT_EQ(discoverShownIds(*screen).size(), 4u);
}

TEST_F(DiscoverVCTest, PeoplePageAndGenderRowsOpenTheirScreens) {
  std::vector<std::shared_ptr<tavlin::User>> people;
  for (int i = 0; i < 6; ++i)
    people.push_back(tavlin::User::make("u" + std::to_string(i), "person" + std::to_string(i)));
  // Six cached users give the people page a footer. The next page repeats u5, so only u6 is added,
  // making seven, and a page of two ends the list.
  Factory::shared().usersDidLoad(people);
  auto screen = discoverShown();
  ASSERT_TRUE(screen->usersFooter());
  server().reply(
      "/apis/getUserList",
      json{{"status", "success"},
           {"data",
            {{{"id", "u5"}, {"username", "person5"}}, {{"id", "u6"}, {"username", "person6"}}}}});
  screen->loadMoreUsers();
  waitFor([&] { return !screen->loadMoreUsersLocked(); });
  EXPECT_EQ(screen->users().size(), 7u);
  EXPECT_EQ(logged("user already exists", "addUser(_:)"), 1);
  EXPECT_TRUE(screen->usersFooter()->hasNoMoreData());

  // Following from a row needs an account; then the row follows and says so.
  this->screen().tap(support::By::identifier("DiscoverVC.tab.PEOPLE"));
  settle();
  // Looks the first row up again on each call, so each check sees the cell in place after the
  // latest tap.
  const auto row = [&] {
    return std::dynamic_pointer_cast<tavlin::UserTableCell>(
        screen->usersTableView()->cellForRow({0, 0}));
  };
  ASSERT_TRUE(row());
  EXPECT_EQ(row()->extraInfoLabel()->text(), "FOLLOW");
  this->screen().tap(*row()->extraInfoLabel());
  settle();
  EXPECT_EQ(*driver().alert()->alertTitle(), "You are not signed in");
  driver().tapAlertAction("OK");
  settle();
  // Setting currentUser directly signs in, so the second tap reaches the follow request.
  tavlin::currentUser = tavlin::User::make("me", "me");
  server().reply("/apis/addRemoveFollowerUser",
                 json{{"status", "success"}, {"message", "You added person0"}});
  this->screen().tap(*row()->extraInfoLabel());
  waitFor([&] { return row()->extraInfoLabel()->text() == "FOLLOWING"; });

  // A women's row opens its items, even when they fail to load.
  server().reply("/apis/getItemsByMenWomenCategory", json{{"status", "fail"}}, 500);
  screen->didSelectRowAt(*screen->womenTableView(), {0, 0});
  waitFor([&] {
    return std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController()) !=
           nullptr;
  });
  auto collection =
      std::dynamic_pointer_cast<tavlin::CollectionsVC>(navigation().topViewController());
  EXPECT_EQ(collection->collectionTitle, "Women dresses");
  EXPECT_TRUE(collection->clothItems->empty());
}

TEST_F(DiscoverVCTest, APageArrivingAfterTheScreenIsGoneReachesNobody) {
  // The page is held so that the screen can be popped while its request is still out.
  HeldReply held(discoverDesignerPage(0, 2));
  server().reply(kDiscoverDesignersPath, held.handler());
  auto screen = std::make_shared<DiscoverVC>();
  screen->categoryId = "cat-1";
  std::weak_ptr<DiscoverVC> weak = push(screen);
  // Dropping the test's own reference leaves the navigation stack as the only holder, so
  // released(weak) shows that nothing else kept the screen.
  screen.reset();
  waitFor([&] { return !discoverDesignerRequests().empty(); });
  driver().goBack();
  EXPECT_TRUE(released(weak));
  // The reply is let go and the queue run, with no screen left for it to reach.
  held.release();
  queue().runFor(1);
}

}  // namespace
