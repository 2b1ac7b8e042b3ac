/*
 * Refreshes a category's name and item count from one reply object; a key that cannot be read
 * leaves its field unchanged.
 */
#include "src/model/ClothItemCategory.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

void ClothItemCategory::update(const nlohmann::json& object) {
  if (auto text = textField(object, "name"))
    name = std::move(*text);
  if (auto total = countField(object, "total"))
    itemCountInCollection = *total;
}

}  // namespace tavlin
