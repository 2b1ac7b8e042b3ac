#pragma once
// The item screens the search lists open: a women's or men's item category's items, or a search
// tag's, in the feed's bar style (the item collection screen, through the register of screens;
// none while it is not registered). Also what the search screens share of their lists: the
// categories a keyword keeps, opening a category's or a tag's items, the items page's grid, and
// leaving the screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/DazzoableView.hpp"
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

// The categories of `all` whose name starts with `keyword` in any case, in order (all of them for
// the empty keyword).
std::vector<std::shared_ptr<GenderItemSubCategory>> categoriesStartingWith(
    const std::vector<std::shared_ptr<GenderItemSubCategory>>& all,
    const std::string& keyword);

// Shows the progress over the tab bar (or over `screen`), asks for the category's or the tag's
// first items and, when they come while `replies` holds, shows their item screen from `screen`.
void openCategoryItems(kit::ViewController& screen,
                       kit::CallbackScope& replies,
                       std::shared_ptr<GenderItemSubCategory> category);
void openTagItems(kit::ViewController& screen,
                  kit::CallbackScope& replies,
                  std::shared_ptr<ClothItemTag> tag);

// Ends the typing and goes back from the search screen.
void leaveSearch(kit::ViewController& screen);

// The items page's grid: `items` in two columns with three title lines, `frame` its frame, `host`
// its delegate. The caller places it.
template <class Host>
std::shared_ptr<DazzoableView> makeSearchItemGrid(std::vector<std::shared_ptr<ClothItem>> items,
                                                  const kit::Rect& frame,
                                                  const std::shared_ptr<Host>& host) {
  auto grid = DazzoableView::fromNib(std::move(items), std::nullopt, frame);
  grid->viewStyle = DazzoableView::ViewStyle::collectionView;
  grid->applyViewStyle();
  grid->setDelegate(host);
  grid->numberOfTitleLabel = 3;
  return grid;
}

}  // namespace tavlin
