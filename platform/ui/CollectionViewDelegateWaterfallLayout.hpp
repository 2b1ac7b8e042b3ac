#pragma once
// What a waterfall layout asks the collection's delegate, per section or item: the number of
// columns, the header's height, the section's insets, the spacings and each item's size. None
// (the default) means the layout's own value. Only the item size is usually answered.

#include <optional>

#include "platform/ui/CollectionViewDelegate.hpp"
#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

class CollectionViewLayout;

class CollectionViewDelegateWaterfallLayout : public CollectionViewDelegate {
 public:
  // The item's size; the layout keeps its proportions at the column's width.
  virtual std::optional<Size> sizeForItemAt(CollectionView&,
                                            CollectionViewLayout&,
                                            const IndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<int> columnCountForSection(CollectionView&, CollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeaderInSection(CollectionView&,
                                                         CollectionViewLayout&,
                                                         int) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> insetForSectionAt(CollectionView&, CollectionViewLayout&, int) {
    return std::nullopt;
  }
  // The vertical gap between two items of one column.
  virtual std::optional<double> minimumInteritemSpacingForSectionAt(CollectionView&,
                                                                    CollectionViewLayout&,
                                                                    int) {
    return std::nullopt;
  }
  // The horizontal gap between two columns.
  virtual std::optional<double> minimumColumnSpacingForSectionAt(CollectionView&,
                                                                 CollectionViewLayout&,
                                                                 int) {
    return std::nullopt;
  }
};

}  // namespace kit
