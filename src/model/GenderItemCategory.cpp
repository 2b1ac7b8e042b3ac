#include "src/model/GenderItemCategory.hpp"

#include "src/model/FieldRules.hpp"

// Both levels of the gender tree read the same keys, so they are read here together.

namespace tavlin {

namespace {

template <typename Category>
std::shared_ptr<Category> makeGenderLevel(const nlohmann::json& rawData) {
  auto id = textField(rawData, "category_id");
  if (!id || id->empty())
    return nullptr;
  auto category = std::make_shared<Category>(std::move(*id));
  category->imageUrl = textField(rawData, "category_image").value_or("");
  category->name = textField(rawData, "category_name").value_or("");
  return category;
}

}  // namespace

std::shared_ptr<GenderItemSubCategory> GenderItemSubCategory::make(const nlohmann::json& rawData) {
  return makeGenderLevel<GenderItemSubCategory>(rawData);
}

std::shared_ptr<GenderItemCategory> GenderItemCategory::make(const nlohmann::json& rawData,
                                                             std::string_view gender) {
  auto category = makeGenderLevel<GenderItemCategory>(rawData);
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
