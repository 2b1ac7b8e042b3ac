#include "src/api/RewardService.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::vector<std::shared_ptr<Reward>> RewardService::cachedRewards;
double RewardService::cachedRewardsTimestamp = 0;

namespace {

const bool registered = kit::registerReset([] {
  RewardService::cachedRewards.clear();
  RewardService::cachedRewardsTimestamp = 0;
});

}  // namespace

}  // namespace tavlin
