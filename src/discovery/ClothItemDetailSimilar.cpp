// The item screen's third page: the similar items in a two-column grid; a tap opens the item, or
// the lookbook when the similar item is one.

#include <algorithm>

#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

// The grid has one cell per similar item of the shown item; the section is not consulted.
int ClothItemDetailVC::numberOfItemsInSection(kit::CollectionView&, int) {
  return static_cast<int>(clothItem_->similarItems.size());
}

std::shared_ptr<kit::CollectionViewCell> ClothItemDetailVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ClothItemCollectionCell>(
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
  const auto& items = clothItem_->similarItems;
  const auto row = static_cast<std::size_t>(path.item());
  // A dequeued cell that is not a ClothItemCollectionCell, or a row past the list, gets a blank
  // plain cell instead of failing.
  if (!cell || row >= items.size())
    return std::make_shared<kit::CollectionViewCell>();
  // A reused cell's item view has its delegate cleared before it takes the new item.
  if (cell->clothItemView())
    cell->clothItemView()->setDelegate({});
  cell->configure(items[row]);
  // The tag carries the item's index in the similar list.
  cell->setTag(path.item());
  if (cell->clothItemView())
    cell->clothItemView()->addToFolioButton()->setAlpha(0);
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

void ClothItemDetailVC::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  const auto& items = clothItem_->similarItems;
  const auto row = static_cast<std::size_t>(path.item());
  if (row >= items.size())
    return;
  // A similar entry that is a lookbook opens the lookbook screen when that opener is set, and does
  // nothing otherwise; any other entry opens as an item.
  if (const auto folio = std::dynamic_pointer_cast<FolioItem>(items[row])) {
    if (Screens::shared().showFolioDetail)
      Screens::shared().showFolioDetail(folio, presenter());
    return;
  }
  UIUtil::showClothItem(items[row], presenter());
}

std::optional<kit::Size> ClothItemDetailVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                          kit::CollectionViewLayout&,
                                                          const kit::IndexPath&) {
  // The 12 points are the 4-point left inset, the 4-point right inset and the 4-point gap between
  // the two columns; a 375-point-wide grid gives cells 181.5 wide, with 68 added to the picture's
  // height.
  const double width = std::max(0.0, (collectionView.bounds().width() - 12) / 2);
  return kit::Size(width, width * ClothItemCollectionCell::kPictureHeightRatio + 68);
}

std::optional<kit::EdgeInsets> ClothItemDetailVC::insetForSectionAt(kit::CollectionView&,
                                                                    kit::CollectionViewLayout&,
                                                                    int section) {
  kelbrin::Log::log("section: " + std::to_string(section), kelbrin::Log::Level::trace,
                    "collectionView(_:layout:insetForSectionAt:)");
  // The same 4-point spacing on every side keeps the width sum in sizeForItemAt exact.
  return kit::EdgeInsets(kGridSpacing, kGridSpacing, kGridSpacing, kGridSpacing);
}

}  // namespace tavlin
