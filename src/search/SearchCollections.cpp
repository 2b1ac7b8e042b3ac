#include "src/search/SearchCollections.hpp"

#include <utility>

namespace tavlin {

std::shared_ptr<CollectionsVC> makeCategoryItemsScreen(
    const GenderItemSubCategory& category,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items) {
  auto screen = std::make_shared<CollectionsVC>();
  screen->collectionType =
      CollectionVCType{CollectionVCType::Kind::genderItemCategory, category.id};
  screen->collectionTitle = category.name;
  screen->clothItems = std::move(items);
  screen->navBarStyle = CollectionsNavBarStyle::feed;
  return screen;
}

std::shared_ptr<CollectionsVC> makeTagItemsScreen(
    const ClothItemTag& tag, std::optional<std::vector<std::shared_ptr<ClothItem>>> items) {
  auto screen = std::make_shared<CollectionsVC>();
  screen->collectionType = CollectionVCType{CollectionVCType::Kind::tagItemCategory, tag.id};
  screen->collectionTitle = tag.label;
  screen->clothItems = std::move(items);
  screen->navBarStyle = CollectionsNavBarStyle::feed;
  return screen;
}

}  // namespace tavlin
