#pragma once
// The weekly contest: the current contest, each contest's leaderboard (kept per contest so the
// leaderboard screen can reuse it for an hour), the past winners, and entering a post or a
// lookbook. Called by the contest, past-winners and leaderboard screens and the submitting
// screens; sign-out empties the leaderboards.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/Contest.hpp"
#include "src/model/Contester.hpp"
#include "src/model/PastContestWinner.hpp"

namespace tavlin {

class ContestService {
 public:
  using Contesters = std::vector<std::shared_ptr<Contester>>;
  using Winners = std::vector<std::shared_ptr<PastContestWinner>>;

  // The past-winners endpoints a caller may ask; no other address can be named.
  enum class PastWinnersEndpoint { pastWinners };

  // Error (never set), the service's message, success, and what was read: from any reply but a
  // refusal, which carries nothing to read (ApiReply).
  using ContestCompletion = std::function<void(std::optional<ApiError> error,
                                               std::optional<std::string> message,
                                               bool success,
                                               std::shared_ptr<Contest> contest)>;
  using LeaderboardCompletion = std::function<void(std::optional<ApiError> error,
                                                   std::optional<std::string> message,
                                                   bool success,
                                                   Contesters contesters)>;
  using PastWinnersCompletion = std::function<void(std::optional<ApiError> error,
                                                   std::optional<std::string> message,
                                                   bool success,
                                                   Winners winners)>;
  // Whether the entry was accepted, and a message for the user (always one).
  using SubmitCompletion = std::function<void(bool success, std::string message)>;

  static constexpr char kSubmitFailureText[] =
      "Unable to submit at the moment, please try again later.";
  // Shown for an accepted entry when the service gives no message of its own.
  static constexpr char kSubmitSuccessText[] = "Submitted to the contest.";

  // How long the leaderboard screen may show a contest's cached board instead of asking again.
  static constexpr double kFreshSeconds = 3600;

  struct CachedLeaderboard {
    Contesters contesters;
    double timestamp = 0;  // seconds since 1970 when the board came
  };
  // The last non-empty board received for each contest, by contest identifier.
  static std::map<std::string, CachedLeaderboard> cachedLeaderboards;

  // The cached board of `contestID`, empty when none.
  static Contesters cachedLeaderboard(const std::string& contestID);
  // When that board came; 0 when none.
  static double cachedLeaderboardTimestamp(const std::string& contestID);
  // Whether the board of `contestID` may stand in for a request: it came at most kFreshSeconds
  // from now (either way). A contest never fetched is not fresh.
  static bool cachedLeaderboardIsFresh(const std::string& contestID);
  // Forgets every board; a request still in flight completes but stores nothing. Sign-out calls
  // it.
  static void clearUserCaches();

  // The current contest. Sends no body.
  static void getContestAPI(ContestCompletion completion);
  // The leaderboard of `contestID`; a non-empty one replaces that contest's cached board.
  static void getContestLeaderboard(const std::string& contestID, LeaderboardCompletion completion);
  // The past winners, one per entry of the reply. Sends an empty JSON object.
  static void getPastContestWinners(PastWinnersEndpoint endpoint, PastWinnersCompletion completion);
  // Enters the post `postID` into `contestID`. Needs a signed-in user, else nothing is sent and
  // it completes at once with the time-out values.
  static void submitPost(const std::string& postID,
                         const std::string& contestID,
                         SubmitCompletion completion);
  // Enters the lookbook `folioID` into `contestID`. Needs a signed-in user, as above.
  static void submit(const std::string& folioID,
                     const std::string& contestID,
                     SubmitCompletion completion);
};

}  // namespace tavlin
