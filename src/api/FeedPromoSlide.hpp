#pragma once
// One promo slide of the home screen: a picture and either a web address or the post feed as its
// target. Read by FeaturedService's promo-slide request; the home screen's carousel shows them.

#include <nlohmann/json.hpp>

#include <string>

namespace tavlin {

struct FeedPromoSlide {
  FeedPromoSlide() = default;
  // Never fails: a missing or mistyped value leaves its field empty (false).
  explicit FeedPromoSlide(const nlohmann::json& object);

  std::string externalUrl;
  std::string imageUrl;
  // A tap selects the post-feed tab instead of opening `externalUrl`.
  bool shouldShowMyVrell = false;

  bool operator==(const FeedPromoSlide&) const = default;
};

}  // namespace tavlin
