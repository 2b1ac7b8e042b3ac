#pragma once
// One card of the swipe deck. Depending on the item it is given it shows the item card, a
// lookbook's carousel of its items' pictures, or the end-of-deck card (a blank card for the
// placeholders behind it). The three content views are made on first need and kept; recycling a
// card only switches which one is visible. The like and pass stamps always stay on top.

#include <memory>
#include <string>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/SwipeCardView.hpp"
#include "src/discovery/NoMoreItemViewDelegate.hpp"
#include "src/ui/ImageSlideView.hpp"

namespace tavlin {

class ClothItem;
class ClothItemView;
class FolioItem;
class NoMoreItemView;

class ClothItemSwipeView : public kit::SwipeCardView {
 public:
  ClothItemSwipeView(const kit::Rect& frame, kit::SwipeCardOptions options);
  ~ClothItemSwipeView() override;

  // An item, a lookbook (FolioItem), the end card (EmptyClothItem) or a blank (NullClothItem).
  virtual void configure(const std::shared_ptr<ClothItem>& item);
  virtual void showFolioItem(const std::shared_ptr<FolioItem>& folio);
  virtual void showClothItem(const std::shared_ptr<ClothItem>& item);
  virtual void showNoMoreItem(const std::shared_ptr<ClothItem>& item);
  // Gives the picture and the content views the card's bounds, when they differ.
  virtual void layoutContent();

  const std::shared_ptr<ClothItem>& clothItem() const { return clothItem_; }
  bool isInitialized() const { return isInitialized_; }
  const std::shared_ptr<ClothItemView>& clothItemView() const { return clothItemView_; }
  // The lookbook's carousel; it takes no touches, so the card itself is dragged and tapped.
  const std::shared_ptr<ImageSlideView>& folioItemsView() const { return folioItemsView_; }
  const std::shared_ptr<NoMoreItemView>& noMoreItemView() const { return noMoreItemView_; }
  // The picture a lookbook card's carousel shows now; none for other cards.
  std::shared_ptr<kit::Image> currentFolioImage() const;

  std::shared_ptr<NoMoreItemViewDelegate> noMoreItemViewDelegate() const {
    return noMoreItemViewDelegate_.lock();
  }
  void setNoMoreItemViewDelegate(std::weak_ptr<NoMoreItemViewDelegate> delegate);

  std::string kindName() const override { return "ClothItemSwipeView"; }

 private:
  void keepOverlaysOnTop(const kit::View& content);

  std::shared_ptr<ClothItemView> clothItemView_;
  std::shared_ptr<ImageSlideView> folioItemsView_;
  std::string shownFolioID_;  // the lookbook the carousel last showed
  std::shared_ptr<NoMoreItemView> noMoreItemView_;
  std::shared_ptr<ClothItem> clothItem_;
  bool isInitialized_ = false;
  std::weak_ptr<NoMoreItemViewDelegate> noMoreItemViewDelegate_;
};

}  // namespace tavlin
