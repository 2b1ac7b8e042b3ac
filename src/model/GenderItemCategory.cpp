#include "src/model/GenderItemCategory.hpp"

#include "src/model/FieldRules.hpp"

// Both levels of the gender tree read the same keys, so they are read here together.

namespace tavlin {

std::shared_ptr<GenderItemSubCategory> GenderItemSubCategory::make(const nlohmann::json& rawData) {
  return readCategoryLevel<GenderItemSubCategory>(rawData);
}

std::shared_ptr<GenderItemCategory> GenderItemCategory::make(const nlohmann::json& rawData,
                                                             std::string_view gender) {
  auto category = readCategoryLevel<GenderItemCategory>(rawData);
  if (!category)
    return nullptr;
  if (const auto* list = objectListField(rawData, "sub_categories")) {
    for (const auto& element : *list) {
      if (auto sub = GenderItemSubCategory::make(element)) {
        sub->gender = std::string(gender);
        category->subcategoies.push_back(std::move(sub));
      }
    }
  }
  return category;
}

}  // namespace tavlin
