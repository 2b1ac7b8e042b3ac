/*
 * Helpers the search screens share: building the item collection screen for a category or a tag,
 * filtering categories by name prefix, fetching a category's or tag's first page of items and
 * opening its screen, and leaving the search. The fetch helpers show progress and call the
 * service. In a reply wrapped by the caller's scope, they hide the progress and push the new
 * screen.
 */
#include "src/search/SearchCollections.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/foundation/Text.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/FeaturedService.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

std::shared_ptr<kit::ViewController> makeCategoryItemsScreen(
    const GenderItemSubCategory& category,
    std::optional<std::vector<std::shared_ptr<ClothItem>>> items) {
  CollectionsVCSetup screen;
  // The kind and id together tell the collection screen which items it lists. The name becomes its
  // title, and the fetched items, if any, its first content.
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

std::vector<std::shared_ptr<GenderItemSubCategory>> categoriesStartingWith(
    const std::vector<std::shared_ptr<GenderItemSubCategory>>& all,
    const std::string& keyword) {
  std::vector<std::shared_ptr<GenderItemSubCategory>> kept;
  // copy_if keeps the order of all: for "Dr", the list Shirts, Dresses, drawstring bags gives
  // Dresses, drawstring bags.
  std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [&](const auto& category) {
    return kit::Text::hasPrefixIgnoringCase(category->name, keyword);
  });
  return kept;
}

void openCategoryItems(kit::ViewController& screen,
                       kit::CallbackScope& replies,
                       std::shared_ptr<GenderItemSubCategory> category) {
  auto tabs = screen.tabBarController();
  // When there is a tab bar controller, progress covers its whole view, so it covers the tab bar
  // as well.
  UIUtil::showProgress(tabs ? tabs->view() : screen.view());
  // Asks for page 0 of the category's items from the men's and women's category endpoint.
  FeaturedService::getItemsByCategoryID(
      category->id, 0, FeaturedService::ItemListEndpoint::itemsByMenWomenCategory,
      replies.wrap([&screen, category](auto result) {
        UIUtil::hideProgress();
        pushOrPresent(screen, makeCategoryItemsScreen(*category, std::move(result.items)), true);
      }));
}

void openTagItems(kit::ViewController& screen,
                  kit::CallbackScope& replies,
                  std::shared_ptr<ClothItemTag> tag) {
  auto tabs = screen.tabBarController();
  UIUtil::showProgress(tabs ? tabs->view() : screen.view());
  FeaturedService::getTagItemList(tag->id, 0, replies.wrap([&screen, tag](auto result) {
    UIUtil::hideProgress();
    pushOrPresent(screen, makeTagItemsScreen(*tag, std::move(result.items)), true);
  }));
}

// Editing ends before going back, so the keyboard does not stay up over the screen that appears.
void leaveSearch(kit::ViewController& screen) {
  screen.view()->endEditing(true);
  goBack(screen, true);
}

}  // namespace tavlin
