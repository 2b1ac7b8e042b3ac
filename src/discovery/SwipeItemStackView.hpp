#pragma once
// The pile of three swipe cards under a deck. It lays out three slots as a fanned pile (the two
// back cards show as narrower strips above the front card), lets the two back cards grow towards
// the front while the front card is dragged, and after each accepted swipe puts the card that
// left back at the rear showing the next item. However long the deck, only three cards exist.
//
// Only the front card takes a finger's drag: a drag that starts on the strip of a card behind
// moves nothing. What a swipe means and which item comes next are the delegate's business; what
// a card shows is the card's. A subclass names the item and card types and puts an item on a card
// (configure). A card that cannot be made leaves its slot empty: every lookup of a card may give
// none.

#include <algorithm>
#include <memory>
#include <vector>

#include "kelbrin/Log.hpp"
#include "platform/ui/SwipeCardOptions.hpp"
#include "platform/ui/SwipeCardView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class SwipeItemStackViewDelegate {
 public:
  virtual ~SwipeItemStackViewDelegate() = default;
  // The front card was tapped.
  virtual void swipeItemStackViewDidTapTopCard(kit::View& stack,
                                               kit::TapGestureRecognizer& recognizer) = 0;
  // The front card is being dragged (or is moving on its own after the finger lifted).
  virtual void swipeItemStackViewDidPan(kit::View& stack, const kit::SwipeCardPanState& state) = 0;
  // The stack has just changed the frame of `card`.
  virtual void swipeItemStackViewDidMove(kit::View& stack, kit::SwipeCardView& card) = 0;
};

template <class Item, class Card>
class SwipeItemStackView : public kit::View {
 public:
  static constexpr int kCardCount = 3;
  static constexpr double kHorizontalPadding = 8;
  static constexpr double kVerticalPadding = 10;

  // Slot i (0 front, 1 middle, 2 back) of a stack W wide and H high:
  // (8i, 20 - 10i, W - 16i, H - 20 - 10i).
  static kit::Rect slotFrame(const kit::Size& size, int i) {
    return kit::Rect(kHorizontalPadding * i, 2 * kVerticalPadding - kVerticalPadding * i,
                     size.width - 2 * kHorizontalPadding * i,
                     size.height - 2 * kVerticalPadding - kVerticalPadding * i);
  }

  ~SwipeItemStackView() override = default;

  std::shared_ptr<SwipeItemStackViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SwipeItemStackViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  int topSwipeIndex() const { return topSwipeIndex_; }
  double heightWidthRatio() const { return heightWidthRatio_; }
  const std::vector<kit::Rect>& placeholderFrames() const { return placeholderFrames_; }
  // The cards in creation order (tags 0, 1, 2); fewer when a card could not be made.
  const std::vector<std::shared_ptr<Card>>& swipeViewStacks() const { return cards_; }

  // The card at stack position p (0 front, 1 middle, 2 back), or none when that card is missing.
  std::shared_ptr<Card> cardAt(int position) const {
    const auto index = static_cast<std::size_t>((topSwipeIndex_ + position) % kCardCount);
    return index < cards_.size() ? cards_[index] : nullptr;
  }
  std::shared_ptr<Card> topSwipeView() const { return cardAt(0); }

  // Puts `item` on `card`.
  virtual void configure(Card& card, const std::shared_ptr<Item>& item) = 0;

  // After an accepted swipe: the card that left, given an item, goes back to the rear slot
  // showing it and fades in; in every case the next card comes to the front.
  void recycleTopCard(const std::shared_ptr<Item>& item) {
    if (auto card = topSwipeView(); card && item) {
      card->setTransform(kit::AffineTransform::identity());
      card->likeOverlay()->setAlpha(0);
      card->passOverlay()->setAlpha(0);
      card->setAlpha(0);
      card->setFrame(placeholderFrames_[2]);
      configure(*card, item);
      if (auto d = delegate())
        d->swipeItemStackViewDidMove(*this, *card);
      addSubview(card);
      sendSubviewToBack(*card);
      kit::View::animate(0.3, [weak = std::weak_ptr<Card>(card)] {
        if (auto c = weak.lock())
          c->setAlpha(1);
      });
    }
    topSwipeIndex_ = (topSwipeIndex_ + 1) % kCardCount;
    letOnlyTheFrontCardBeDragged();
  }

  // Moves the middle and back cards towards the next slot by the drag's progress `ratio`
  // (0 at rest, 1 at the threshold; not clamped).
  void followPan(double ratio) {
    for (int position = 1; position < kCardCount; ++position) {
      auto card = cardAt(position);
      if (!card)
        continue;
      const kit::Rect& slot = placeholderFrames_[static_cast<std::size_t>(position)];
      const double width = slot.width() + 2 * kHorizontalPadding * ratio;
      card->setFrame(kit::Rect(slot.origin.x - kHorizontalPadding * ratio,
                               slot.origin.y + kVerticalPadding * ratio, width,
                               width * heightWidthRatio_));
      if (auto d = delegate())
        d->swipeItemStackViewDidMove(*this, *card);
    }
  }

  void topPlaceHolderTapped(kit::TapGestureRecognizer& recognizer) {
    if (const auto view = recognizer.view(); view && view != topSwipeView()) {
      kelbrin::Log::log("not top view, skip...", kelbrin::Log::Level::trace,
                        "topPlaceHolderTapped(_:)");
      return;
    }
    if (auto d = delegate())
      d->swipeItemStackViewDidTapTopCard(*this, recognizer);
  }

  std::string kindName() const override { return "SwipeItemStackView"; }

 protected:
  explicit SwipeItemStackView(const kit::Rect& frame) : kit::View(frame) {
    for (int i = 0; i < kCardCount; ++i)
      placeholderFrames_.push_back(slotFrame(frame.size, i));
  }

  // Makes the three cards, the first `items` on them; runs once. Call right after construction.
  template <class Self>
  void initializeSwipeViews(const std::shared_ptr<Self>& self,
                            const std::vector<std::shared_ptr<Item>>& items,
                            kit::SwipeCardOptions options) {
    if (!cards_.empty())
      return;
    const kit::Rect& front = placeholderFrames_[0];
    if (front.width() > 0)
      heightWidthRatio_ = front.height() / front.width();
    std::weak_ptr<Self> weak = self;
    options.onPan = [weak](const kit::SwipeCardPanState& state) {
      auto stack = weak.lock();
      // The cards behind follow the front card only.
      if (!stack || !state.view || state.view != stack->topSwipeView())
        return;
      stack->followPan(state.thresholdRatio);
      if (auto d = stack->delegate())
        d->swipeItemStackViewDidPan(*stack, state);
    };
    for (int e = 0; e < kCardCount; ++e) {
      auto card =
          kit::SwipeCardView::make<Card>(placeholderFrames_[static_cast<std::size_t>(e)], options);
      if (!card) {
        kelbrin::Log::log("unable to create swipe to choose view...", kelbrin::Log::Level::warning,
                          "initializeSwipeViews(_:options:)");
        continue;
      }
      card->setTag(e);
      addSubview(card);
      cards_.push_back(card);
      if (static_cast<std::size_t>(e) < items.size())
        configure(*card, items[static_cast<std::size_t>(e)]);
      auto tap = std::make_shared<kit::TapGestureRecognizer>();
      tap->addTarget([weak](kit::GestureRecognizer& recognizer) {
        auto stack = weak.lock();
        auto* tapRecognizer = dynamic_cast<kit::TapGestureRecognizer*>(&recognizer);
        if (stack && tapRecognizer)
          stack->topPlaceHolderTapped(*tapRecognizer);
      });
      card->addGestureRecognizer(tap);
      if (e != 0)
        sendSubviewToBack(*card);
    }
    letOnlyTheFrontCardBeDragged();
  }

 private:
  void letOnlyTheFrontCardBeDragged() {
    const auto front = topSwipeView();
    for (const auto& card : cards_)
      card->setDraggable(card == front);
  }

  std::weak_ptr<SwipeItemStackViewDelegate> delegate_;
  int topSwipeIndex_ = 0;
  std::vector<kit::Rect> placeholderFrames_;
  double heightWidthRatio_ = 1.0;
  std::vector<std::shared_ptr<Card>> cards_;
};

}  // namespace tavlin
