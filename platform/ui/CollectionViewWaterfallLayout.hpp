#pragma once
// A collection layout of columns of equal width whose items keep their own heights, as a
// masonry wall or a feed of pictures of many shapes: each item goes to the column that is
// shortest so far (the leftmost of equally short ones), at the column's width and the height its
// size gives in proportion. A section starts below the previous one with an optional header
// across the collection (inside the header insets), then its own insets, column count and
// spacings. The values here are the defaults; the collection's delegate may answer per section
// or item when it is a CollectionViewDelegateWaterfallLayout.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewLayout.hpp"
#include "platform/ui/EdgeInsets.hpp"

namespace kit {

class CollectionViewWaterfallLayout : public CollectionViewLayout {
 public:
  int columnCount = 2;
  // The horizontal gap between columns and the vertical gap between items of a column.
  double minimumColumnSpacing = 10;
  double minimumInteritemSpacing = 10;
  // Height of each section's header; a section whose header is 0 high has none (and no header
  // insets).
  double headerHeight = 0;
  EdgeInsets headerInset;
  EdgeInsets sectionInset;
  // For items whose size nobody gives.
  Size itemSize{50, 50};

  // The width of one column of `section` as last laid out (0 before the layout is prepared).
  double columnWidth(int section) const;

  void prepare() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(
      const Rect& rect) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(
      const IndexPath& path) const override;
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& kind,
      const IndexPath& path) const override;
  bool shouldInvalidateLayoutForBoundsChange(const Size& oldSize,
                                             const Size& newSize) const override;

 private:
  struct Section {
    Rect frame;
    Rect reach;  // the frame and every element in it
    double columnWidth = 0;
    std::optional<CollectionViewLayoutAttributes> header;
    std::vector<CollectionViewLayoutAttributes> items;
  };

  std::vector<Section> sections_;
  Size contentSize_;
};

}  // namespace kit
