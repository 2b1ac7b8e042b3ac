#pragma once
// What a collection asks and tells its delegate: selection by the user, and items and
// supplementary views coming into and leaving view. It also hears the scrolling. Every method
// has a default.

#include <string>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"

namespace kit {

class CollectionView;
class CollectionViewCell;
class CollectionReusableView;

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldHighlightItemAt(CollectionView&, const IndexPath&) { return true; }
  virtual bool shouldSelectItemAt(CollectionView&, const IndexPath&) { return true; }
  virtual void didSelectItemAt(CollectionView&, const IndexPath&) {}
  virtual bool shouldDeselectItemAt(CollectionView&, const IndexPath&) { return true; }
  virtual void didDeselectItemAt(CollectionView&, const IndexPath&) {}

  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void willDisplaySupplementaryView(CollectionView&,
                                            CollectionReusableView&,
                                            const std::string& /*kind*/,
                                            const IndexPath&) {}
  virtual void didEndDisplayingSupplementaryView(CollectionView&,
                                                 CollectionReusableView&,
                                                 const std::string& /*kind*/,
                                                 const IndexPath&) {}
};

}  // namespace kit
