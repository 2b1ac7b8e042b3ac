#pragma once
// The third level of the shop tab's category tree, under a ShopChildCategory.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class ShopSubCategory : public kit::Object {
 public:
  explicit ShopSubCategory(std::string id) : id(std::move(id)) {}
  // Null when "category_id" is not a non-empty text.
  static std::shared_ptr<ShopSubCategory> make(const nlohmann::json& rawData);

  std::string id;
  // Empty text, not none, when the reply has no image.
  std::optional<std::string> imageUrl;
  std::string name;
};

}  // namespace tavlin
