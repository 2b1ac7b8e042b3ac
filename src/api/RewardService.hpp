#pragma once
// The signed-in user's reward offers, with the last non-empty list kept and stamped so the
// rewards screen can reuse it for an hour. Called by the rewards screen; sign-out empties the
// cache so that the next user's rewards are fetched afresh.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/Reward.hpp"

namespace tavlin {

class RewardService {
 public:
  using RewardList = std::vector<std::shared_ptr<Reward>>;
  using RewardsCompletion = std::function<void(std::optional<ApiError> error,
                                               std::optional<std::string> message,
                                               bool success,
                                               RewardList rewards)>;

  // How long the rewards screen may reuse cachedRewards instead of asking again.
  static constexpr double kFreshSeconds = 3600;

  // The last non-empty list received; empty at start and after sign-out.
  static RewardList cachedRewards;
  // Seconds since 1970 of cachedRewards; 0 when never fetched.
  static double cachedRewardsTimestamp;

  // Whether cachedRewards may stand in for a request: not empty, and stamped at most
  // kFreshSeconds from now (either way, should the clock have been set back).
  static bool cachedRewardsAreFresh();
  // Empties the cache and its stamp; a request still in flight completes but stores nothing.
  // Sign-out calls it.
  static void clearUserCaches();

  // The signed-in user's rewards. With nobody signed in it completes at once with an empty list
  // and sends nothing. A reply with at least one reward replaces the cache.
  static void getRewards(RewardsCompletion completion);
};

}  // namespace tavlin
