#pragma once
// The swipe deck's pile: three ClothItemSwipeView cards showing clothing items and lookbooks.
// The screen that answers the end card's explore-now button reaches every card through it.

#include <memory>
#include <vector>

#include "src/discovery/ClothItemSwipeView.hpp"
#include "src/discovery/SwipeItemStackView.hpp"
#include "src/model/ClothItem.hpp"

namespace tavlin {

class ClothSwipeItemStackView : public SwipeItemStackView<ClothItem, ClothItemSwipeView> {
 public:
  static std::shared_ptr<ClothSwipeItemStackView> make(
      const kit::Rect& frame,
      const std::vector<std::shared_ptr<ClothItem>>& items,
      std::weak_ptr<SwipeItemStackViewDelegate> delegate,
      kit::SwipeCardOptions options);

  explicit ClothSwipeItemStackView(const kit::Rect& frame) : SwipeItemStackView(frame) {}

  void configure(ClothItemSwipeView& card, const std::shared_ptr<ClothItem>& item) override;

  std::shared_ptr<NoMoreItemViewDelegate> noMoreItemDelegate() const {
    return noMoreItemDelegate_.lock();
  }
  // Passed on to every card and its end-of-deck view.
  void setNoMoreItemDelegate(std::weak_ptr<NoMoreItemViewDelegate> delegate);

  std::string kindName() const override { return "ClothSwipeItemStackView"; }

 private:
  std::weak_ptr<NoMoreItemViewDelegate> noMoreItemDelegate_;
};

}  // namespace tavlin
