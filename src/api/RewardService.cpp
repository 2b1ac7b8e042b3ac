#include "src/api/RewardService.hpp"

#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

RewardService::RewardList RewardService::cachedRewards;
double RewardService::cachedRewardsTimestamp = 0;

namespace {

// Bumped by clearUserCaches(): a reply for an earlier session must not refill the cache.
std::uint64_t cacheGeneration = 0;

const bool registered = kit::registerReset([] {
  RewardService::cachedRewards.clear();
  RewardService::cachedRewardsTimestamp = 0;
  cacheGeneration = 0;
});

}  // namespace

bool RewardService::cachedRewardsAreFresh() {
  return !cachedRewards.empty() &&
         std::abs(kit::Date::now() - cachedRewardsTimestamp) <= kFreshSeconds;
}

void RewardService::clearUserCaches() {
  cachedRewards.clear();
  cachedRewardsTimestamp = 0;
  ++cacheGeneration;
}

void RewardService::getRewards(RewardsCompletion completion) {
  if (!currentUser) {
    completion(std::nullopt, std::nullopt, false, {});
    return;
  }
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getRewards"),
       .gate = UserGate::requiredUser,
       .label = "getRewards(_:)"},
      [completion, generation = cacheGeneration](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          completion(std::nullopt, std::nullopt, false, {});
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
        if (!rewards.empty() && generation == cacheGeneration) {
          cachedRewards = rewards;
          cachedRewardsTimestamp = kit::Date::now();
        }
        completion(std::nullopt, reply.message(), reply.passesLenientStatusTest(),
                   std::move(rewards));
      },
      [completion] { completion(std::nullopt, TimeoutText::standard("get rewards"), false, {}); });
}

}  // namespace tavlin
