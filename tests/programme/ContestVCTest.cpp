/*
 * Tests the contest screen against a loopback server that stands in for the contest API and the
 * product website. SetUp points the website at a port where nothing listens and replaces the
 * leaderboard and contest feed factories with recorders, so tests see what would be pushed without
 * building those screens. Held replies let a test inspect the screen while its request is still
 * pending. The tests cover first and later loads, empty, failing, late and timed-out replies, the
 * leaderboard and submit buttons, the rules overlay and which tapped rule links open in the in-app
 * browser.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::ContestVC;

// Wraps data in the success envelope these tests send: a status, a message and the data object.
json contestVCReply(json data) {
  return {{"status", "success"}, {"message", "ok"}, {"data", std::move(data)}};
}

// A full contest payload; end_date is free text rather than a date, which shows the screen adds
// its prefix without parsing the value.
json contestVCDenim() {
  return {{"id", "c7"},
          {"title", "Denim week"},
          {"description", "Style one denim piece three ways."},
          {"prize", "A $200 voucher"},
          {"start_date", "2024-05-01"},
          {"end_date", "Friday 8pm"}};
}

class ContestVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The rules page fails at once (nothing listens there) unless a test serves it.
    kit::Settings::shared().set(tavlin::AppUtil::kProductWebsiteSetting, "http://127.0.0.1:1");
    auto& seams = tavlin::Screens::shared();
    // Each leaderboard request is recorded by contest id and answered with an empty view
    // controller, so a push still lands on the navigation stack.
    seams.makeContestLeaderboardVC = [this](const std::string& contestID) {
      leaderboards.push_back(contestID);
      return std::make_shared<kit::ViewController>();
    };
    seams.makeContestFeedVC = [this] {
      ++feeds;
      return std::make_shared<kit::ViewController>();
    };
  }

  std::shared_ptr<ContestVC> open() { return push(std::make_shared<ContestVC>()); }
  // includingHidden lets this read a label even while it is hidden.
  std::string text(const char* identifier) {
    return screen().find<kit::Label>(By::identifier(identifier).includingHidden())->text();
  }
  std::shared_ptr<ContestVC> openAnswered(json reply) {
    server().reply("/apis/getContest", std::move(reply));
    auto contest = open();
    // The gray indicator stopping marks the end of the first load, whether or not it brought a
    // contest.
    waitFor([&] { return !contest->grayIndicator()->isAnimating(); });
    return contest;
  }
  void closeRules() {
    screen().tap(By::identifier(ContestVC::kRuleBackIdentifier));
    // Runs the queue for half a second so the closing has finished before the test goes on.
    queue().runFor(0.5);
  }

  std::vector<std::string> leaderboards;
  int feeds = 0;
};

TEST_F(ContestVCTest, AFirstOpeningShowsTheContestAsSentAndMakesItCurrent) {
  // A white 8 by 5 PNG served by the loopback server gives the image view something to load.
  const auto png = *kit::Image::filled({8, 5}, kit::Color::white())->pngData();
  server().reply("/img/denim.png",
                 LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  auto data = contestVCDenim();
  data["image"] = server().url("/img/denim.png");
  // Holding the reply lets the test see the pending state: spinner running, submit button disabled
  // and fully transparent, title empty.
  HeldReply reply(contestVCReply(data));
  server().reply("/apis/getContest", reply.handler());
  auto contest = open();
  EXPECT_TRUE(contest->grayIndicator()->isAnimating());
  EXPECT_FALSE(contest->submitAFolioButton()->isEnabled());
  EXPECT_EQ(contest->submitAFolioButton()->alpha(), 0);
  EXPECT_EQ(text(ContestVC::kContestTitleIdentifier), "");

  reply.release();
  waitFor([&] { return !contest->grayIndicator()->isAnimating(); });
  EXPECT_EQ(server().requests().front().path, "/apis/getContest");
  EXPECT_EQ(text(ContestVC::kContestTitleIdentifier), "Denim week");
  EXPECT_EQ(text(ContestVC::kInfoIdentifier), "Style one denim piece three ways.");
  EXPECT_EQ(text(ContestVC::kPrizeIdentifier), "A $200 voucher");
  EXPECT_EQ(text(ContestVC::kStartDateIdentifier), "Starts 2024-05-01");
  EXPECT_EQ(text(ContestVC::kEndDateIdentifier), "Ends Friday 8pm");
  EXPECT_TRUE(contest->submitAFolioButton()->isEnabled());
  EXPECT_EQ(contest->submitAFolioButton()->alpha(), 1);
  ASSERT_TRUE(tavlin::currentContest);
  EXPECT_EQ(tavlin::currentContest->id, "c7");
  // The image comes by a second request, so it is waited for on its own after the text.
  waitFor([&] { return contest->imageView()->image() != nullptr; });
}

TEST_F(ContestVCTest, DatesTheServiceLeavesEmptyShowNoWordEither) {
  auto data = contestVCDenim();
  // An empty end_date and a missing start_date must both leave their labels blank instead of
  // showing only the prefix.
  data["end_date"] = "";
  data.erase("start_date");
  openAnswered(contestVCReply(data));
  EXPECT_EQ(text(ContestVC::kEndDateIdentifier), "");
  EXPECT_EQ(text(ContestVC::kStartDateIdentifier), "");
}

TEST_F(ContestVCTest, ALaterOpeningShowsTheKnownContestAtOnceAndRefreshesItQuietly) {
  openAnswered(contestVCReply(contestVCDenim()));
  // Leaving the screen keeps currentContest from the first load, which the second opening is
  // expected to show at once.
  driver().goBack();

  // A refresh that brings no contest changes nothing.
  HeldReply empty(json{{"status", "fail"}, {"message", "none"}});
  server().reply("/apis/getContest", empty.handler());
  auto second = open();
  // With a contest already known the spinner does not run and the old title shows before the held
  // reply is released.
  EXPECT_FALSE(second->grayIndicator()->isAnimating());
  EXPECT_EQ(text(ContestVC::kContestTitleIdentifier), "Denim week") << "before any reply";
  empty.release();
  // Two requests, the first opening's and this one's, must have reached the server before the
  // queue delivers the failed reply.
  ASSERT_TRUE(server().waitForRequests(2));
  queue().runFor(1);
  EXPECT_EQ(text(ContestVC::kContestTitleIdentifier), "Denim week");
  ASSERT_TRUE(tavlin::currentContest);
  EXPECT_EQ(tavlin::currentContest->id, "c7");
  driver().goBack();

  // A refresh that brings one replaces it.
  server().reply("/apis/getContest", contestVCReply({{"id", "c8"}, {"title", "Linen"}}));
  open();
  waitFor([&] { return text(ContestVC::kContestTitleIdentifier) == "Linen"; });
  EXPECT_EQ(tavlin::currentContest->id, "c8");
  EXPECT_EQ(text(ContestVC::kEndDateIdentifier), "");
}

TEST_F(ContestVCTest, AFirstLoadWithoutAContestLeavesItBlankAndTheLeaderboardSaysSo) {
  // Setting the rules flag to false keeps the rules from opening by themselves over the screen in
  // this loop.
  tavlin::AppUtil::userDefaults().set(false, tavlin::UserDefaultsKey::kShouldShowContestRules);
  // A success reply with no data and a server error must both count as no contest.
  for (auto reply : {LoopbackServer::Reply::json(json{{"status", "success"}}),
                     LoopbackServer::Reply::raw("oops", 500)}) {
    server().reply("/apis/getContest", reply);
    auto contest = open();
    waitFor([&] { return !contest->grayIndicator()->isAnimating(); });
    EXPECT_EQ(text(ContestVC::kContestTitleIdentifier), "");
    EXPECT_EQ(contest->submitAFolioButton()->alpha(), 0);
    EXPECT_FALSE(tavlin::currentContest);
    // The tap uses includingHidden so it is made even if the button is hidden; the no-contest
    // alert, and no leaderboard, must follow.
    screen().tap(By::identifier(ContestVC::kLeaderboardIdentifier).includingHidden());
    settle();
    ASSERT_TRUE(driver().alert());
    EXPECT_EQ(driver().alert()->message(), ContestVC::kNoContestMessage);
    driver().tapAlertAction("OK");
    settle();
    EXPECT_TRUE(leaderboards.empty());
    driver().goBack();
  }
}

TEST_F(ContestVCTest, AFirstLoadThatTimesOutStopsTheSpinnerAndShowsNothing) {
  server().reply("/apis/getContest", LoopbackServer::Reply::hang());
  auto contest = open();
  ASSERT_TRUE(server().waitForRequests(1));
  // Fifty seconds of test clock let the hanging request time out, and running the queue until idle
  // delivers that failure to the screen.
  clock().advance(50);
  queue().runUntilIdle();
  EXPECT_FALSE(contest->grayIndicator()->isAnimating());
  EXPECT_EQ(contest->submitAFolioButton()->alpha(), 0);
  EXPECT_FALSE(tavlin::currentContest);
}

TEST_F(ContestVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
  HeldReply reply(contestVCReply(contestVCDenim()));
  server().reply("/apis/getContest", reply.handler());
  std::weak_ptr<ContestVC> contest = open();
  ASSERT_TRUE(server().waitForRequests(1));
  // The screen is popped while its request is held, so it must be freed and log one dispose before
  // the reply arrives.
  driver().goBack();
  settle();
  EXPECT_TRUE(released(contest));
  EXPECT_EQ(logged("ContestVC", "dispose"), 1);
  reply.release();
  queue().runFor(1);
  EXPECT_FALSE(tavlin::currentContest) << "only a screen that heard the reply sets it";
}

TEST_F(ContestVCTest, TheLeaderboardOpensForTheCurrentContest) {
  openAnswered(contestVCReply(contestVCDenim()));
  // On a first opening the rules open by themselves, so they are closed before the buttons beneath
  // are tapped.
  closeRules();
  screen().tap(By::identifier(ContestVC::kLeaderboardIdentifier));
  settle();
  EXPECT_EQ(leaderboards, std::vector<std::string>{"c7"});
  EXPECT_EQ(navigation().viewControllers().size(), 3u) << "pushed on the contest's stack";
}

TEST_F(ContestVCTest, SubmittingAsksForASignInThenOpensTheFeedWithoutEntering) {
  openAnswered(contestVCReply(contestVCDenim()));
  closeRules();
  screen().tap(By::identifier(ContestVC::kSubmitIdentifier));
  settle();
  ASSERT_TRUE(driver().alert());
  // While signed out, submitting shows only this alert, and feeds stays at zero because no feed
  // screen was made.
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  EXPECT_EQ(driver().alert()->message(), "Please sign into your account to do more.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(feeds, 0);

  signIn();
  screen().tap(By::identifier(ContestVC::kSubmitIdentifier));
  settle();
  EXPECT_EQ(feeds, 1);
  EXPECT_EQ(navigation().viewControllers().size(), 3u);
  // The only request is the contest fetch, so opening the feed sends no entry.
  EXPECT_EQ(server().requestCount(), 1u) << "the contest screen itself enters nothing";
}

TEST_F(ContestVCTest, TheRulesOpenByThemselvesUntilClosedOnceAndLoadTheRulesPage) {
  // Pointing the product website at the loopback server makes the rules page load from a held
  // reply.
  kit::Settings::shared().set(tavlin::AppUtil::kProductWebsiteSetting, server().url("/site"));
  support::HeldReply page(LoopbackServer::Reply::raw(
      "<h1>Official Rules</h1><p>One entry a week.</p>", 200, "text/html"));
  server().reply("/site/official-contest-rules", page.handler());
  auto contest = openAnswered(contestVCReply(contestVCDenim()));
  EXPECT_FALSE(contest->ruleContainer()->isHidden());
  EXPECT_EQ(contest->ruleContainer()->alpha(), 1);
  ASSERT_TRUE(contest->webView());
  ASSERT_TRUE(contest->webView()->request());
  const auto request = *contest->webView()->request();
  EXPECT_EQ(request.url, server().url("/site/official-contest-rules"));
  EXPECT_EQ(request.timeoutInterval, 10);
  EXPECT_EQ(request.cachePolicy, kit::WebView::CachePolicy::reloadRevalidatingCacheData);
  EXPECT_FALSE(contest->webView()->isJavaScriptEnabled());
  ASSERT_TRUE(contest->webViewLoadIndicator());
  EXPECT_TRUE(contest->webViewLoadIndicator()->isAnimating());
  page.release();
  waitFor([&] { return !contest->webView()->isLoading(); });
  settle();
  EXPECT_FALSE(contest->webViewLoadIndicator()->isAnimating());
  EXPECT_FALSE(contest->webViewLoadIndicator()->superview());
  EXPECT_EQ(logged("finished", "web-url"), 1);
  // The page text is matched as the screen shows it, with heading and paragraph joined by one
  // space.
  EXPECT_TRUE(screen().exists(By::text("Official Rules One entry a week.")));

  closeRules();
  EXPECT_TRUE(contest->ruleContainer()->isHidden());
  // Closing the rules stores a value under kShouldShowContestRules, and that stored value keeps
  // the rules closed on the later opening.
  EXPECT_TRUE(tavlin::AppUtil::userDefaults().hasValueForKey(
      tavlin::UserDefaultsKey::kShouldShowContestRules));
  driver().goBack();

  auto later = open();
  // Either hidden or fully transparent counts as closed here.
  EXPECT_TRUE(later->ruleContainer()->isHidden() || later->ruleContainer()->alpha() == 0);
  screen().tap(By::identifier(ContestVC::kRulesButtonIdentifier));
  queue().runFor(0.5);
  EXPECT_FALSE(later->ruleContainer()->isHidden());
  EXPECT_EQ(later->ruleContainer()->alpha(), 1);
}

TEST_F(ContestVCTest, ARulesPageThatFailsSaysWhyStopsItsSpinnerAndOnlyWebLinksOpen) {
  // An empty path puts the rules page at the server root, where it answers 503.
  kit::Settings::shared().set(tavlin::AppUtil::kProductWebsiteSetting, server().url(""));
  server().reply("/official-contest-rules", LoopbackServer::Reply::raw("", 503, "text/html"));
  auto contest = openAnswered(contestVCReply(contestVCDenim()));
  waitFor([&] { return !contest->webView()->isLoading(); });
  settle();
  EXPECT_FALSE(contest->webViewLoadIndicator()->isAnimating());
  EXPECT_FALSE(contest->webViewLoadIndicator()->superview());
  EXPECT_TRUE(screen().exists(
      By::text(std::string(kit::WebView::kFailedText) + " The server answered with status 503.")));
  EXPECT_EQ(logged("finished", "web-url"), 0);

  // Each non-web scheme must bring the refusal alert and leave the navigation controller on top
  // once it is dismissed.
  for (const char* link : {"javascript:alert(1)", "tel:123", "file:///etc/passwd"}) {
    contest->webViewDidTapLink(*contest->webView(), link);
    settle();
    EXPECT_EQ(driver().alert()->message(), "This link can't be opened.") << link;
    driver().tapAlertAction("OK");
    EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this()) << link;
  }
  contest->webViewDidTapLink(*contest->webView(), "https://tavlin.app/prizes");
  settle();
  auto browser = driver().topMostPresented<kit::BrowserViewController>();
  EXPECT_EQ(browser->url(), "https://tavlin.app/prizes");
}

// A link in the rules is read against the page it is on (after the page's redirect), as a
// browser reads it: only a link that starts with a scheme names its own, whatever its query holds.
TEST_F(ContestVCTest, ARulesLinkOpensAgainstThePageItIsOnAndARefusedOneSaysWhy) {
  // The rules page redirects, so relative links must resolve against the redirect target's
  // directory, not the path that was asked for.
  kit::Settings::shared().set(tavlin::AppUtil::kProductWebsiteSetting, server().url("/site"));
  server().reply("/site/official-contest-rules",
                 LoopbackServer::Reply::redirect(server().url("/legal/contest/rules.html")));
  server().reply("/legal/contest/rules.html",
                 LoopbackServer::Reply::raw("<p>One entry a week.</p>", 200, "text/html"));
  auto contest = openAnswered(contestVCReply(contestVCDenim()));
  waitFor([&] { return !contest->webView()->isLoading(); });
  settle();
  ASSERT_TRUE(screen().exists(By::text("One entry a week.")));
  const std::string page = server().url("/legal/contest/");
  // Each case pairs a tapped link with the browser address expected, or empty, and whether a
  // refusal alert must appear.
  struct Case {
    std::string link;
    std::string opened;  // the in-app browser's address; "" when nothing opens
    bool saysWhy;
  };
  // Relative, root-relative and scheme-relative links resolve against the page; scheme and host
  // are lowercased but the path keeps its case; a host with a port and no scheme gets https;
  // spaces and user info are refused with an alert; a bare fragment opens nothing and says
  // nothing; non-web schemes are refused.
  const Case cases[] = {
      {"prizes?from=https://tavlin.app/home", page + "prizes?from=https://tavlin.app/home", false},
      {"../faq#entries", server().url("/legal/faq#entries"), false},
      {"/winners?back=http://a.example", server().url("/winners?back=http://a.example"), false},
      {"//Shop.Example/denim", "http://shop.example/denim", false},
      {"HTTPS://Tavlin.App/Prizes", "https://tavlin.app/Prizes", false},
      {"tavlin.app:8443/prizes", "https://tavlin.app:8443/prizes", false},
      {"prize list.html", "", true},
      {"https://tavlin.app/prize list", "", true},
      {"#entries", "", false},
      {"https://tavlin.app@evil.example/prizes", "", true},
      {"javascript:alert(1)", "", true},
      {"mailto:rules@tavlin.app", "", true},
      {"file:///etc/passwd", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    contest->webViewDidTapLink(*contest->webView(), c.link);
    settle();
    const auto top = driver().topMostPresented();
    const auto browser = std::dynamic_pointer_cast<kit::BrowserViewController>(top);
    // Whatever is on top is checked both as browser and as alert, and a missing one compares as an
    // empty string.
    EXPECT_EQ(browser ? browser->url() : "", c.opened);
    const auto alert = std::dynamic_pointer_cast<kit::AlertController>(top);
    EXPECT_EQ(alert ? alert->message().value_or("") : "",
              std::string(c.saysWhy ? "This link can't be opened." : ""));
    // Only a browser or alert is dismissed, so each case starts again with the navigation
    // controller on top.
    if (browser || alert)
      top->dismiss(false);
    settle();
    EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this());
  }
}

}  // namespace
