// Completions are settled through one wrapper: run at most once, and not at all when the caller
// passed none. The services' requests, answered or timed out, must never call an empty one.

#include "src/api/Once.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "src/api/AppService.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/GenderItemCategoryService.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/api/OffersService.hpp"
#include "src/api/RewardService.hpp"
#include "src/api/ShopService.hpp"
#include "src/api/SpotLightService.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using Reply = support::LoopbackServer::Reply;

TEST(OnceTest, RunsAtMostOnceSharedByCopiesAndNeverWhenEmpty) {
  std::vector<std::string> calls;
  auto done =
      once(std::function<void(std::string)>([&](std::string text) { calls.push_back(text); }));
  auto copy = done;
  EXPECT_TRUE(done.isPending());
  copy("first");
  done("second");
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_FALSE(done.isPending());

  auto empty = once(std::function<void(int)>());
  EXPECT_FALSE(empty.isPending());
  EXPECT_NO_THROW(empty(1));
  EXPECT_NO_THROW(Once<void(int)>()(2));
}

TEST(OnceTest, ACompletionThatSettlesAgainFromInsideRunsOnce) {
  int calls = 0;
  Once<void()> done;
  done = once(std::function<void()>([&] {
    ++calls;
    done();
  }));
  done();
  EXPECT_EQ(calls, 1);
}

class EmptyCompletionTest : public support::ApiTestEnvironment {};

// Requests whose callers may pass no completion, each answered, failed and timed out.
TEST_F(EmptyCompletionTest, ServicesNeverCallAnEmptyCompletion) {
  const std::vector<std::function<void()>> requests{
      [] { AuthenticationService::signInWith("ada", "secret", {}); },
      [] { AuthenticationService::resetPassword("ada@example.com", {}); },
      [] { AuthenticationService::deletAccount("u-1", {}); },
      [] { AppService::getTermsOfUse({}); },
      [] { AppService::sendFeedback("nice", "u-1", {}); },
      [] { ContestService::getContestAPI({}); },
      [] { ContestService::getContestLeaderboard("c1", {}); },
      [] { ContestService::submitPost("p1", "c1", {}); },
      [] { FolioItemService::getUserFolioList("u-1", "0", {}); },
      [] { FolioItemService::getClothItemCategories({}); },
      [] { FolioItemService::addClothItem("i1", "f1", {}); },
      [] {
        GenderItemCategoryService::getGenderCategoryItem(
            GenderItemCategoryService::Endpoint::womenCategory, "Women", {});
      },
      [] { LiveStreamService::getAllLiveStreamWith("u-1", {}); },
      [] { OffersService::OffersList("0", {}); },
      [] { RewardService::getRewards({}); },
      [] { ShopService::ShopList("0", {}); },
      [] { SpotLightService::SpotlightList("0", {}); },
  };
  // Calling an empty std::function throws out of the main queue and fails the test. Each round
  // waits until every request it sent has settled: each arms a watchdog on the main queue, which
  // goes once its reply has been handled. Some answers are kept (terms, lists, rewards,
  // leaderboards): later rounds may send less.
  const auto sendAll = [&](bool answered) {
    const std::size_t idle = queue().pendingTaskCount();
    for (const auto& request : requests)
      request();
    EXPECT_GT(queue().pendingTaskCount(), idle) << "nothing was sent";
    if (answered)
      waitFor([&] { return queue().pendingTaskCount() == idle; });
  };
  signIn("u-1");
  sendAll(true);  // nothing scripted: 404 with an empty body, a transport failure

  std::vector<std::string> paths;
  for (const auto& request : server().requests())
    paths.push_back(request.path);
  EXPECT_EQ(paths.size(), requests.size());
  FolioItemService::cachedFolioItems.clear();
  for (const auto& path : paths)
    server().reply(path, Reply::raw("[]", 200, "application/json"));
  sendAll(true);

  FolioItemService::cachedFolioItems.clear();
  for (const auto& path : paths)
    server().reply(path, Reply::hang());
  const std::size_t idle = queue().pendingTaskCount();
  sendAll(false);
  clock().advance(50);  // the hanging ones time out
  queue().runUntilIdle();
  EXPECT_EQ(queue().pendingTaskCount(), idle);

  FolioItemService::cachedFolioItems.clear();
  currentUser = nullptr;  // and once more, with the requests that need a user stopped at once
  for (const auto& request : requests)
    request();
  queue().runUntilIdle();
}

}  // namespace
