#pragma once
// A top-level category of the shop tab, with its second and third levels. Read by the
// shop-categories request; `designerCat` marks a category that lists designers.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.hpp"
#include "src/model/ShopChildCategory.hpp"

namespace tavlin {

class ShopCategories : public kit::Object {
 public:
  explicit ShopCategories(std::string id) : id(std::move(id)) {}
  // Null when "category_id" is not a non-empty text.
  static std::shared_ptr<ShopCategories> make(const nlohmann::json& rawData);

  std::string id;
  std::string name;
  bool designerCat = false;
  // Empty text, not none, when the reply has no image.
  std::optional<std::string> imageUrl;
  std::vector<std::shared_ptr<ShopChildCategory>> childcategoies;
};

}  // namespace tavlin
