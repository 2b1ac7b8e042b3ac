#pragma once
// A node of the featured category tree (any depth), as the home screen and the lookbook editor
// list categories. Read by the featured-categories and lookbook-category requests.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class FeaturedCategory : public kit::Object {
 public:
  explicit FeaturedCategory(std::string id) : id(std::move(id)) {}
  // A node with its sub-categories, or null when "category_id" is not a non-empty text.
  static std::shared_ptr<FeaturedCategory> make(const nlohmann::json& rawData);

  std::string id;
  std::optional<std::string> coverImageURL;
  std::optional<std::string> name;
  // None when the reply had no list of sub-categories; an empty list when it had an empty one.
  std::optional<std::vector<std::shared_ptr<FeaturedCategory>>> subcategories;
};

}  // namespace tavlin
