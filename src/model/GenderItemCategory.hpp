#pragma once
// The root of the women's or men's item-category tree, which the shared cache keeps and the
// discovery and search screens browse.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.hpp"
#include "src/model/GenderItemSubCategory.hpp"

namespace tavlin {

class GenderItemCategory : public kit::Object {
 public:
  explicit GenderItemCategory(std::string id) : id(std::move(id)) {}
  // Null when "category_id" is not a non-empty text. Every sub-category read here carries
  // `gender` ("Women" or "Men").
  static std::shared_ptr<GenderItemCategory> make(const nlohmann::json& rawData,
                                                  std::string_view gender);

  std::string id;
  std::string name;
  std::string imageUrl;
  std::vector<std::shared_ptr<GenderItemSubCategory>> subcategoies;
};

}  // namespace tavlin
