/*
 * Drives ContestService's current-contest, leaderboard, past-winners and entry calls against the
 * loopback server of ApiTestEnvironment. Each call goes through answer (scripted reply) or
 * timeOut, and its completion is captured by a CompletionRecorder whose Values tuple is
 * destructured or compared whole. The leaderboard tests also read the service's per-contest cache
 * and timestamps while the test clock advances, so the order of requests within a test decides
 * what the cache holds. Entry tests sign in before submitting and clear tavlin::currentUser to
 * check that a signed-out submit sends nothing.
 */
#include "src/api/ContestService.hpp"

#include <vector>

#include "src/model/FolioItem.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::ContestService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using ContestRecorder = support::CompletionRecorder<ContestService::ContestCompletion>;
using BoardRecorder = support::CompletionRecorder<ContestService::LeaderboardCompletion>;
using WinnersRecorder = support::CompletionRecorder<ContestService::PastWinnersCompletion>;
using SubmitRecorder = support::CompletionRecorder<ContestService::SubmitCompletion>;

// Builds the data array of a leaderboard reply: one object per username, each with the given
// contest id and a total_dazzo of 3.
json contesters(const std::string& contestID, std::vector<std::string> usernames) {
  json list = json::array();
  for (const auto& username : usernames)
    list.push_back({{"contest_id", contestID}, {"username", username}, {"total_dazzo", 3}});
  return list;
}

// Reduces a parsed board to its usernames in order, so tests compare boards by who is on them
// rather than field by field.
std::vector<std::string> usernames(const ContestService::Contesters& list) {
  std::vector<std::string> result;
  for (const auto& contester : list)
    result.push_back(contester->username);
  return result;
}

class ContestServiceTest : public support::ApiTestEnvironment {
 protected:
  // Sends one leaderboard request for contestID with the given reply and returns what the
  // completion carried.
  BoardRecorder::Values board(const std::string& contestID, Reply reply) {
    return answer<BoardRecorder>("/apis/contestLeaderboard_new", std::move(reply), [&](auto done) {
      ContestService::getContestLeaderboard(contestID, done);
    });
  }

  // What the leaderboard screen does when it appears for a contest: the kept board while it is
  // fresh, else a request.
  void showLeaderboard(const std::string& contestID) {
    // Adds one request to server().requestCount() when the kept board is stale and none when it is
    // fresh, which is what the freshness test counts.
    if (!ContestService::cachedLeaderboardIsFresh(contestID))
      board(contestID, Reply::json({{"data", contesters(contestID, {"ada"})}}));
  }
};

TEST_F(ContestServiceTest, CurrentContestIsAskedWithoutBody) {
  // The current contest is read from the data object; status "success" gives success true.
  const auto [error, message, success, contest] = answer<ContestRecorder>(
      "/apis/getContest",
      Reply::json({{"status", "success"}, {"data", {{"id", "c7"}, {"title", "Denim week"}}}}),
      [](auto done) { ContestService::getContestAPI(done); });

  EXPECT_EQ(onlyRequest().body, "");
  EXPECT_TRUE(success);
  ASSERT_TRUE(contest);
  EXPECT_EQ(contest->id, "c7");
  EXPECT_EQ(contest->title, "Denim week");
  // A "fail" status with an empty array as data yields no error, the server's message, success
  // false and a null contest.
  EXPECT_EQ(
      answer<ContestRecorder>(
          "/apis/getContest",
          Reply::json({{"status", "fail"}, {"message", "none running"}, {"data", json::array()}}),
          [](auto done) { ContestService::getContestAPI(done); }),
      ContestRecorder::Values(std::nullopt, "none running", false, nullptr));
  EXPECT_EQ(timeOut<ContestRecorder>("/apis/getContest",
                                     [](auto done) { ContestService::getContestAPI(done); }),
            ContestRecorder::Values(std::nullopt,
                                    "Unable to add comment at the moment, please make sure you "
                                    "have internet connection and try later",
                                    false, nullptr));
}

TEST_F(ContestServiceTest, EachContestKeepsItsOwnLeaderboard) {
  const auto [error, message, success, list] =
      board("c1", Reply::json({{"status", "success"}, {"data", contesters("c1", {"ada", "bea"})}}));
  // Taken before the advance, so c1's timestamp must equal it and c2's first board, fetched 10
  // seconds later, must be stamped firstTime + 10.
  const double firstTime = kit::Date::now();
  clock().advance(10);
  board("c2", Reply::json({{"data", contesters("c2", {"cy"})}}));
  // An empty board for c1 must leave the list and timestamp of the first reply in place.
  board("c1", Reply::json({{"data", json::array()}}));
  // A c2 board whose second entry is the string "x" must not replace c2's kept board of "cy" or
  // its timestamp.
  board("c2", Reply::json({{"data", {contesters("c2", {"dee"})[0], "x"}}}));
  // A dropped connection also leaves c2's kept board as it was.
  board("c2", Reply::drop());

  EXPECT_EQ(server().requests().front().json(), (json{{"contest_id", "c1"}}));
  EXPECT_TRUE(success);
  EXPECT_EQ(usernames(list), (std::vector<std::string>{"ada", "bea"}));
  EXPECT_EQ(ContestService::cachedLeaderboard("c1"), list) << "an empty board keeps the last";
  EXPECT_EQ(ContestService::cachedLeaderboardTimestamp("c1"), firstTime);
  EXPECT_EQ(usernames(ContestService::cachedLeaderboard("c2")), std::vector<std::string>{"cy"});
  EXPECT_EQ(ContestService::cachedLeaderboardTimestamp("c2"), firstTime + 10);
  // A contest never asked for reads as an empty list with timestamp 0.
  EXPECT_TRUE(ContestService::cachedLeaderboard("c3").empty());
  EXPECT_EQ(ContestService::cachedLeaderboardTimestamp("c3"), 0);
}

TEST_F(ContestServiceTest, LeaderboardDropsRefusedEntriesAndTimesOutWithoutTouchingTheCache) {
  // Three entries: one complete, one without a username, one without a contest id. Only "ada"
  // survives, each missing field is logged once, and with no status in the reply success reads
  // false.
  const auto [error, message, success, list] = board(
      "c1", Reply::json(
                {{"data",
                  {contesters("c1", {"ada"})[0], {{"contest_id", "c1"}}, {{"username", "bea"}}}}}));
  EXPECT_EQ(usernames(list), std::vector<std::string>{"ada"});
  EXPECT_FALSE(success);
  EXPECT_EQ(logged("username is nil...", "parse(with:)"), 1);
  EXPECT_EQ(logged("contest id is nil...", "parse(with:)"), 1);
  EXPECT_EQ(
      timeOut<BoardRecorder>("/apis/contestLeaderboard_new",
                             [](auto done) { ContestService::getContestLeaderboard("c1", done); }),
      BoardRecorder::Values(std::nullopt,
                            "Unable to get leaderboard at the moment, please make sure you "
                            "have internet connection and try later",
                            false, {}));
  // The timed-out request must not clear the board kept from the first reply.
  EXPECT_EQ(ContestService::cachedLeaderboard("c1"), list);
}

TEST_F(ContestServiceTest, KeptLeaderboardStandsInForAnHourPerContest) {
  showLeaderboard("c1");
  // After exactly 3600 seconds the board still counts as fresh, so the bound is inclusive.
  clock().advance(3600);
  showLeaderboard("c1");
  EXPECT_EQ(server().requestCount(), 1u) << "3600 seconds later: the kept board";
  showLeaderboard("c2");
  EXPECT_EQ(server().requestCount(), 2u) << "another contest is asked for its own board";

  // c1 was fetched at time 0, so it is now 3600.5 seconds old and stale, while c2's age is only
  // 0.5 seconds.
  clock().advance(0.5);
  showLeaderboard("c1");
  EXPECT_EQ(server().requestCount(), 3u) << "3600.5 seconds later: asked again";
}

TEST_F(ContestServiceTest, PastWinnersSendAnEmptyObjectAndMakeOneWinnerPerEntry) {
  const json folio{{"folio_id", "f1"}, {"items", {{{"item_id", "a"}}, {{"item_id", "b"}}}}};
  // Three entries map to three winners: a full one, an empty object that leaves winnerUsername
  // unset, and one whose Folio is a string, which leaves folio unset.
  const auto [error, message, success, winners] =
      answer<WinnersRecorder>("/apis/getPastWinners_new",
                              Reply::json({{"status", "success"},
                                           {"data",
                                            {{{"Contest", {{"title", "Denim week"}}},
                                              {"Winner", {{"username", "ada"}, {"name", "Ada"}}},
                                              {"Folio", folio}},
                                             json::object(),
                                             {{"Folio", "f1"}}}}}),
                              [](auto done) {
                                ContestService::getPastContestWinners(
                                    ContestService::PastWinnersEndpoint::pastWinners, done);
                              });

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.path, "/apis/getPastWinners_new");
  EXPECT_EQ(sent.body, "{}");
  EXPECT_TRUE(success);
  ASSERT_EQ(winners.size(), 3u);
  EXPECT_EQ(winners[0]->contestTitle, "Denim week");
  EXPECT_EQ(winners[0]->winnerName, "Ada");
  ASSERT_TRUE(winners[0]->folio);
  EXPECT_EQ(winners[0]->folio->id, "f1");
  EXPECT_FALSE(winners[1]->winnerUsername);
  EXPECT_FALSE(winners[2]->folio);
  // Counts the raw-data dumps logged under "tmp-log"; this one request must produce exactly one.
  int dumps = 0;
  for (const auto& entry : logEntries())
    dumps += entry.label == "tmp-log" && entry.message.starts_with("get contesters rawData: {");
  EXPECT_EQ(dumps, 1);

  // A list holding an object and the number 1 yields no winners at all rather than the one good
  // entry.
  const auto mixed = answer<WinnersRecorder>(
      "/apis/getPastWinners_new", Reply::json({{"data", {json::object(), 1}}}), [](auto done) {
        ContestService::getPastContestWinners(ContestService::PastWinnersEndpoint::pastWinners,
                                              done);
      });
  EXPECT_TRUE(std::get<3>(mixed).empty()) << "one entry that is not an object empties the list";
  EXPECT_EQ(
      timeOut<WinnersRecorder>("/apis/getPastWinners_new",
                               [](auto done) {
                                 ContestService::getPastContestWinners(
                                     ContestService::PastWinnersEndpoint::pastWinners, done);
                               }),
      WinnersRecorder::Values(std::nullopt,
                              "Unable to get past winners at the moment, please make sure you "
                              "have internet connection and try later",
                              false, {}));
}

TEST_F(ContestServiceTest, EntriesGoToTheirEndpointsAndAnAcceptedOneReadsAsSuccess) {
  // One entry endpoint: its path, the JSON body it must receive, the label its signed-out log
  // carries, its timeout text and the call that submits.
  struct Route {
    const char* name;
    const char* path;
    json body;
    const char* label;
    const char* timeoutText;
    std::function<void(ContestService::SubmitCompletion)> submit;
  };
  const std::vector<Route> routes{
      {"post",
       "/apis/saveContestEntries_new",
       {{"user_id", "u-1"}, {"user_post_id", "p9"}, {"contest_id", "c1"}},
       "submitPost(_:to:completion:)",
       "Unable to submit post to contest at the moment, please make sure you have internet "
       "connection and try later",
       [](auto done) { ContestService::submitPost("p9", "c1", done); }},
      {"lookbook",
       "/apis/saveContestEntries",
       {{"user_id", "u-1"}, {"folio_id", "f9"}, {"contest_id", "c1"}},
       "submit(_:to:completion:)",
       "Unable to submit Lookbook to contest at the moment, please make sure you have internet "
       "connection and try later",
       [](auto done) { ContestService::submit("f9", "c1", done); }},
  };
  struct Case {
    const char* name;
    Reply reply;
    SubmitRecorder::Values expected;
  };
  // " Success\n" still counts as accepted, so surrounding whitespace and the capital letter don't
  // matter. A missing message falls back to a fixed text per outcome, and a lost connection reads
  // like a refusal without a message, unlike a timeout, which gets the route's own text.
  const std::vector<Case> cases{
      {"accepted with message",
       Reply::json({{"status", "success"}, {"message", "Entered!"}}),
       {true, "Entered!"}},
      {"accepted without message",
       Reply::json({{"status", " Success\n"}}),
       {true, "Submitted to the contest."}},
      {"refused with message",
       Reply::json({{"status", "fail"}, {"message", "Already entered"}}),
       {false, "Already entered"}},
      {"refused without message",
       Reply::json({{"status", "fail"}}),
       {false, "Unable to submit at the moment, please try again later."}},
      {"lost connection",
       Reply::drop(),
       {false, "Unable to submit at the moment, please try again later."}},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.name);
    // Supplies the user_id "u-1" that route.body expects.
    signIn("u-1");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(answer<SubmitRecorder>(route.path, c.reply, route.submit), c.expected);
    }
    // Every case sends the same body, so checking only the last request is enough.
    EXPECT_EQ(server().requests().back().path, route.path);
    EXPECT_EQ(server().requests().back().json(), route.body);
    EXPECT_EQ(timeOut<SubmitRecorder>(route.path, route.submit),
              SubmitRecorder::Values(false, route.timeoutText));

    // With no current user, the submit must send no request, complete once with the route's
    // timeout text and log "user id is nil" once under the route's label.
    tavlin::currentUser = nullptr;
    SubmitRecorder signedOut;
    const auto before = server().requestCount();
    route.submit(signedOut.callback());
    // Waits before counting, so a request or completion arriving late would still be counted.
    waitForReplies();
    EXPECT_EQ(server().requestCount(), before);
    EXPECT_EQ(signedOut.only(), SubmitRecorder::Values(false, route.timeoutText));
    EXPECT_EQ(logged("user id is nil", route.label), 1);
  }
}

}  // namespace
