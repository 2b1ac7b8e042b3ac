#pragma once
// Told when the explore-now button of the end-of-deck card is tapped. Every screen that hosts a
// deck answers it (the deck's own delegate protocol is built on it).

namespace tavlin {

class NoMoreItemView;

class NoMoreItemViewDelegate {
 public:
  virtual ~NoMoreItemViewDelegate() = default;
  virtual void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) = 0;
};

}  // namespace tavlin
