// Sign-out and the caches of what the service showed the signed-in user: lookbook lists, rewards
// and contest leaderboards. The next user on the device must see none of them.

#include <vector>

#include "src/api/AuthenticationService.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/RewardService.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::AuthenticationService;
using tavlin::ContestService;
using tavlin::FolioItemService;
using tavlin::RewardService;
using json = nlohmann::json;
using FolioListRecorder = support::CompletionRecorder<FolioItemService::FolioListCompletion>;
using RewardsRecorder = support::CompletionRecorder<RewardService::RewardsCompletion>;
using BoardRecorder = support::CompletionRecorder<ContestService::LeaderboardCompletion>;

// Canned replies that each hold at least one entry, so the services fill caches that sign-out must
// then empty; rewards and leaderboard carry status "success".
const json kFolios{
    {"data", {{{"folio_id", "f1"}, {"items", {{{"item_id", "a"}}, {{"item_id", "b"}}}}}}}};
const json kRewards{{"status", "success"}, {"data", {{{"id", "r1"}}}}};
const json kBoard{{"status", "success"}, {"data", {{{"contest_id", "c1"}, {"username", "ada"}}}}};

class UserCachesSignOutTest : public support::ApiTestEnvironment {
 protected:

  // Asks for the three per-user lists and waits for all answers.
  void loadEverything() {
    FolioListRecorder folios;
    RewardsRecorder rewards;
    BoardRecorder board;
    FolioItemService::getUserFolioList("u-1", "0", folios.callback());
    RewardService::getRewards(rewards.callback());
    ContestService::getContestLeaderboard("c1", board.callback());
    waitFor([&] { return folios.count() + rewards.count() + board.count() == 3; });
  }

  // Counts the recorded requests whose path matches exactly; each comparison adds 0 or 1.
  std::size_t requestsTo(const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : server().requests())
      count += request.path == path;
    return count;
  }
};

TEST_F(UserCachesSignOutTest, SignOutEmptiesEveryPerUserCacheAndTheNextUserAsksAfresh) {
  server().reply("/apis/getUserFolios", kFolios);
  server().reply("/apis/getRewards", kRewards);
  server().reply("/apis/contestLeaderboard_new", kBoard);
  signIn("u-1", "ada");
  loadEverything();
  // These preconditions make sure the caches were really filled, otherwise the emptiness checks
  // after sign-out would pass without proving anything.
  ASSERT_FALSE(FolioItemService::cachedFolioItems["u-1"].empty());
  ASSERT_TRUE(RewardService::cachedRewardsAreFresh());
  ASSERT_TRUE(ContestService::cachedLeaderboardIsFresh("c1"));

  AuthenticationService::signOut();

  EXPECT_TRUE(FolioItemService::cachedFolioItems.empty());
  EXPECT_TRUE(FolioItemService::folioListIsLoaded.empty());
  EXPECT_TRUE(RewardService::cachedRewards.empty());
  EXPECT_EQ(RewardService::cachedRewardsTimestamp, 0);
  EXPECT_TRUE(ContestService::cachedLeaderboard("c1").empty());
  EXPECT_FALSE(ContestService::cachedLeaderboardIsFresh("c1"));

  // The clock moves on before the second sign-in, and rewards still must not count as fresh,
  // because sign-out zeroed their timestamp.
  clock().advance(60);
  signIn("u-2", "bea");
  EXPECT_FALSE(RewardService::cachedRewardsAreFresh());
  loadEverything();
  // A count of 2 means one request per user: the second user's lists came from the server, not
  // from a cache left over from the first.
  EXPECT_EQ(requestsTo("/apis/getUserFolios"), 2u) << "the list is asked for the new user";
  EXPECT_EQ(requestsTo("/apis/getRewards"), 2u);
  EXPECT_EQ(requestsTo("/apis/contestLeaderboard_new"), 2u);
}

TEST_F(UserCachesSignOutTest, AnswerThatArrivesAfterSignOutIsDropped) {
  // Each reply is held back until release(), so all three requests are still unanswered when
  // sign-out runs.
  HeldReply folios(kFolios), rewards(kRewards), board(kBoard);
  server().reply("/apis/getUserFolios", folios.handler());
  server().reply("/apis/getRewards", rewards.handler());
  server().reply("/apis/contestLeaderboard_new", board.handler());
  signIn("u-1", "ada");
  FolioListRecorder listed;
  RewardsRecorder rewarded;
  BoardRecorder ranked;
  FolioItemService::getUserFolioList("u-1", "0", listed.callback());
  RewardService::getRewards(rewarded.callback());
  ContestService::getContestLeaderboard("c1", ranked.callback());
  // Sign-out must come after the requests reach the server and before any answer, which is the
  // case under test.
  ASSERT_TRUE(server().waitForRequests(3));

  AuthenticationService::signOut();
  folios.release();
  rewards.release();
  board.release();
  // Each of the three late answers logs the skip once; runUntilIdle then drains the queue so that
  // any completion still posted would have run before the checks.
  waitFor([&] { return logged("skip database response, reason: session ended.") == 3; });
  queue().runUntilIdle();

  EXPECT_EQ(listed.count() + rewarded.count() + ranked.count(), 0u)
      << "the screens that asked are gone with the session";
  EXPECT_TRUE(FolioItemService::cachedFolioItems.empty());
  EXPECT_TRUE(RewardService::cachedRewards.empty());
  EXPECT_TRUE(ContestService::cachedLeaderboards.empty());
}

}  // namespace
