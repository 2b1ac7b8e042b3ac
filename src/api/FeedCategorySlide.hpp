#pragma once
// One category slide of the home screen: a picture and the gender item category whose items a tap
// opens. Read by FeaturedService's category-slide request.

#include <nlohmann/json.hpp>

#include <string>

namespace tavlin {

struct FeedCategorySlide {
  FeedCategorySlide() = default;
  // Never fails: a value that is missing or not text leaves its field empty, so a category
  // identifier sent as a number gives an empty `categoryID`.
  explicit FeedCategorySlide(const nlohmann::json& object);

  std::string categoryID;
  std::string name;
  std::string enternalUrl;
  std::string imageUrl;

  bool operator==(const FeedCategorySlide&) const = default;
};

}  // namespace tavlin
