#pragma once
// Where a layout puts one element of a collection: an item's cell or a supplementary view (a
// section header or footer), in content coordinates.

#include <string>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

struct CollectionViewLayoutAttributes {
  enum class Category { cell, supplementaryView };

  Category category = Category::cell;
  IndexPath indexPath;
  // The kind of a supplementary view (empty for cells).
  std::string representedElementKind;
  Rect frame;
  int zIndex = 0;
  bool hidden = false;
  double alpha = 1;

  bool isCell() const { return category == Category::cell; }
};

}  // namespace kit
