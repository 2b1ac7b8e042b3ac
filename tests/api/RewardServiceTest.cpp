#include "src/api/RewardService.hpp"

#include <vector>

#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::RewardService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using Recorder = support::CompletionRecorder<RewardService::RewardsCompletion>;

std::vector<std::string> ids(const RewardService::RewardList& rewards) {
  std::vector<std::string> result;
  for (const auto& reward : rewards)
    result.push_back(reward->id);
  return result;
}

class RewardServiceTest : public support::ApiTestEnvironment {
 protected:
  Recorder::Values rewards(Reply reply) {
    server().reply("/apis/getRewards", std::move(reply));
    Recorder recorder;
    RewardService::getRewards(recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    return recorder.only();
  }

  // What the rewards screen does when it appears: the kept list while it is fresh, else a
  // request.
  void showRewardsScreen() {
    if (RewardService::cachedRewardsAreFresh())
      return;
    rewards(Reply::json({{"status", "success"}, {"data", {{{"id", "r1"}}}}}));
  }
};

TEST_F(RewardServiceTest, RewardsAreReadAndKeptWithTheTimeTheyCame) {
  signIn("u-42");
  const auto [error, message, success, list] =
      rewards(Reply::json({{"status", " SUCCESS"},
                           {"message", "Your rewards"},
                           {"data",
                            {{{"id", "r1"},
                              {"title", "Free tote"},
                              {"sub_title", "for 10 looks"},
                              {"image", "https://img.example/tote.png"},
                              {"url", "https://shop.example/tote"}},
                             {{"title", "no id"}},
                             json::object(),
                             {{"id", ""}}}}}));

  EXPECT_EQ(onlyRequest().json(), (json{{"user_id", "u-42"}}));
  EXPECT_FALSE(error);
  EXPECT_EQ(message, "Your rewards");
  EXPECT_TRUE(success);
  EXPECT_EQ(ids(list), (std::vector<std::string>{"r1", ""}));
  EXPECT_EQ(list[0]->subtitle, "for 10 looks");
  EXPECT_EQ(list[0]->actionURL, "https://shop.example/tote");
  EXPECT_EQ(logged("id is missing...", "parse(with:)"), 2);
  EXPECT_EQ(RewardService::cachedRewards, list);
  EXPECT_EQ(RewardService::cachedRewardsTimestamp, kit::Date::now());
}

TEST_F(RewardServiceTest, NothingButANonEmptyListTouchesTheKeptRewards) {
  signIn();
  rewards(Reply::json({{"data", {{{"id", "r1"}}}}}));
  const auto kept = RewardService::cachedRewards;
  const double stamp = RewardService::cachedRewardsTimestamp;
  clock().advance(100);

  EXPECT_EQ(rewards(Reply::json({{"status", "success"}, {"data", json::array()}})),
            Recorder::Values(std::nullopt, std::nullopt, true, {}));
  EXPECT_EQ(rewards(Reply::json({{"status", "success"}, {"data", {{{"id", "r2"}}, 7}}})),
            Recorder::Values(std::nullopt, std::nullopt, true, {}));
  EXPECT_EQ(rewards(Reply::drop()), Recorder::Values(std::nullopt, std::nullopt, false, {}));
  EXPECT_EQ(rewards(Reply::raw("\"busy\"", 200, "application/json")),
            Recorder::Values(std::nullopt, std::nullopt, false, {}));

  server().reply("/apis/getRewards", Reply::hang());
  Recorder timedOut;
  const auto before = server().requestCount();
  RewardService::getRewards(timedOut.callback());
  ASSERT_TRUE(server().waitForRequests(before + 1));
  clock().advance(50);

  EXPECT_EQ(timedOut.only(),
            Recorder::Values(std::nullopt,
                             "Unable to get rewards at the moment, please make sure you have "
                             "internet connection and try later",
                             false, {}));
  EXPECT_EQ(RewardService::cachedRewards, kept);
  EXPECT_EQ(RewardService::cachedRewardsTimestamp, stamp);
}

TEST_F(RewardServiceTest, SignedOutRewardsAreEmptyAtOnce) {
  Recorder recorder;
  RewardService::getRewards(recorder.callback());

  ASSERT_EQ(recorder.count(), 1u) << "before the call returns";
  EXPECT_TRUE(std::get<3>(recorder.only()).empty());
  waitForReplies();
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(RewardServiceTest, KeptRewardsStandInForAnHour) {
  signIn();
  showRewardsScreen();
  clock().advance(3600);
  showRewardsScreen();
  EXPECT_EQ(server().requestCount(), 1u) << "3600 seconds later: the kept list";

  clock().advance(0.5);
  showRewardsScreen();
  EXPECT_EQ(server().requestCount(), 2u) << "3600.5 seconds later: asked again";
}

}  // namespace
