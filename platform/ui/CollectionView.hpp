#pragma once
// A scrolling grid of items in sections, placed by a layout (the flow layout, or another such as
// a waterfall): a scroll view that asks its data source for the cell of an item only while the
// item is in view and recycles the cells of items that scroll out (by reuse identifier). The
// delegate hears items come into and leave view, taps that select them, and the scrolling.
// Inserting, deleting, reloading and moving items keep the cells of the items that stay; the
// data source must already hold the change. Animated changes report their end on the main
// queue's clock. Items can be dragged to new places (interactive movement).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/CollectionReusableView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegate.hpp"
#include "platform/ui/CollectionViewLayout.hpp"
#include "platform/ui/IndexPathUpdates.hpp"
#include "platform/ui/ReusePool.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/VisibleCells.hpp"

namespace kit {

class CollectionView : public ScrollView {
 public:
  static constexpr const char* elementKindSectionHeader = "CollectionElementKindSectionHeader";
  static constexpr const char* elementKindSectionFooter = "CollectionElementKindSectionFooter";
  // How long an animated change of items takes before its completion runs.
  static constexpr double kUpdateAnimationDuration = 0.3;

  enum class ScrollPosition {
    none,
    top,
    centeredVertically,
    bottom,
    left,
    centeredHorizontally,
    right,
  };

  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated);
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }

  // --- Cells and supplementary views ---
  // Makes cells of `Cell` for the identifier (Cell takes (identifier) or nothing).
  template <class Cell>
  void registerCell(const std::string& reuseIdentifier) {
    registerCell(reuseIdentifier, [reuseIdentifier]() -> std::shared_ptr<CollectionViewCell> {
      if constexpr (std::is_constructible_v<Cell, std::string>)
        return std::make_shared<Cell>(reuseIdentifier);
      else
        return std::make_shared<Cell>();
    });
  }
  void registerCell(const std::string& reuseIdentifier, CellFactory factory);
  template <class Supplementary>
  void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier) {
    registerSupplementaryView(kind, reuseIdentifier,
                              [reuseIdentifier]() -> std::shared_ptr<CollectionReusableView> {
                                if constexpr (std::is_constructible_v<Supplementary, std::string>)
                                  return std::make_shared<Supplementary>(reuseIdentifier);
                                else
                                  return std::make_shared<Supplementary>();
                              });
  }
  void registerSupplementaryView(const std::string& kind,
                                 const std::string& reuseIdentifier,
                                 SupplementaryFactory factory);
  // A recycled cell for the identifier, else a new one of the registered kind, sized and placed
  // for the item at `path`. Asking for an identifier that nothing was registered under is a
  // programming error: it throws std::logic_error naming the identifier.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                          const IndexPath& path);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(
      const std::string& kind,
      const std::string& reuseIdentifier,
      const IndexPath& path);

  // --- Data ---
  // Asks the data source again for everything; visible cells are recycled and the selection is
  // cleared.
  void reloadData();
  int numberOfSections();
  int numberOfItemsInSection(int section);
  void insertItems(const std::vector<IndexPath>& paths);
  void deleteItems(const std::vector<IndexPath>& paths);
  void reloadItems(const std::vector<IndexPath>& paths);
  void moveItem(const IndexPath& from, const IndexPath& to);
  void insertSections(const std::vector<int>& sections);
  void deleteSections(const std::vector<int>& sections);
  void reloadSections(const std::vector<int>& sections);
  // The changes made in `updates` apply together (deletions name items as they were,
  // insertions as they will be); the completion runs when the animation ends. Changes that do
  // not add up with the data source reload everything.
  void performBatchUpdates(const std::function<void()>& updates,
                           std::function<void(bool)> completion = {});

  // --- Geometry (content coordinates) ---
  std::optional<IndexPath> indexPathForItem(Point point);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
  std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& path);

  // --- Visible items ---
  // The cell of an item in view; none for an item out of view.
  std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& path);
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind,
                                                            const IndexPath& path);

  // --- Scrolling ---
  void scrollToItem(const IndexPath& path, ScrollPosition position, bool animated);

  // --- Selection ---
  bool allowsSelection = true;
  bool allowsMultipleSelection = false;
  std::vector<IndexPath> indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
  }
  // From code: no delegate calls.
  void selectItem(std::optional<IndexPath> path, bool animated, ScrollPosition position);
  void deselectItem(const IndexPath& path, bool animated);
  // What a tap on an item does: asks and tells the delegate.
  void selectItemFromUser(const IndexPath& path);

  // --- Dragging items to new places ---
  // Starts moving the item when the data source allows it.
  bool beginInteractiveMovementForItem(const IndexPath& path);
  // The dragged item follows the finger; the item under it becomes the destination.
  void updateInteractiveMovementTargetPosition(Point position);
  // Tells the data source to move the item and shows it in its new place.
  void endInteractiveMovement();
  void cancelInteractiveMovement();

  // How many cells the collection has made (not taken from the pool) since it was created.
  int cellsCreated() const { return cellsCreated_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "CollectionView"; }

 protected:
  std::shared_ptr<ScrollViewDelegate> scrollViewDelegate() const override {
    return delegate_.lock();
  }

 private:
  friend class CollectionViewLayout;  // invalidates the layout
  using SupplementaryKey = std::pair<std::string, IndexPath>;

  void tapped(GestureRecognizer& recognizer);
  void buildCounts();
  void ensureLayout();
  void tile();
  void recycle(const IndexPath& path, const std::shared_ptr<CollectionViewCell>& cell);
  void recycleSupplementary(const SupplementaryKey& key,
                            const std::shared_ptr<CollectionReusableView>& view);
  void dropAllVisible();
  void tileIfNeeded();
  void apply(const IndexPathUpdates& updates);
  void setCellSelected(const IndexPath& path, bool selected);
  void record(const std::function<void(IndexPathUpdates&)>& change);

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::unordered_map<std::string, CellFactory> cellFactories_;
  std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
  ReusePool<std::string, CollectionViewCell> cellPool_;
  ReusePool<std::pair<std::string, std::string>, CollectionReusableView> supplementaryPool_;
  std::vector<int> counts_;
  bool countsValid_ = false;
  bool layoutValid_ = false;
  Size laidOutSize_;
  VisibleCells<CollectionViewCell> visible_;
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> supplementaries_;
  std::set<IndexPath> selected_;
  int batchDepth_ = 0;
  IndexPathUpdates pending_;
  bool tiling_ = false;
  bool retile_ = false;
  int cellsCreated_ = 0;
  std::optional<IndexPath> movingFrom_;
  std::optional<IndexPath> movingTo_;
  std::shared_ptr<TapGestureRecognizer> tap_;
};

}  // namespace kit
