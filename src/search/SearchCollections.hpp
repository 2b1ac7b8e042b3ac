#pragma once
// The item screens the search lists open: a women's or men's item category's items, or a search
// tag's, in the feed's bar style (the item collection screen, through the register of screens;
// none while it is not registered).

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ViewController.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/ClothItemTag.hpp"
#include "src/model/GenderItemSubCategory.hpp"

namespace tavlin {

std::shared_ptr<kit::ViewController> makeCategoryItemsScreen(
    const GenderItemSubCategory& category,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items);
std::shared_ptr<kit::ViewController> makeTagItemsScreen(
    const ClothItemTag& tag,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items);

}  // namespace tavlin
