/*
 * Builds the cloth card pile: make creates it, sets its delegate and then fills its cards from the
 * items, and configure hands each card its item.
 */
#include "src/discovery/ClothSwipeItemStackView.hpp"

namespace tavlin {

std::shared_ptr<ClothSwipeItemStackView> ClothSwipeItemStackView::make(
    const kit::Rect& frame,
    const std::vector<std::shared_ptr<ClothItem>>& items,
    std::weak_ptr<SwipeItemStackViewDelegate> delegate,
    kit::SwipeCardOptions options) {
  auto stack = std::make_shared<ClothSwipeItemStackView>(frame);
  stack->setDelegate(std::move(delegate));
  stack->initializeSwipeViews(stack, items, std::move(options));
  return stack;
}

void ClothSwipeItemStackView::configure(ClothItemSwipeView& card,
                                        const std::shared_ptr<ClothItem>& item) {
  card.configure(item);
}

void ClothSwipeItemStackView::setNoMoreItemDelegate(std::weak_ptr<NoMoreItemViewDelegate> delegate) {
  noMoreItemDelegate_ = std::move(delegate);
  // Held weakly, and handed here only to the cards already in the stack.
  for (const auto& card : swipeViewStacks())
    card->setNoMoreItemViewDelegate(noMoreItemDelegate_);
}

}  // namespace tavlin
