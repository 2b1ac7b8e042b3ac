#pragma once
// The item screens the search lists open: a women's or men's item category's items, or a search
// tag's, in the feed's bar style.

#include <memory>
#include <optional>
#include <vector>

#include "src/discovery/CollectionsVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemTag.hpp"
#include "src/model/GenderItemSubCategory.hpp"

namespace tavlin {

std::shared_ptr<CollectionsVC> makeCategoryItemsScreen(
    const GenderItemSubCategory& category,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items);
std::shared_ptr<CollectionsVC> makeTagItemsScreen(
    const ClothItemTag& tag, std::optional<std::vector<std::shared_ptr<ClothItem>>> items);

}  // namespace tavlin
