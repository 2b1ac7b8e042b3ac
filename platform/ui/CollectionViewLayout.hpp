#pragma once
// Decides where a collection's items and supplementary views go. The collection asks it to
// prepare when its data or size changed, then for the content size and for the elements in the
// visible area. The flow layout is one; a waterfall layout plugs in the same way. A layout
// serves one collection, which it reaches through collectionView().

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewLayoutAttributes.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

class CollectionView;

class CollectionViewLayout {
 public:
  virtual ~CollectionViewLayout() = default;

  CollectionView* collectionView() const { return collectionView_; }

  // Computes the places of every element from the collection's data source and delegate.
  virtual void prepare() {}
  virtual Size collectionViewContentSize() const = 0;
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(
      const Rect& rect) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(
      const IndexPath& path) const = 0;
  virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
      const std::string& /*kind*/,
      const IndexPath& /*path*/) const {
    return std::nullopt;
  }
  // Whether the layout must be prepared again when the collection takes these bounds. Default:
  // when the size changes.
  virtual bool shouldInvalidateLayoutForBoundsChange(const Size& oldSize,
                                                     const Size& newSize) const {
    return oldSize != newSize;
  }
  // Asks the collection to prepare the layout again before its next use.
  void invalidateLayout();

 private:
  friend class CollectionView;
  CollectionView* collectionView_ = nullptr;  // the collection clears it when it lets go
};

}  // namespace kit
