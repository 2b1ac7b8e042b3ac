#include "src/search/SearchCollections.hpp"

#include <utility>

#include "src/shell/Screens.hpp"

namespace tavlin {

std::shared_ptr<kit::ViewController> makeCategoryItemsScreen(
    const GenderItemSubCategory& category,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items) {
  CollectionsVCSetup screen;
  screen.collectionType = CollectionVCType{CollectionVCType::Kind::genderItemCategory, category.id};
  screen.collectionTitle = category.name;
  screen.clothItems = std::move(items);
  screen.navBarStyle = CollectionsNavBarStyle::feed;
  return Screens::shared().collectionsVC(std::move(screen));
}

std::shared_ptr<kit::ViewController> makeTagItemsScreen(
    const ClothItemTag& tag,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items) {
  CollectionsVCSetup screen;
  screen.collectionType = CollectionVCType{CollectionVCType::Kind::tagItemCategory, tag.id};
  screen.collectionTitle = tag.label;
  screen.clothItems = std::move(items);
  screen.navBarStyle = CollectionsNavBarStyle::feed;
  return Screens::shared().collectionsVC(std::move(screen));
}

}  // namespace tavlin
