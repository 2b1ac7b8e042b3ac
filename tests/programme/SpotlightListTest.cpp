/*
 * Tests the paged spotlight lists, both the tab and the stand-alone list, against a loopback
 * server that answers each request by the offset it names. A page adds its articles under the held
 * rows, and the load-more footer stays only while the page's next offset equals the rows held.
 * Pages are kept in SpotLightService's static cache with a timestamp. A new list shows them
 * without asking while the first page is at most an hour old, and asks again otherwise. The tests
 * also cover empty and failed pages, late replies, reappearing, opening rows and the drawer menu.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "src/api/SpotLightService.hpp"
#include "src/app/AppAssets.hpp"
#include "src/programme/SpotlightDetailVC.hpp"
#include "src/programme/SpotlightTabVC.hpp"
#include "src/programme/SpotlightVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::SpotLightService;
using tavlin::SpotlightTabVC;
using tavlin::SpotlightVC;

// `count` articles numbered from `first`, and the next offset the service names.
json spotlightListPage(int first, int count, json nextOffset, const std::string& prefix = "s") {
  // Ids are the prefix plus the number, so a page with another prefix shows when rows were
  // replaced rather than kept.
  json data = json::array();
  for (int i = first; i < first + count; ++i)
    data.push_back(
        {{"spotlight_id", prefix + std::to_string(i)}, {"title", "Article " + std::to_string(i)}});
  // A null nextOffset is sent as JSON null, which the footer test below expects to remove the
  // footer.
  return {{"status", "success"}, {"data", data}, {"offset", std::move(nextOffset)}};
}

class SpotlightListTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Serves `pages` by the offset each request asks for.
  void servePages(std::map<std::string, json> pages) {
    // A request without an offset looks up "?". Any offset not in `pages` gets a fail status, so
    // an unexpected request shows up as a failure rather than a hang.
    server().reply("/apis/spotlight", [pages = std::move(pages)](const LoopbackServer::Request& r) {
      const auto found = pages.find(r.json().value("offset", std::string("?")));
      return found == pages.end() ? LoopbackServer::Reply::json(json{{"status", "fail"}})
                                  : LoopbackServer::Reply::json(found->second);
    });
  }
  // Runs `action` and waits until the requests it sent have been answered and handled: each
  // request keeps a time-out watch on the main queue until its reply is in.
  void answered(const std::function<void()>& action) {
    // Comparing with the count taken before the action waits only for the time-out watches of
    // requests this action sent.
    const auto before = pendingTasks();
    action();
    queue().runUntilIdle();
    if (pendingTasks() > before)
      waitFor([&] { return pendingTasks() <= before; });
  }
  template <class List>
  std::shared_ptr<List> openList() {
    std::shared_ptr<List> list;
    // push runs inside answered, so the first page's request is handled before the list is
    // returned.
    answered([&] { list = push(std::make_shared<List>()); });
    return list;
  }
  // Shows the list again, as coming back to the tab does; `meanwhile` runs just before.
  void reappear(const std::function<void()>& meanwhile = {}) {
    // Covering the list with another screen and popping it makes the list appear again;
    // `meanwhile` runs while the list is covered.
    push(std::make_shared<kit::ViewController>());
    if (meanwhile)
      meanwhile();
    answered([&] { navigation().popViewController(false); });
  }
  void forgetKeptArticles() {
    // Clearing the cache and zeroing the stamp make the next list ask for the first page.
    SpotLightService::cachedSpotlights.clear();
    SpotLightService::cachedSpotlightsTimestamp = 0;
  }
  std::vector<std::string> offsetsAsked() {
    std::vector<std::string> offsets;
    for (const auto& request : server().requests()) {
      // Only list requests count here. The stand-alone list's first request shows up as "", as a
      // later test checks.
      if (request.path == "/apis/spotlight")
        offsets.push_back(request.json().value("offset", std::string("?")));
    }
    return offsets;
  }
  int rows(tavlin::SpotlightListVC& list) {
    return list.spotlightTabelView()->numberOfRowsInSection(0);
  }
  void loadMore(tavlin::SpotlightListVC& list) {
    // Asserting the footer first keeps a missing footer from being reported as a wrong row count.
    ASSERT_TRUE(list.footer());
    answered([&] { list.footer()->startLoading(); });
  }
};

TEST_F(SpotlightListTest, PagesAddToTheRowsWhileTheNextOffsetMatchesTheRowsHeld) {
  servePages({{"0", spotlightListPage(0, 10, 10)},
              {"10", spotlightListPage(10, 5, 15)},
              {"15", spotlightListPage(0, 0, 0)}});
  auto list = openList<SpotlightTabVC>();
  EXPECT_EQ(rows(*list), 10);
  ASSERT_TRUE(list->footer());
  list->spotlightTabelView()->layoutIfNeeded();
  // List rows are 625 high.
  EXPECT_EQ(list->spotlightTabelView()->rectForRow({0, 0}).height(), 625);

  loadMore(*list);
  EXPECT_EQ(rows(*list), 15) << "the second page is added under the first";
  EXPECT_EQ(list->spotlights().front()->spotId, "s0");
  EXPECT_EQ(list->spotlights().back()->spotId, "s14");
  ASSERT_TRUE(list->footer()) << "15 rows held, next offset 15";

  // Offset 15 answers with no articles and offset 0, which no longer equals the 15 rows, so the
  // footer goes.
  loadMore(*list);
  EXPECT_EQ(rows(*list), 15) << "an empty page keeps the rows";
  EXPECT_FALSE(list->footer());
  EXPECT_EQ(offsetsAsked(), (std::vector<std::string>{"0", "10", "15"}));
}

TEST_F(SpotlightListTest, TheFooterStaysOnlyWhenTheNextOffsetEqualsTheRowsHeld) {
  struct Case {
    const char* name;
    json page;
    int rows;
    bool footer;
  };
  // Rows follow the page whatever the offset, and only offset 10 on ten rows keeps the footer. An
  // empty page drops it even though its offset 0 equals its 0 rows.
  const Case cases[] = {{"next offset 10", spotlightListPage(0, 10, 10), 10, true},
                        {"next offset 0", spotlightListPage(0, 10, 0), 10, false},
                        {"next offset 20", spotlightListPage(0, 10, 20), 10, false},
                        {"no next offset", spotlightListPage(0, 10, nullptr), 10, false},
                        {"empty page", spotlightListPage(0, 0, 0), 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetKeptArticles();
    servePages({{"0", c.page}});
    auto list = openList<SpotlightTabVC>();
    EXPECT_EQ(rows(*list), c.rows);
    EXPECT_EQ(static_cast<bool>(list->footer()), c.footer);
    driver().goBack();
  }
}

TEST_F(SpotlightListTest, TheKeptFirstPageStandsInForAnHourAfterItCame) {
  struct Case {
    const char* name;
    double age;
    bool asksAgain;
  };
  // Exactly an hour still counts as fresh. Half a second over asks again, and so does a stamp more
  // than an hour ahead.
  const Case cases[] = {{"exactly an hour old", 3600.0, false},
                        {"an hour and half a second old", 3600.5, true},
                        {"stamped over an hour ahead", -3600.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetKeptArticles();
    servePages({{"0", spotlightListPage(0, 10, 10)}});
    auto list = openList<SpotlightTabVC>();
    ASSERT_TRUE(list->footer());
    // The n prefix tells a new first page apart from the kept s rows.
    servePages({{"0", spotlightListPage(0, 3, 3, "n")}});
    const auto before = offsetsAsked().size();
    reappear([&] {
      // Moving past an hour first means only the stamp written next decides freshness.
      clock().advance(3601);
      SpotLightService::cachedSpotlightsTimestamp = kit::Date::now() - c.age;
    });
    EXPECT_EQ(offsetsAsked().size() - before, c.asksAgain ? 1u : 0u);
    if (c.asksAgain) {
      EXPECT_EQ(rows(*list), 3) << "a new first page replaces the rows";
      EXPECT_EQ(list->spotlights().front()->spotId, "n0");
      EXPECT_TRUE(list->footer());
    } else {
      EXPECT_EQ(rows(*list), 10) << "the rows stay";
      ASSERT_TRUE(list->footer()) << "and so does the footer";
      // Within the hour, the footer's next page continues from the kept rows at offset 10.
      servePages({{"10", spotlightListPage(10, 2, 12)}});
      loadMore(*list);
      EXPECT_EQ(rows(*list), 12) << "the footer asks for its page within the hour";
    }
    driver().goBack();
  }
}

TEST_F(SpotlightListTest, ANewListShowsTheKeptArticlesAtOnceWhileTheyAreFreshAndPagesOn) {
  servePages({{"0", spotlightListPage(0, 10, 10)},
              {"10", spotlightListPage(10, 2, 12)},
              {"12", spotlightListPage(12, 3, 0)}});
  auto first = openList<SpotlightTabVC>();
  loadMore(*first);
  driver().goBack();

  // The second tab finds the two kept pages fresh and shows their 12 rows without a request.
  const auto before = server().requestCount();
  auto tab = openList<SpotlightTabVC>();
  EXPECT_EQ(server().requestCount(), before);
  EXPECT_EQ(rows(*tab), 12);
  ASSERT_TRUE(tab->footer()) << "the kept pages named the offset after their 12 articles";
  loadMore(*tab);
  EXPECT_EQ(rows(*tab), 15);
  EXPECT_FALSE(tab->footer());
  driver().goBack();

  // The stand-alone list picks up all three kept pages; the last one named offset 0, so there is
  // no footer.
  auto list = openList<SpotlightVC>();
  EXPECT_EQ(rows(*list), 15);
  EXPECT_FALSE(list->footer()) << "the last kept page named no offset after its articles";
  EXPECT_EQ(list->messageLabel()->alpha(), 0);
  // Each page was asked once across the three lists.
  EXPECT_EQ(offsetsAsked(), (std::vector<std::string>{"0", "10", "12"}));
}

TEST_F(SpotlightListTest, TheStandAloneListAsksOnceAndSaysSoWhenThereIsNothing) {
  // The reply is held so the indicator can be seen turning before the empty page comes.
  HeldReply reply(spotlightListPage(0, 0, 0));
  server().reply("/apis/spotlight", reply.handler());
  auto list = push(std::make_shared<SpotlightVC>());
  ASSERT_TRUE(server().waitForRequests(1));
  EXPECT_TRUE(list->loadIndicator()->isAnimating());
  // The stand-alone list's first request sends an empty offset string, not "0".
  EXPECT_EQ(offsetsAsked(), std::vector<std::string>{""});
  reply.release();
  waitFor([&] { return !list->loadIndicator()->isAnimating(); });
  EXPECT_EQ(rows(*list), 0);
  // With no rows, the message label shows.
  EXPECT_EQ(list->messageLabel()->alpha(), 1);
  EXPECT_FALSE(list->footer());
}

TEST_F(SpotlightListTest, FailuresKeepTheRowsAndLateRepliesReachNobody) {
  servePages({{"0", spotlightListPage(0, 10, 10)}});
  auto list = openList<SpotlightTabVC>();
  // A failed next page keeps the ten rows and removes the footer, so no further page is asked.
  server().reply("/apis/spotlight", LoopbackServer::Reply::raw("down", 503));
  loadMore(*list);
  EXPECT_EQ(rows(*list), 10);
  EXPECT_FALSE(list->footer());
  driver().goBack();
  list.reset();

  // The cache is cleared so the new tab must ask instead of showing kept rows.
  forgetKeptArticles();
  HeldReply late(spotlightListPage(0, 10, 10));
  server().reply("/apis/spotlight", late.handler());
  std::weak_ptr<SpotlightTabVC> gone = push(std::make_shared<SpotlightTabVC>());
  // Three requests: two from the first tab and this one.
  ASSERT_TRUE(server().waitForRequests(3));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(gone));
  late.release();
  // The late page still fills SpotLightService's cache after the tab is gone.
  waitFor([] { return !SpotLightService::cachedSpotlights.empty(); });
  // Both tabs logged dispose.
  EXPECT_EQ(logged("SpotlightTabVC", "dispose"), 2);
}

TEST_F(SpotlightListTest, AFirstPageThatCouldNotBeHadSaysSoUntilTheTabComesBack) {
  tavlin::registerAppAssets();
  constexpr int kSpotlightTab = 3;
  server().reply("/apis/spotlight", LoopbackServer::Reply::drop());
  auto tab = std::make_shared<SpotlightTabVC>();
  apptest::showInTabBar(window(), kSpotlightTab, tab);
  settle();
  apptest::tapTab(screen(), kSpotlightTab);
  // With no usable first page the tab ends on the failure text, not the no-articles text, and its
  // indicator is still.
  waitFor([&] { return screen().exists(By::text(SpotlightTabVC::kFailureText)); });
  EXPECT_FALSE(screen().exists(By::text(SpotlightTabVC::kNoArticlesText)));
  EXPECT_FALSE(tab->loadIndicator()->isAnimating());

  servePages({{"0", spotlightListPage(0, 2, 2)}});
  // Switching to tab 4 and back makes the spotlight tab appear again and ask for the first page,
  // which now succeeds.
  apptest::tapTab(screen(), 4);
  apptest::tapTab(screen(), kSpotlightTab);
  settle();
  EXPECT_FALSE(screen().exists(By::text(SpotlightTabVC::kFailureText))) << "not while loading again";
  EXPECT_FALSE(tab->loadIndicator()->isAnimating()) << "the tab's indicator never turns";
  waitFor([&] { return rows(*tab) == 2; });
  EXPECT_FALSE(tab->loadIndicator()->isAnimating());
  EXPECT_FALSE(screen().exists(By::text(SpotlightTabVC::kFailureText)));
}

TEST_F(SpotlightListTest, EachListSaysWhetherItHasNoArticleOrCouldNotLoadAndTriesAgain) {
  // Each list, as it comes back: the tab by appearing again, the stand-alone one too.
  struct Case {
    const char* what;
    std::function<std::shared_ptr<tavlin::SpotlightListVC>()> open;
  };
  const Case cases[] = {
      {"the tab", [&] { return openList<SpotlightTabVC>(); }},
      {"the stand-alone list", [&] { return openList<SpotlightVC>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetKeptArticles();
    // Status 500 with a fail body, after clearing the kept articles so each list must ask.
    server().reply("/apis/spotlight", json{{"status", "fail"}}, 500);
    auto list = c.open();
    waitFor([&] { return screen().exists(By::text(SpotlightVC::kFailureText)); });
    EXPECT_FALSE(screen().exists(By::text(SpotlightVC::kMessage)));

    // The tab asks with offset "0" and the stand-alone list with "", so both get an empty page.
    servePages({{"0", spotlightListPage(0, 0, 0)}, {"", spotlightListPage(0, 0, 0)}});
    reappear();
    // After reappearing, the failure text gives way to the no-articles message.
    waitFor([&] { return screen().exists(By::text(SpotlightVC::kMessage)); });
    EXPECT_FALSE(screen().exists(By::text(SpotlightVC::kFailureText)));
    driver().goBack();
    settle();
  }
}

TEST_F(SpotlightListTest, ARowOpensItsArticleFullScreen) {
  servePages({{"0", spotlightListPage(0, 3, 3)}});
  auto list = openList<SpotlightTabVC>();
  driver().tapRow(*list->spotlightTabelView(), {0, 1});
  settle();
  auto detail = driver().topMostPresented<tavlin::SpotlightDetailVC>();
  // The detail screen gets the very article object of the tapped row.
  EXPECT_EQ(detail->spotlight, list->spotlights()[1]);
  EXPECT_EQ(detail->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
}

TEST_F(SpotlightListTest, TheMenuButtonOpensTheDrawersMenuWhenThereIsOne) {
  servePages({{"0", spotlightListPage(0, 1, 0)}});
  auto alone = openList<SpotlightTabVC>();
  screen().tap(By::identifier(SpotlightTabVC::kMenuIdentifier));
  settle();
  // On a plain navigation stack the menu button opens nothing.
  EXPECT_EQ(navigation().topViewController(), alone) << "without a drawer nothing opens";
  driver().goBack();

  auto tab = std::make_shared<SpotlightTabVC>();
  auto drawer =
      std::make_shared<kit::DrawerController>(tab, std::make_shared<kit::ViewController>());
  // Making the drawer the window's root shows the tab and sends its first-page request, which
  // answered waits for.
  answered([&] { window().setRootViewController(drawer); });
  settle();
  screen().tap(By::identifier(SpotlightTabVC::kMenuIdentifier));
  settle();
  // Inside a drawer, the menu button opens the drawer's left side.
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::left);
}

}  // namespace
