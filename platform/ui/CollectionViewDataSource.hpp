#pragma once
// Where a collection finds its items: how many sections and items, the cell of each item
// (dequeued for reuse), supplementary views such as section headers, and whether and how items
// move when the user drags them. Method names follow the platform's, without the leading
// collection.

#include <memory>
#include <string>

#include "platform/ui/IndexPath.hpp"

namespace kit {

class CollectionView;
class CollectionViewCell;
class CollectionReusableView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView&) { return 1; }
  virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView&, const IndexPath&) = 0;
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView&,
      const std::string& /*kind*/,
      const IndexPath&) {
    return nullptr;
  }
  virtual bool canMoveItemAt(CollectionView&, const IndexPath&) { return false; }
  // The user dragged an item from `source` to `destination`; the data must follow.
  virtual void moveItemAt(CollectionView&,
                          const IndexPath& /*source*/,
                          const IndexPath& /*destination*/) {}
};

}  // namespace kit
