#pragma once
// The standard collection layout: items flow in lines (rows when scrolling vertically, columns
// when scrolling sideways), each line starting at the section's inset with at least the
// inter-item spacing between items and the line spacing between lines. A full line spreads its
// items so that the first touches the start inset and the last the end inset, with equal gaps;
// the last line of a section keeps the minimum spacing from the start. Items of different depths
// are centred along their line. Each section may have a header and a footer across the whole width
// (or height). Sizes, insets and spacings come from the layout or, per item and section, from the
// collection's delegate when it is a CollectionViewDelegateFlowLayout.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewLayout.hpp"
#include "platform/ui/EdgeInsets.hpp"

namespace kit {

class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  enum class ScrollDirection { vertical = 0, horizontal = 1 };

  ScrollDirection scrollDirection = ScrollDirection::vertical;
  Size itemSize{50, 50};
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  Size headerReferenceSize;
  Size footerReferenceSize;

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
    std::optional<CollectionViewLayoutAttributes> header;
    std::optional<CollectionViewLayoutAttributes> footer;
    std::vector<CollectionViewLayoutAttributes> items;
  };

  std::vector<Section> sections_;
  Size contentSize_;
};

}  // namespace kit
