#pragma once
// A category under the women's or men's category tree; the search replies list them too, without
// a gender.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/foundation/Object.hpp"

namespace tavlin {

class GenderItemSubCategory : public kit::Object {
 public:
  explicit GenderItemSubCategory(std::string id) : id(std::move(id)) {}
  // Null when "category_id" is not a non-empty text. `gender` stays empty: the tree's reader
  // sets it.
  static std::shared_ptr<GenderItemSubCategory> make(const nlohmann::json& rawData);

  std::string id;
  std::string imageUrl;
  std::string name;
  std::string gender;
};

}  // namespace tavlin
