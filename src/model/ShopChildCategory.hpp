#pragma once
// The second level of the shop tab's category tree, under a ShopCategories.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.hpp"
#include "src/model/ShopSubCategory.hpp"

namespace tavlin {

class ShopChildCategory : public kit::Object {
 public:
  explicit ShopChildCategory(std::string id) : id(std::move(id)) {}
  // Null when "category_id" is not a non-empty text.
  static std::shared_ptr<ShopChildCategory> make(const nlohmann::json& rawData);

  std::string id;
  // Empty text, not none, when the reply has no image.
  std::optional<std::string> imageUrl;
  std::string name;
  std::vector<std::shared_ptr<ShopSubCategory>> subcategoies;
  bool designerCat = false;
};

}  // namespace tavlin
