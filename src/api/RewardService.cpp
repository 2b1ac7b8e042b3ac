/*
 * Keeps the signed-in user's rewards cache and fetches the reward list. getRewards parses each
 * element of the reply's "data" list, stores a non-empty result together with the current time,
 * and cachedRewardsAreFresh compares that stamp with now. The registered reset and clearUserCaches
 * both empty the list and zero the stamp, so a later request fills the cache afresh.
 */
#include "src/api/RewardService.hpp"

#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

RewardService::RewardList RewardService::cachedRewards;
double RewardService::cachedRewardsTimestamp = 0;

namespace {

// The bool only holds the registration's result, so the reset callback is registered during static
// initialization without a function to call it.
const bool rewardServiceResetRegistered = kit::registerReset([] {
  RewardService::cachedRewards.clear();
  RewardService::cachedRewardsTimestamp = 0;
});

}  // namespace

bool RewardService::cachedRewardsAreFresh() {
  // std::abs lets a stamp in the future count too; e.g. stamp 10000 and now 13600 gives 3600,
  // still fresh, while now 13601 is not. An empty cache is never fresh, whatever its stamp.
  return !cachedRewards.empty() &&
         std::abs(kit::Date::now() - cachedRewardsTimestamp) <= kFreshSeconds;
}

void RewardService::clearUserCaches() {
  cachedRewards.clear();
  cachedRewardsTimestamp = 0;
}

void RewardService::getRewards(RewardsCompletion completion) {
  // Nothing is sent: no error, no message, false and an empty list.
  if (!currentUser) {
    once(std::move(completion))(std::nullopt, std::nullopt, false, {});
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getRewards"),
       .gate = UserGate::requiredUser,
       .label = "getRewards(_:)"},
      [done](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          done(std::nullopt, std::nullopt, false, {});
          return;
        }
        kelbrin::Log::log("get rewards rawData: " + reply.description(), kelbrin::Log::Level::trace,
                          "tmp-log");
        RewardList rewards;
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& element : *data) {
            if (auto reward = Reward::parse(element))
              rewards.push_back(std::move(reward));
          }
        }
        // A reply without readable rewards leaves the earlier list and its stamp as they were.
        if (!rewards.empty()) {
          cachedRewards = rewards;
          cachedRewardsTimestamp = kit::Date::now();
        }
        // The completion gets the list even when it is empty; the message may be absent.
        done(std::nullopt, reply.message(), reply.passesLenientStatusTest(), std::move(rewards));
      },
      [done] { done(std::nullopt, TimeoutText::standard("get rewards"), false, {}); });
}

}  // namespace tavlin
