#pragma once
// The rewards service. For now only its static cache: the rewards last fetched for the signed-in
// user with the time they came, which the rewards screen reuses for an hour and sign-out empties
// so that the next user's rewards are fetched afresh.

#include <memory>
#include <vector>

#include "src/model/Reward.hpp"

namespace tavlin {

class RewardService {
 public:
  static std::vector<std::shared_ptr<Reward>> cachedRewards;
  // Seconds since 1970 of cachedRewards; 0 when never fetched.
  static double cachedRewardsTimestamp;
};

}  // namespace tavlin
