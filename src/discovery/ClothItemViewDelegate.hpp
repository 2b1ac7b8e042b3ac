#pragma once
// Told by an item card after a favourite change has been applied to its item. A delegate that is
// a screen also presents the card's sign-in alert.

namespace tavlin {

class ClothItemView;

class ClothItemViewDelegate {
 public:
  virtual ~ClothItemViewDelegate() = default;
  virtual void clothItemViewDidChangeFavorite(ClothItemView&) {}
};

}  // namespace tavlin
