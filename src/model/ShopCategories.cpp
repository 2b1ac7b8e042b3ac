#include "src/model/ShopCategories.hpp"

// The three levels of the shop tree share their reading steps, so they are read here together.

#include "src/model/FieldRules.hpp"

namespace tavlin {

namespace {

// "designer_featured" is meant to be the integer 1 or another integer; an entry without it, or
// with a value of another kind, is read by the flag rule, so that a missing value is false.
bool readDesignerCat(const nlohmann::json& rawData) {
  return flagField(rawData, "designer_featured").value_or(false);
}

template <typename Child>
void readChildren(const nlohmann::json& rawData,
                  std::string_view key,
                  std::vector<std::shared_ptr<Child>>& into) {
  if (const auto* list = objectListField(rawData, key)) {
    for (const auto& element : *list) {
      if (auto child = Child::make(element))
        into.push_back(std::move(child));
    }
  }
}

}  // namespace

std::shared_ptr<ShopSubCategory> ShopSubCategory::make(const nlohmann::json& rawData) {
  return readCategoryLevel<ShopSubCategory>(rawData);
}

std::shared_ptr<ShopChildCategory> ShopChildCategory::make(const nlohmann::json& rawData) {
  auto category = readCategoryLevel<ShopChildCategory>(rawData);
  if (!category)
    return nullptr;
  category->designerCat = readDesignerCat(rawData);
  readChildren(rawData, "sub_category", category->subcategoies);
  return category;
}

std::shared_ptr<ShopCategories> ShopCategories::make(const nlohmann::json& rawData) {
  auto category = readCategoryLevel<ShopCategories>(rawData);
  if (!category)
    return nullptr;
  category->designerCat = readDesignerCat(rawData);
  readChildren(rawData, "child", category->childcategoies);
  return category;
}

}  // namespace tavlin
