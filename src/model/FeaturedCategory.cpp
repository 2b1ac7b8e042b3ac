/*
 * Builds one featured category node from a reply object, and through recursive calls to make, each
 * readable node below it; a node without a usable "category_id" is logged and dropped.
 */
#include "src/model/FeaturedCategory.hpp"

#include "kelbrin/Log.hpp"
#include "src/model/FieldRules.hpp"

namespace tavlin {

std::shared_ptr<FeaturedCategory> FeaturedCategory::make(const nlohmann::json& rawData) {
  auto id = textField(rawData, "category_id");
  if (!id) {
    kelbrin::Log::log("no category id in rawdata", kelbrin::Log::Level::warning,
                      "featured-category-log");
    return nullptr;
  }
  if (id->empty()) {
    kelbrin::Log::log("category id is empty", kelbrin::Log::Level::warning,
                      "featured-category-log");
    return nullptr;
  }
  auto category = std::make_shared<FeaturedCategory>(std::move(*id));
  category->coverImageURL = textField(rawData, "category_image");
  category->name = textField(rawData, "category_name");
  // Sub-categories are kept only when every element of "sub_categories" is an object; otherwise
  // the field stays none. A child that fails make is skipped, and its siblings are kept.
  if (const auto* children = objectListField(rawData, "sub_categories")) {
    std::vector<std::shared_ptr<FeaturedCategory>> nodes;
    for (const auto& child : *children) {
      if (auto node = make(child))
        nodes.push_back(std::move(node));
    }
    category->subcategories = std::move(nodes);
  }
  return category;
}

}  // namespace tavlin
