#pragma once
// The blank card of the swipe deck, filling every slot after the end-of-items card. The deck
// tells it from real items by its type and hides its content.

#include "src/model/ClothItem.hpp"

namespace tavlin {

class NullClothItem : public ClothItem {
 public:
  static constexpr const char* fixedID = "null-cloth-item-foo-id";

  using ClothItem::ClothItem;
  // The card as the deck makes it: the fixed identifier, no title, price 0, empty currency.
  NullClothItem() : ClothItem(fixedID, "", 0, "") {}
};

}  // namespace tavlin
