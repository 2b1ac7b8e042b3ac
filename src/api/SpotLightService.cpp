/*
 * Fetches the spotlight list page by page, and one article's detail, through ApiRequest. Only list
 * pages feed the static cache. The registered reset clears the cache's three fields together, and
 * cache writes them together, so the articles, the first page's stamp and the next offset stay in
 * step.
 */
#include "src/api/SpotLightService.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Text.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

SpotLightService::Articles SpotLightService::cachedSpotlights;
double SpotLightService::cachedSpotlightsTimestamp = 0;
std::int64_t SpotLightService::cachedSpotlightsNextOffset = 0;

namespace {

using Parameters = ApiRequest::Parameters;

// Runs at static initialization. After a reset the cache is empty, so cachedSpotlightsAreFresh
// reads false.
const bool spotLightServiceResetRegistered = kit::registerReset([] {
  SpotLightService::cachedSpotlights.clear();
  SpotLightService::cachedSpotlightsTimestamp = 0;
  SpotLightService::cachedSpotlightsNextOffset = 0;
});

std::string spotlightTimeoutText() {
  return TimeoutText::standard("get Spotlight");
}

// A later page must not leave the screens with fewer articles than they had: the first page
// starts the list afresh, later pages add to it.
void cache(SpotLightService::Articles page, bool isFirstPage, std::int64_t nextOffset) {
  auto& cached = SpotLightService::cachedSpotlights;
  // Every cached page, first or later, sets the next offset, so it always names the page after the
  // last one cached.
  SpotLightService::cachedSpotlightsNextOffset = nextOffset;
  if (isFirstPage) {
    cached = std::move(page);
    // Only a first page restamps the cache, so the list's age keeps counting from its first page
    // while later pages are added.
    SpotLightService::cachedSpotlightsTimestamp = kit::Date::now();
    return;
  }
  for (auto& article : page) {
    // An article is added only when no cached article has the same spotId. For example, cached ids
    // 1 and 2 plus a page holding 2 and 3 leave 1, 2 and 3.
    const bool held = std::any_of(cached.begin(), cached.end(), [&](const auto& other) {
      return other->spotId == article->spotId;
    });
    if (!held)
      cached.push_back(std::move(article));
  }
}

}  // namespace

bool SpotLightService::cachedSpotlightsAreFresh() {
  // Example: with a stamp of 1000 s, the cache is fresh until now reaches 4600 and stale from
  // 4601. The absolute value also accepts a stamp up to an hour in the future.
  return !cachedSpotlights.empty() &&
         std::abs(kit::Date::now() - cachedSpotlightsTimestamp) <= kFreshSeconds;
}

void SpotLightService::SpotlightList(const std::string& offset, SpotlightCompletion completion) {
  // An offset that parses as 0, or that does not parse as a number at all, counts as the first
  // page, which replaces the cache.
  const bool isFirstPage = kit::Text::parseInt64(offset).value_or(0) == 0;
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/spotlight"),
       .parameters = ApiRequest::fields({{"offset", offset}}),
       .label = "SpotlightList(offset:_:)"},
      [done, isFirstPage](const ApiReply& reply) {
        const auto* envelope = reply.envelope();
        if (!envelope) {
          done({});
          return;
        }
        kelbrin::Log::log("get Spotlight rawData: " + reply.description(),
                          kelbrin::Log::Level::trace, "tmp-log");
        Articles articles;
        if (const auto* data = objectListField(*envelope, "data")) {
          for (const auto& element : *data) {
            if (auto article = Spotlight::parse(element))
              articles.push_back(std::move(article));
          }
        }
        const auto* offsetValue = fieldValue(*envelope, "offset");
        const std::int64_t nextOffset = offsetValue ? integralValue(*offsetValue).value_or(0) : 0;
        // An empty page leaves the cache alone: it is neither cleared nor restamped. cache gets
        // its own copy because articles is moved into the result below.
        if (!articles.empty())
          cache(articles, isFirstPage, nextOffset);
        done({.message = reply.message(),
              .success = reply.passesLenientStatusTest(),
              .spotlights = std::move(articles),
              .nextOffset = nextOffset});
      },
      [done] { done({.message = spotlightTimeoutText()}); });
}

void SpotLightService::SpotlightDetail(const std::string& spotlightId,
                                       SpotlightCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/spotlightDetails"),
       .parameters = ApiRequest::fields({{"spotlight_id", spotlightId}}),
       .label = "SpotlightDetail(spotlightId:_:)"},
      [done](const ApiReply& reply) {
        if (!reply.envelope()) {
          done({});
          return;
        }
        kelbrin::Log::log("get Spotlight Detail rawData: " + reply.description(),
                          kelbrin::Log::Level::trace, "tmp-log");
        Articles articles;
        // The detail's "data" is a single object, not a list, so at most one article comes back
        // and nextOffset stays 0.
        if (const auto* data = reply.object("data")) {
          if (auto article = Spotlight::parse(*data))
            articles.push_back(std::move(article));
        }
        done({.message = reply.message(),
              .success = reply.passesLenientStatusTest(),
              .spotlights = std::move(articles)});
      },
      [done] { done({.message = spotlightTimeoutText()}); });
}

}  // namespace tavlin
