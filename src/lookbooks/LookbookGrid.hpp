#pragma once
// The grid the lookbook screens lay their cards in (the lookbook list, a lookbook's items, the
// items to add and the editor's items): cards in even columns, 4 points apart and 4 points from
// the grid's edges. The screens answer their grids' layout questions from here.

#include <algorithm>

#include "platform/ui/EdgeInsets.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"

namespace tavlin::LookbookGrid {

inline constexpr double kSpacing = 4;

// The margin around the cards: the spacing on every side.
inline kit::EdgeInsets insets() {
  return kit::EdgeInsets{kSpacing, kSpacing, kSpacing, kSpacing};
}

// A card's width in a grid `gridWidth` wide of `columns` columns, with the spacing between them
// and at both edges.
inline double cardWidth(double gridWidth, int columns) {
  return std::max(0.0, (gridWidth - (columns + 1) * kSpacing) / columns);
}

// An item's card `width` wide: its picture, and room for `lines` lines of text under it (with a gap
// above them) so that none is hidden and the heart beside the first lies under the picture.
inline double itemCardHeight(double width, int lines) {
  return width * ClothItemCollectionCell::kPictureHeightRatio + (lines >= 1 ? lines * 20.0 + 8 : 0);
}

}  // namespace tavlin::LookbookGrid
