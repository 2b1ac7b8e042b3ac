#pragma once
// The spotlight articles: the paged list and one article's detail, with the list kept and
// stamped so the spotlight screens can skip a fetch for an hour. Called by the spotlight screens.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/api/ApiError.hpp"
#include "src/model/Spotlight.hpp"

namespace tavlin {

class SpotLightService {
 public:
  using Articles = std::vector<std::shared_ptr<Spotlight>>;
  // Error (never set), the service's message, success, the articles (one at most for the detail)
  // and the offset of the next page (0 when the reply gives none, always 0 for the detail).
  // Articles are read from any reply but a refusal, which carries none (ApiReply).
  struct SpotlightResult {
    std::optional<ApiError> error{};
    std::optional<std::string> message{};
    bool success = false;
    Articles spotlights{};
    std::int64_t nextOffset = 0;

    bool operator==(const SpotlightResult&) const = default;
  };
  using SpotlightCompletion = std::function<void(SpotlightResult result)>;

  // How long the screens may show cachedSpotlights instead of asking again.
  static constexpr double kFreshSeconds = 3600;

  // The articles of the list as loaded so far: a non-empty first page replaces it, a later page
  // adds the articles it does not hold yet. Empty at start; never touched by the detail.
  static Articles cachedSpotlights;
  // Seconds since 1970 when the first page now in cachedSpotlights came; 0 at start.
  static double cachedSpotlightsTimestamp;
  // The next offset named by the last page that went into cachedSpotlights; 0 at start.
  static std::int64_t cachedSpotlightsNextOffset;

  // Whether cachedSpotlights may stand in for a request: not empty, and stamped at most
  // kFreshSeconds from now (either way).
  static bool cachedSpotlightsAreFresh();

  // The articles from `offset` ("0" for the first page).
  static void SpotlightList(const std::string& offset, SpotlightCompletion completion);
  // One article.
  static void SpotlightDetail(const std::string& spotlightId, SpotlightCompletion completion);
};

}  // namespace tavlin
