#pragma once
// The end-of-items card of the swipe deck, shown at the first slot past the last item. The deck
// tells it from real items by its type.

#include "src/model/ClothItem.hpp"

namespace tavlin {

class EmptyClothItem : public ClothItem {
 public:
  static constexpr const char* fixedID = "empty-cloth-item-foo-id";

  using ClothItem::ClothItem;
  // The card as the deck makes it: the fixed identifier, no title, price 0, empty currency.
  EmptyClothItem() : ClothItem(fixedID, "", 0, "") {}
};

}  // namespace tavlin
