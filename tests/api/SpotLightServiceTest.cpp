/*
 * Tests SpotLightService's list and detail calls against the loopback server and the static cache
 * of articles the service keeps. The list and detail helpers register a reply, make the call with
 * a CompletionRecorder and return its single completion, so each test reads the error, message,
 * success flag, articles and next offset directly. The tests pin down how pages merge into the
 * cache, that detail calls and failed calls leave the cache as it was, how a time-out completes,
 * and that kept articles count as fresh for one hour.
 */
#include "src/api/SpotLightService.hpp"

#include <vector>

#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::SpotLightService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using SpotlightRecorder = support::CompletionRecorder<SpotLightService::SpotlightCompletion>;

// The message a timed-out list or detail call completes with.
constexpr char kSpotlightTimeoutText[] =
    "Unable to get Spotlight at the moment, please make sure you have internet connection and "
    "try later";

// Builds a JSON list of articles with these ids, each with a title.
json articles(std::vector<std::string> ids) {
  json list = json::array();
  for (const auto& id : ids)
    list.push_back({{"spotlight_id", id}, {"title", "On " + id}});
  return list;
}

// The article ids in order, for comparing pages.
std::vector<std::string> ids(const SpotLightService::Articles& list) {
  std::vector<std::string> result;
  for (const auto& article : list)
    result.push_back(article->spotId);
  return result;
}

class SpotLightServiceTest : public support::ApiTestEnvironment {
 protected:
  // Waits until the recorder has one completion and returns that single completion.
  SpotlightRecorder::Values list(Reply reply, const std::string& offset = "0") {
    server().reply("/apis/spotlight", std::move(reply));
    SpotlightRecorder recorder;
    SpotLightService::SpotlightList(offset, recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    return recorder.only();
  }

  SpotlightRecorder::Values detail(Reply reply, const std::string& id = "s1") {
    server().reply("/apis/spotlightDetails", std::move(reply));
    SpotlightRecorder recorder;
    SpotLightService::SpotlightDetail(id, recorder.callback());
    waitFor([&] { return recorder.count() == 1; });
    return recorder.only();
  }

  // What a spotlight list screen does when it appears: the kept articles while they are fresh,
  // else the first page.
  void showSpotlightScreen() {
    // Only stale or absent articles cause a request, which is what the hour test counts.
    if (!SpotLightService::cachedSpotlightsAreFresh())
      list(Reply::json({{"data", articles({"s1"})}}));
  }
};

TEST_F(SpotLightServiceTest, ListIsReadWithoutAStatusAndKeptWithItsTime) {
  // The reply has no status, so success is false. Yet the two articles with an id are returned,
  // kept in the cache and stamped with the current time, while the entry without an id is logged
  // and dropped.
  const auto [error, message, success, page, next] = list(
      Reply::json({{"message", "partial"},
                   {"offset", 10},
                   {"data", {articles({"s1"})[0], {{"title", "no id"}}, articles({"s2"})[0]}}}));

  EXPECT_EQ(onlyRequest().json(), (json{{"offset", "0"}}));
  EXPECT_FALSE(error);
  EXPECT_EQ(message, "partial");
  EXPECT_FALSE(success);
  EXPECT_EQ(ids(page), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(next, 10);
  EXPECT_EQ(logged("id is missing...", "parse(with:)"), 1);
  EXPECT_EQ(SpotLightService::cachedSpotlights, page);
  EXPECT_EQ(SpotLightService::cachedSpotlightsTimestamp, kit::Date::now());
}

// First page s1 to s3, then offset 3 bringing s3 and s4 with next offset 5. The cache merges to s1
// to s4 without a second s3 and keeps the first page's time, and a detail call and an empty page
// change nothing.
TEST_F(SpotLightServiceTest, LaterPagesAndDetailsNeverLeaveFewerArticles) {
  list(Reply::json({{"status", "success"}, {"data", articles({"s1", "s2", "s3"})}}));
  const double firstPageTime = kit::Date::now();
  clock().advance(60);

  const auto page2 = list(Reply::json({{"data", articles({"s3", "s4"})}, {"offset", 5}}), "3");
  EXPECT_EQ(ids(page2.spotlights), (std::vector<std::string>{"s3", "s4"}))
      << "the caller gets the page as sent";
  const auto single = detail(Reply::json({{"status", "success"}, {"data", articles({"s9"})[0]}}));
  EXPECT_EQ(ids(single.spotlights), std::vector<std::string>{"s9"});
  EXPECT_EQ(single.nextOffset, 0);
  list(Reply::json({{"data", json::array()}}), "5");

  EXPECT_EQ(ids(SpotLightService::cachedSpotlights),
            (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
  EXPECT_EQ(SpotLightService::cachedSpotlightsTimestamp, firstPageTime);
  EXPECT_EQ(SpotLightService::cachedSpotlightsNextOffset, 5)
      << "the offset named by the last page kept; an empty page keeps nothing";

  clock().advance(60);
  // Offset 0 replaces the cache and its time rather than merging into them.
  list(Reply::json({{"data", articles({"s0"})}}), "0");
  EXPECT_EQ(ids(SpotLightService::cachedSpotlights), std::vector<std::string>{"s0"})
      << "a new first page starts afresh";
  EXPECT_EQ(SpotLightService::cachedSpotlightsTimestamp, kit::Date::now());
  EXPECT_EQ(SpotLightService::cachedSpotlightsNextOffset, 0) << "it named none";
}

TEST_F(SpotLightServiceTest, DetailNeedsAnObjectAndFailuresLeaveTheCache) {
  list(Reply::json({{"data", articles({"s1"})}}));
  const auto kept = SpotLightService::cachedSpotlights;

  // The status " Success", with its space and capital, still counts as success, but a list under
  // data yields no article.
  EXPECT_EQ(detail(Reply::json({{"status", " Success"}, {"data", articles({"s2"})}})),
            SpotlightRecorder::Values(std::nullopt, std::nullopt, true, {}, 0))
      << "a list is not an article";
  // The detail request sends the article id under spotlight_id; s1 is the helper's default.
  EXPECT_EQ(server().requests().back().json(), (json{{"spotlight_id", "s1"}}));
  EXPECT_EQ(detail(Reply::drop()), SpotlightRecorder::Values(std::nullopt, std::nullopt, false, {}, 0));
  EXPECT_EQ(list(Reply::json({{"data", {articles({"s5"})[0], 3}}})),
            SpotlightRecorder::Values(std::nullopt, std::nullopt, false, {}, 0))
      << "one entry that is not an object empties the list";
  EXPECT_EQ(list(Reply::raw("true", 200, "application/json")),
            SpotlightRecorder::Values(std::nullopt, std::nullopt, false, {}, 0));
  EXPECT_EQ(SpotLightService::cachedSpotlights, kept);
  // Across the two detail calls made here, the raw reply is dumped under tmp-log exactly once.
  int dumps = 0;
  for (const auto& entry : logEntries())
    dumps +=
        entry.label == "tmp-log" && entry.message.starts_with("get Spotlight Detail rawData: ");
  EXPECT_EQ(dumps, 1);
}

// Both calls time out after 50 seconds, and each completes once with the time-out text and no
// error. The list reply released afterwards is logged as skipped and neither fills the cache nor
// sets its time.
TEST_F(SpotLightServiceTest, TimeOutCompletesOnceAndTheLateReplyChangesNothing) {
  HeldReply late(json{{"data", articles({"late"})}});
  server().reply("/apis/spotlight", late.handler());
  server().reply("/apis/spotlightDetails", Reply::hang());
  SpotlightRecorder listed, detailed;

  SpotLightService::SpotlightList("0", listed.callback());
  SpotLightService::SpotlightDetail("s1", detailed.callback());
  ASSERT_TRUE(server().waitForRequests(2));
  clock().advance(50);
  late.release();
  waitFor([&] { return logged("skip database response, reason: take too long.") > 0; });

  EXPECT_EQ(logged("skip database response, reason: take too long.", "SpotlightList(offset:_:)"),
            1);
  EXPECT_EQ(listed.only(), SpotlightRecorder::Values(std::nullopt, kSpotlightTimeoutText, false, {}, 0));
  EXPECT_EQ(detailed.only(), SpotlightRecorder::Values(std::nullopt, kSpotlightTimeoutText, false, {}, 0));
  EXPECT_TRUE(SpotLightService::cachedSpotlights.empty());
  EXPECT_EQ(SpotLightService::cachedSpotlightsTimestamp, 0);
}

// The kept articles are still fresh at exactly 3600 seconds, so there is no second request; half a
// second later they are stale.
TEST_F(SpotLightServiceTest, KeptArticlesStandInForAnHour) {
  showSpotlightScreen();
  clock().advance(3600);
  showSpotlightScreen();
  EXPECT_EQ(server().requestCount(), 1u) << "3600 seconds later: the kept articles";

  clock().advance(0.5);
  showSpotlightScreen();
  EXPECT_EQ(server().requestCount(), 2u) << "3600.5 seconds later: asked again";
}

}  // namespace
