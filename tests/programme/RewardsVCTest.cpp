/*
 * Tests the rewards list screen and its row cell against a loopback server with a virtual clock.
 * The screen asks getRewards with the signed-in user's id and keeps the list in RewardService's
 * static cache and timestamp. It reuses that list while the stamp is within an hour of now in
 * either direction, and when signed out it asks nothing. The tests cover row content and height,
 * that window, an empty answer versus a failure, replies arriving after the screen is gone, redeem
 * links that open only after a yes, and a cell dropping a picture that arrives after it was
 * reconfigured.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/api/RewardService.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/RewardTableCell.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/shell/AppUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::RewardService;
using tavlin::RewardsVC;
using tavlin::RewardTableCell;

// Wraps a reward array in the success envelope the screen reads.
json rewardsVCReply(json rewards) {
  return {{"status", "success"}, {"data", std::move(rewards)}};
}

// r2 has no sub_title and a javascript: address, so it covers both a blank subtitle and a link
// that must not open.
json rewardsVCTwo() {
  return json::array({{{"id", "r1"},
                       {"title", "Free shipping"},
                       {"sub_title", "On your next order"},
                       {"url", "https://shop.example.com/ship"}},
                      {{"id", "r2"}, {"title", "10% off"}, {"url", "javascript:alert(1)"}}});
}

class RewardsVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  std::shared_ptr<RewardsVC> open() { return push(std::make_shared<RewardsVC>()); }
  // Opens the screen and waits for its reply, when it sends a request.
  std::shared_ptr<RewardsVC> openSettled() {
    const auto before = server().requestCount();
    auto rewards = open();
    // The indicator turns only when a request went out. Signed out, or with a fresh kept list,
    // nothing is asked, so waiting for a request there would fail.
    if (rewards->loadIndicator()->isAnimating()) {
      EXPECT_TRUE(server().waitForRequests(before + 1));
      waitFor([&] { return !rewards->loadIndicator()->isAnimating(); });
    }
    return rewards;
  }
  std::shared_ptr<RewardTableCell> row(RewardsVC& rewards, int index) {
    rewards.rewardsTabelView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<RewardTableCell>(
        rewards.rewardsTabelView()->cellForRow({0, index}));
  }
  // The empty state means the message label and the view-contests button both at full alpha. A
  // failure shows neither, as the failure test checks.
  bool showsEmptyState(RewardsVC& rewards) {
    return rewards.messageLabel()->alpha() == 1 && rewards.viewCotestsButton()->alpha() == 1;
  }
};

TEST_F(RewardsVCTest, ListsTheSignedInUsersRewardsInSixteenNineRows) {
  signIn("u-42");
  // A white 16 by 9 PNG is served as r1's picture, so the cell's image view can be checked for a
  // loaded image.
  const auto png = *kit::Image::filled({16, 9}, kit::Color::white())->pngData();
  server().reply("/img/ship.png",
                 LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  auto data = rewardsVCTwo();
  data[0]["image"] = server().url("/img/ship.png");
  server().reply("/apis/getRewards", rewardsVCReply(data));
  auto rewards = openSettled();
  EXPECT_EQ(server().requests().front().json(), (json{{"user_id", "u-42"}}));
  ASSERT_EQ(rewards->rewardsTabelView()->numberOfRowsInSection(0), 2);
  // 210.9375 is 375 × 9 / 16.
  EXPECT_EQ(rewards->rewardsTabelView()->rectForRow({0, 0}).height(), 210.9375);
  auto first = row(*rewards, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->titleLabel()->text(), "Free shipping");
  EXPECT_EQ(first->subtitleLabel()->text(), "On your next order");
  waitFor([&] { return first->rewardImageView()->image() != nullptr; });
  auto second = row(*rewards, 1);
  // r2 has neither sub_title nor image, so both stay empty.
  EXPECT_EQ(second->subtitleLabel()->text(), "");
  EXPECT_FALSE(second->rewardImageView()->image());
  EXPECT_FALSE(showsEmptyState(*rewards));
}

TEST_F(RewardsVCTest, TheKeptListStandsInForAnHourEitherWay) {
  struct Case {
    const char* name;
    double age;  // seconds since the list came; negative when the clock was set back since
    bool asksAgain;
  };
  // Ages of exactly plus or minus 3600 still count as fresh; half a second beyond either way makes
  // the screen ask again.
  const Case cases[] = {{"a minute old", 60, false},
                        {"exactly an hour old", 3600.0, false},
                        {"an hour and half a second old", 3600.5, true},
                        {"clock set back by an hour", -3600.0, false},
                        {"clock set back by more than an hour", -3600.5, true}};
  signIn();
  server().reply("/apis/getRewards", rewardsVCReply(rewardsVCTwo()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the kept list makes the first open below always ask and stamp it anew.
    RewardService::clearUserCaches();
    openSettled();
    driver().goBack();
    // The list came `age` seconds before now, on the virtual clock.
    clock().advance(3601);
    // The clock moved past an hour first, so the stamp written here, not the one from the first
    // open, decides freshness.
    RewardService::cachedRewardsTimestamp = kit::Date::now() - c.age;
    const auto before = server().requestCount();
    auto again = openSettled();
    EXPECT_EQ(server().requestCount() - before, c.asksAgain ? 1u : 0u);
    // Whether it asked again or not, the screen shows the same two rows.
    EXPECT_EQ(again->rewardsTabelView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(showsEmptyState(*again));
    driver().goBack();
  }
}

TEST_F(RewardsVCTest, AnEmptyAnswerKeepsTheKeptListAndShowsTheEmptyState) {
  signIn();
  // The contest screen opened at the end asks for its rules page here, not on the network.
  kit::Settings::shared().set(tavlin::AppUtil::kProductWebsiteSetting, server().url(""));
  server().reply("/apis/getRewards", rewardsVCReply(rewardsVCTwo()));
  openSettled();
  driver().goBack();
  // Moving past the hour makes the second open ask again.
  clock().advance(3601);
  server().reply("/apis/getRewards", rewardsVCReply(json::array()));
  auto rewards = openSettled();
  EXPECT_EQ(rewards->rewardsTabelView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(showsEmptyState(*rewards));
  // The empty answer leaves RewardService's kept list of two untouched, yet the screen shows no
  // rows.
  EXPECT_EQ(RewardService::cachedRewards.size(), 2u);

  // View contests presents a full-screen navigation stack rooted at the contest screen, with its
  // bar hidden.
  screen().tap(By::identifier(RewardsVC::kViewContestsIdentifier));
  settle();
  auto stack = driver().topMostPresented<kit::NavigationController>();
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::ContestVC>(stack->viewControllers().front()));
  EXPECT_TRUE(stack->isNavigationBarHidden());
  EXPECT_EQ(stack->modalPresentationStyle, kit::ModalPresentationStyle::fullScreen);
}

TEST_F(RewardsVCTest, SignedOutEndsEmptyFailuresSaySoAndLateRepliesReachNobody) {
  const auto saysItFailed = [&] { return screen().exists(By::text(RewardsVC::kFailureText)); };
  // Signed out, the screen shows the empty state without asking, so requestCount stays 0.
  EXPECT_TRUE(showsEmptyState(*openSettled()));
  EXPECT_FALSE(saysItFailed()) << "signed out nothing is asked";
  EXPECT_EQ(server().requestCount(), 0u);
  driver().goBack();

  signIn();
  server().reply("/apis/getRewards", LoopbackServer::Reply::raw("down", 500));
  auto failed = openSettled();
  EXPECT_TRUE(saysItFailed());
  EXPECT_FALSE(showsEmptyState(*failed)) << "a failure is no empty list";
  driver().goBack();
  // Dropping the reference lets this screen be released before the next one opens.
  failed.reset();

  // A hanging reply never answers, so only the screen's own time-out ends the wait.
  server().reply("/apis/getRewards", LoopbackServer::Reply::hang());
  auto waiting = open();
  ASSERT_TRUE(server().waitForRequests(2));
  // By 50 virtual seconds the request has timed out: the indicator stops and the failure text
  // shows, not the empty state.
  clock().advance(50);
  queue().runUntilIdle();
  EXPECT_FALSE(waiting->loadIndicator()->isAnimating());
  EXPECT_TRUE(saysItFailed());
  EXPECT_FALSE(showsEmptyState(*waiting));

  // Shown again, it asks again; the rewards then replace the line.
  server().reply("/apis/getRewards", rewardsVCReply(rewardsVCTwo()));
  // Pushing and popping another screen makes the rewards screen appear again, which sends the
  // third request.
  push(std::make_shared<kit::ViewController>());
  driver().goBack();
  settle();
  ASSERT_TRUE(server().waitForRequests(3));
  waitFor([&] { return waiting->rewards().size() == 2; });
  EXPECT_FALSE(saysItFailed());
  EXPECT_FALSE(showsEmptyState(*waiting));
  driver().goBack();
  waiting.reset();

  // Moving past the hour makes the list kept from the third request stale, so the new screen must
  // ask.
  clock().advance(3601);
  HeldReply late(rewardsVCReply(rewardsVCTwo()));
  server().reply("/apis/getRewards", late.handler());
  std::weak_ptr<RewardsVC> gone = open();
  ASSERT_TRUE(server().waitForRequests(4));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(gone));
  // The stamp is read before release, and it grows only if the service stores the late reply.
  const double stamp = RewardService::cachedRewardsTimestamp;
  late.release();
  // The late reply still reaches RewardService's cache, although no screen is left to show it.
  waitFor([&] { return RewardService::cachedRewardsTimestamp > stamp; });
  // One dispose for each of the four screens opened in this test.
  EXPECT_EQ(logged("RewardsVC", "dispose"), 4);
}

TEST_F(RewardsVCTest, RedeemingLeavesForAWebAddressOnlyAfterAYes) {
  signIn();
  auto data = rewardsVCTwo();
  // r3 carries no url at all.
  data.push_back({{"id", "r3"}, {"title", "No link"}});
  server().reply("/apis/getRewards", rewardsVCReply(data));
  auto rewards = openSettled();
  support::BrowserOpener opener;

  // A script address and a missing one are ignored.
  for (int index : {1, 2}) {
    // Index 1 has a javascript: address and index 2 has none. For both, nothing is presented over
    // the navigation stack and the opener gets no address.
    row(*rewards, index)->redeemButtonTapped(*row(*rewards, index)->redeemButton());
    settle();
    EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this()) << index;
  }

  EXPECT_TRUE(opener.addresses().empty());

  auto first = row(*rewards, 0);
  // Tapping r1's redeem button opens its address only when the confirmation is answered yes.
  support::expectOpensOnlyOnYes(
      driver(), opener, [&] { screen().tap(*first->redeemButton()); },
      "https://shop.example.com/ship");
}

}  // namespace

namespace {

using support::HeldReply;

// Only the API environment is needed, because the cell is built and configured directly, without a
// screen.
class RewardTableCellTest : public support::ApiTestEnvironment {};

TEST_F(RewardTableCellTest, APictureThatArrivesAfterTheRowWasReusedIsNotShown) {
  const auto png = *kit::Image::filled({16, 9}, kit::Color::white())->pngData();
  // The reply is held so the first reward's picture arrives only after the cell has been
  // configured for the second.
  HeldReply picture(
      LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  server().reply("/img/late.png", picture.handler());
  auto cell = std::make_shared<RewardTableCell>();
  auto first = std::make_shared<tavlin::Reward>("r1");
  first->imageURL = server().url("/img/late.png");
  cell->configure(first);
  waitFor([&] { return server().requestCount() == 1; });

  auto second = std::make_shared<tavlin::Reward>("r2");
  second->title = "Early access";
  cell->configure(second);
  picture.release();
  queue().runFor(1);
  // The picture does land in the shared image cache, so its absence from the cell comes from the
  // cell's own check, not from a failed load.
  waitFor([&] { return kit::ImageCache::shared().memoryImage(*first->imageURL) != nullptr; });
  queue().runFor(1);
  EXPECT_FALSE(cell->rewardImageView()->image());
  EXPECT_EQ(cell->titleLabel()->text(), "Early access");
}

}  // namespace
