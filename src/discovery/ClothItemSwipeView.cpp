/*
 * Turns one deck entry into what the card shows. configure picks a branch by the item's runtime
 * type, and each show method does the same three things: it hides the other two content views,
 * builds its own view at the card's bounds the first time it is needed, and then raises that view
 * just below the like and pass overlays. Each content view keeps its state across reuse of the
 * card, so the carousel remembers which lookbook it last showed, and layoutContent resizes all
 * three views together with the card's own picture.
 */
#include "src/discovery/ClothItemSwipeView.hpp"

#include "platform/ui/Image.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/discovery/NoMoreItemView.hpp"
#include "src/model/EmptyClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NullClothItem.hpp"

namespace tavlin {

ClothItemSwipeView::ClothItemSwipeView(const kit::Rect& frame, kit::SwipeCardOptions options)
    : kit::SwipeCardView(frame, std::move(options)) {}

ClothItemSwipeView::~ClothItemSwipeView() = default;

// The delegate is kept even before the end card exists, because showNoMoreItem hands it over when
// it builds that view. An end card that already exists gets it here directly.
void ClothItemSwipeView::setNoMoreItemViewDelegate(std::weak_ptr<NoMoreItemViewDelegate> delegate) {
  noMoreItemViewDelegate_ = std::move(delegate);
  if (noMoreItemView_)
    noMoreItemView_->setDelegate(noMoreItemViewDelegate_);
}

void ClothItemSwipeView::configure(const std::shared_ptr<ClothItem>& item) {
  clothItem_ = item;
  // Styling of the card's own picture view is applied once, on the first configure. isInitialized_
  // stops it from being applied again on every reuse.
  if (!isInitialized_) {
    setBackgroundColor(kit::Color::white());
    imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
    imageView()->setClipsToBounds(true);
    isInitialized_ = true;
  }
  // A null item is still stored in clothItem_, but it leaves the last shown content view exactly
  // as it was.
  if (!item)
    return;
  // The lookbook test comes first, so a FolioItem never reaches the item card. Any other subtype
  // that is neither the end item nor the blank item falls through to showClothItem.
  if (auto folio = std::dynamic_pointer_cast<FolioItem>(item))
    showFolioItem(folio);
  else if (std::dynamic_pointer_cast<EmptyClothItem>(item) ||
           std::dynamic_pointer_cast<NullClothItem>(item))
    showNoMoreItem(item);
  else
    showClothItem(item);
}

// Returns null while there is no carousel yet or while it is hidden, that is, whenever the card
// shows an item or the end card.
std::shared_ptr<kit::Image> ClothItemSwipeView::currentFolioImage() const {
  return folioItemsView_ && !folioItemsView_->isHidden() ? folioItemsView_->currentImage()
                                                         : nullptr;
}

void ClothItemSwipeView::showFolioItem(const std::shared_ptr<FolioItem>& folio) {
  if (clothItemView_)
    clothItemView_->setHidden(true);
  if (noMoreItemView_)
    noMoreItemView_->setHidden(true);
  if (folioItemsView_) {
    folioItemsView_->setHidden(false);
    folioItemsView_->clothItems = folio->clothItems;
    // Another lookbook starts at its first picture; the same one stays where it was.
    if (folio->id != shownFolioID_)
      folioItemsView_->collectionView()->setContentOffset(kit::Point(0, 0));
    folioItemsView_->reloadData();
  } else {
    folioItemsView_ = ImageSlideView::fromNib(bounds());
    folioItemsView_->setUserInteractionEnabled(false);
    folioItemsView_->clothItems = folio->clothItems;
    addSubview(folioItemsView_);
    folioItemsView_->reloadData();
  }
  // Set after both branches. For example, showing lookbook "A", then "B", then "B" again resets
  // the offset once and then keeps the second "B" where it was scrolled.
  shownFolioID_ = folio->id;
  keepOverlaysOnTop(*folioItemsView_);
}

void ClothItemSwipeView::showClothItem(const std::shared_ptr<ClothItem>& item) {
  if (folioItemsView_)
    folioItemsView_->setHidden(true);
  if (noMoreItemView_)
    noMoreItemView_->setHidden(true);
  if (!clothItemView_) {
    clothItemView_ = ClothItemView::fromNib(bounds());
    addSubview(clothItemView_);
    clothItemView_->setBackgroundColor(kit::Color::clear());
  }
  clothItemView_->setHidden(false);
  // Set again on every show because ClothItemView::layoutSubviews reads this mode to decide
  // whether the picture stops above the text band.
  clothItemView_->imageView()->setContentMode(kit::ContentMode::scaleAspectFit);
  clothItemView_->configure(item);
  keepOverlaysOnTop(*clothItemView_);
}

void ClothItemSwipeView::showNoMoreItem(const std::shared_ptr<ClothItem>& item) {
  if (folioItemsView_)
    folioItemsView_->setHidden(true);
  if (clothItemView_)
    clothItemView_->setHidden(true);
  if (!noMoreItemView_) {
    noMoreItemView_ = NoMoreItemView::fromNib(bounds());
    noMoreItemView_->setDelegate(noMoreItemViewDelegate_);
    addSubview(noMoreItemView_);
    noMoreItemView_->setBackgroundColor(kit::Color::clear());
  }
  noMoreItemView_->setHidden(false);
  // EmptyClothItem shows the end card with its picture and content. NullClothItem uses the same
  // view with everything hidden, which leaves a blank card.
  const bool blank = std::dynamic_pointer_cast<NullClothItem>(item) != nullptr;
  noMoreItemView_->shouldHideAllContent = blank;
  noMoreItemView_->imageView()->setHidden(blank);
  noMoreItemView_->contentContainer()->setHidden(blank);
  keepOverlaysOnTop(*noMoreItemView_);
}

void ClothItemSwipeView::layoutContent() {
  const kit::Rect b = bounds();
  // The card's picture view serves as the marker. If its frame already equals the bounds, the
  // content views are taken to match as well and nothing is reset.
  if (imageView()->frame() == b)
    return;
  imageView()->setFrame(b);
  if (clothItemView_)
    clothItemView_->setFrame(b);
  if (folioItemsView_)
    folioItemsView_->setFrame(b);
  if (noMoreItemView_)
    noMoreItemView_->setFrame(b);
}

// The content goes to the front first, then pass, then like. This leaves like topmost and both
// stamps above whichever content is visible.
void ClothItemSwipeView::keepOverlaysOnTop(const kit::View& content) {
  bringSubviewToFront(content);
  bringSubviewToFront(*passOverlay());
  bringSubviewToFront(*likeOverlay());
}

}  // namespace tavlin
