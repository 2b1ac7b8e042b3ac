/*
 * Each per-section and per-item question a flow layout asks is a virtual method that returns none
 * by default, so a delegate overrides only the ones it answers. The layout reads each answer with
 * value_or and falls back to its own property. It finds these methods through a dynamic cast of
 * the collection's delegate, so a delegate not derived from this class is never asked.
 */
#pragma once
// What a flow layout asks the collection's delegate, per item or section: sizes, insets,
// spacings and header and footer sizes. None (the default) means the layout's own value.

#include <optional>

#include "platform/ui/CollectionViewDelegate.hpp"
#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

class CollectionViewLayout;

class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  // Asked for every item on every prepare and used as given: an item too wide for the room still
  // gets placed, alone on its line.
  virtual std::optional<Size> sizeForItemAt(CollectionView&,
                                            CollectionViewLayout&,
                                            const IndexPath&) {
    return std::nullopt;
  }
  // When scrolling vertically, left and right bound the lines, while top and bottom add space
  // after the header and before the footer.
  virtual std::optional<EdgeInsets> insetForSectionAt(CollectionView&, CollectionViewLayout&, int) {
    return std::nullopt;
  }
  virtual std::optional<double> minimumLineSpacingForSectionAt(CollectionView&,
                                                               CollectionViewLayout&,
                                                               int) {
    return std::nullopt;
  }
  // The least gap within a line; full lines widen it so that their items reach the far inset.
  virtual std::optional<double> minimumInteritemSpacingForSectionAt(CollectionView&,
                                                                    CollectionViewLayout&,
                                                                    int) {
    return std::nullopt;
  }
  // Only the height counts when scrolling vertically (the width when horizontal), and zero gives
  // no header. The header always spans the whole line extent.
  virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&,
                                                              CollectionViewLayout&,
                                                              int) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&,
                                                              CollectionViewLayout&,
                                                              int) {
    return std::nullopt;
  }
};

}  // namespace kit
