/*
 * Shows a scrolling collection whose element frames come from a layout object and whose cells and
 * supplementary views come from a data source. Only the elements meeting the bounds are kept on
 * screen. Counts are cached in counts_, and the layout's preparation is cached behind
 * layoutValid_. Setters and data changes clear those flags and request layout, and tile rebuilds
 * everything lazily. Views go through reuse pools filled from registered factories. Item and
 * section changes are recorded, then applied at once or when the outermost batch ends, and mapped
 * onto visible cells and the selection.
 */
#include "platform/ui/CollectionView.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/MainQueue.hpp"

namespace kit {

void CollectionViewLayout::invalidateLayout() {
  // The layout holds only a raw back pointer. It is cleared on replacement or destruction, so an
  // invalidation after detaching does nothing.
  if (collectionView_) {
    collectionView_->layoutValid_ = false;
    collectionView_->setNeedsLayout();
  }
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  if (layout_)
    layout_->collectionView_ = this;
  setBackgroundColor(Color::white());
  // The closure finds the collection through the recognizer's view instead of capturing this.
  tap_ = std::make_shared<TapGestureRecognizer>([](GestureRecognizer& recognizer) {
    if (auto self = std::dynamic_pointer_cast<CollectionView>(recognizer.view()))
      self->tapped(recognizer);
  });
  // Touches still reach the cells while the tap is recognized.
  tap_->cancelsTouchesInView = false;
  addGestureRecognizer(tap_);
}

CollectionView::~CollectionView() {
  // The pointer is cleared only if it still names this view, because another collection may have
  // taken the layout since.
  if (layout_ && layout_->collectionView_ == this)
    layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool) {
  if (layout_ && layout_->collectionView_ == this)
    layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  if (layout_)
    layout_->collectionView_ = this;
  layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  countsValid_ = layoutValid_ = false;
  setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  layoutValid_ = false;
  setNeedsLayout();
}

// --- Cells ---

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
  // Registering the same identifier again replaces its factory.
  cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementaryView(const std::string& kind,
                                               const std::string& reuseIdentifier,
                                               SupplementaryFactory factory) {
  supplementaryFactories_[{kind, reuseIdentifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(
    const std::string& reuseIdentifier,
    const IndexPath& path) {
  // The pool is tried first. A factory runs only when the pool has nothing, and an unregistered
  // identifier throws.
  auto cell = cellPool_.take(reuseIdentifier);
  if (!cell) {
    const auto factory = cellFactories_.find(reuseIdentifier);
    if (factory == cellFactories_.end())
      throw std::logic_error("no cell is registered under the reuse identifier \"" +
                             reuseIdentifier + "\"");
    cell = factory->second();
    // A factory that returns null falls back to a plain cell. cellsCreated_ counts every newly
    // made cell.
    if (!cell)
      cell = std::make_shared<CollectionViewCell>(reuseIdentifier);
    ++cellsCreated_;
    // A cell made without an identifier takes the requested one, so recycle can pool it later.
    if (cell->reuseIdentifier_.empty())
      cell->reuseIdentifier_ = reuseIdentifier;
  }
  // The layout was prepared for this pass; asking the view would start another.
  if (layout_) {
    if (const auto attributes = layout_->layoutAttributesForItem(path)) {
      // The cell gets its final frame and layout before the data source configures it.
      cell->setFrame(attributes->frame);
      cell->layoutIfNeeded();
    }
  }
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind,
    const std::string& reuseIdentifier,
    const IndexPath&) {
  // Unlike cells, an unregistered supplementary kind still gets a plain reusable view instead of
  // an error.
  if (auto view = supplementaryPool_.take({kind, reuseIdentifier}))
    return view;
  std::shared_ptr<CollectionReusableView> view;
  if (const auto factory = supplementaryFactories_.find({kind, reuseIdentifier});
      factory != supplementaryFactories_.end()) {
    view = factory->second();
  }
  if (!view)
    view = std::make_shared<CollectionReusableView>(reuseIdentifier);
  if (view->reuseIdentifier_.empty())
    view->reuseIdentifier_ = reuseIdentifier;
  return view;
}

// --- Model and layout ---

void CollectionView::buildCounts() {
  // Negative counts are clamped to zero. With no data source, the collection has zero sections.
  counts_.clear();
  if (const auto source = dataSource_.lock()) {
    const int sections = std::max(0, source->numberOfSections(*this));
    for (int s = 0; s < sections; ++s)
      counts_.push_back(std::max(0, source->numberOfItemsInSection(*this, s)));
  }
  countsValid_ = true;
}

int CollectionView::numberOfSections() {
  if (!countsValid_)
    buildCounts();
  return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  if (!countsValid_)
    buildCounts();
  // An out-of-range section reports zero items, which also makes selection reject it.
  if (section < 0 || section >= static_cast<int>(counts_.size()))
    return 0;
  return counts_[static_cast<std::size_t>(section)];
}

void CollectionView::ensureLayout() {
  if (!countsValid_)
    buildCounts();
  // The method returns early only when the layout is both valid and present. Otherwise it records
  // the size laid out at, so layoutSubviews can compare it later, then prepares the layout and
  // sets the content size.
  if (layoutValid_ && layout_)
    return;
  layoutValid_ = true;
  laidOutSize_ = bounds().size;
  if (!layout_)
    return;
  layout_->prepare();
  setContentSize(layout_->collectionViewContentSize());
}

// --- Tiling ---

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // The layout decides whether a size change, such as a new width, needs fresh preparation.
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(laidOutSize_, bounds().size))
    layoutValid_ = false;
  tile();
}

void CollectionView::tileIfNeeded() {
  // This forces pending layout, so every query below sees current cells.
  if (needsLayout() || !layoutValid_ || !countsValid_)
    layoutIfNeeded();
}

void CollectionView::recycle(const IndexPath& path,
                             const std::shared_ptr<CollectionViewCell>& cell) {
  // The delegate hears about the cell before it is removed. The highlight is cleared, and a cell
  // without an identifier is dropped instead of pooled.
  if (auto delegate = delegate_.lock())
    delegate->didEndDisplayingCell(*this, *cell, path);
  cell->removeFromSuperview();
  cell->setHighlighted(false);
  if (!cell->reuseIdentifier().empty())
    cellPool_.put(cell->reuseIdentifier(), cell);
}

void CollectionView::recycleSupplementary(const SupplementaryKey& key,
                                          const std::shared_ptr<CollectionReusableView>& view) {
  if (auto delegate = delegate_.lock())
    delegate->didEndDisplayingSupplementaryView(*this, *view, key.first, key.second);
  view->removeFromSuperview();
  if (!view->reuseIdentifier().empty())
    supplementaryPool_.put({key.first, view->reuseIdentifier()}, view);
}

void CollectionView::tile() {
  // A tile started from inside a callback only flags retile_, and the running loop then repeats
  // its pass.
  if (tiling_) {
    retile_ = true;
    return;
  }
  // The collection stays alive even if a callback releases its last owner.
  const auto keepAlive = sharedAs<CollectionView>();
  tiling_ = true;
  // There are at most four passes. For example, a data source that reloads inside cellForItemAt
  // sets retile_ in pass one and is served by pass two. If it still asks after four passes, tiling
  // stops anyway.
  for (int pass = 0; pass < 4; ++pass) {
    retile_ = false;
    ensureLayout();
    if (!layout_)
      break;
    const auto source = dataSource_.lock();
    const auto delegate = delegate_.lock();
    const auto elements = layout_->layoutAttributesForElements(bounds());
    // These pointers point into elements and are valid only for this pass.
    std::map<IndexPath, const CollectionViewLayoutAttributes*> cells;
    std::map<SupplementaryKey, const CollectionViewLayoutAttributes*> supplementaries;
    for (const auto& attributes : elements) {
      if (attributes.isCell())
        cells[attributes.indexPath] = &attributes;
      else
        supplementaries[{attributes.representedElementKind, attributes.indexPath}] = &attributes;
    }
    // The moving item stays while the finger holds it, wherever it is.
    if (movingFrom_ && visible_.contains(*movingFrom_) && !cells.contains(*movingFrom_))
      cells[*movingFrom_] = nullptr;

    visible_.dropUnless([&](const IndexPath& path) { return cells.contains(path); },
                        [&](const IndexPath& path, const auto& cell) { recycle(path, cell); });
    // Views are collected first, because recycling erases entries from supplementaries_.
    std::vector<std::pair<SupplementaryKey, std::shared_ptr<CollectionReusableView>>> gone;
    for (const auto& entry : supplementaries_) {
      if (!supplementaries.contains(entry.first))
        gone.push_back(entry);
    }
    for (const auto& [key, view] : gone) {
      supplementaries_.erase(key);
      recycleSupplementary(key, view);
    }

    for (const auto& [path, attributes] : cells) {
      auto found = visible_.find(path);
      if (found != visible_.end()) {
        // Kept cells move to their new frames, except the held one, which follows the finger.
        if (attributes && path != movingFrom_)
          found->second->setFrame(attributes->frame);
        continue;
      }
      std::shared_ptr<CollectionViewCell> cell;
      if (source)
        cell = source->cellForItemAt(*this, path);
      if (!cell)
        cell = std::make_shared<CollectionViewCell>();
      // If asking for the cell started a retile, the cell is discarded and the pass restarts.
      if (retile_) {
        cell->removeFromSuperview();
        break;
      }
      visible_[path] = cell;
      cell->setFrame(attributes->frame);
      cell->setHidden(attributes->hidden);
      // Selection is stored by path, so an offscreen item picks up its state here.
      cell->setSelected(selected_.contains(path));
      insertSubview(cell, 0);
      if (delegate)
        delegate->willDisplayCell(*this, *cell, path);
      if (retile_)
        break;
    }
    if (!retile_) {
      for (const auto& [key, attributes] : supplementaries) {
        auto found = supplementaries_.find(key);
        if (found != supplementaries_.end()) {
          found->second->setFrame(attributes->frame);
          continue;
        }
        std::shared_ptr<CollectionReusableView> view;
        if (source)
          view = source->viewForSupplementaryElementOfKind(*this, key.first, key.second);
        // A null view is not stored, so it is requested again on the next tile.
        if (!view || retile_)
          continue;
        supplementaries_[key] = view;
        view->setFrame(attributes->frame);
        insertSubview(view, 0);
        if (delegate)
          delegate->willDisplaySupplementaryView(*this, *view, key.first, key.second);
      }
    }
    if (movingFrom_) {
      // The held cell stays above the cells inserted during this pass.
      if (auto moving = visible_.find(*movingFrom_); moving != visible_.end())
        bringSubviewToFront(*moving->second);
    }
    if (!retile_)
      break;
  }
  tiling_ = false;
}

void CollectionView::dropAllVisible() {
  // takeAll empties visible_ before any delegate callback runs.
  for (const auto& [path, cell] : visible_.takeAll())
    recycle(path, cell);
  // Clearing after the move leaves the map certainly empty.
  auto views = std::move(supplementaries_);
  supplementaries_.clear();
  for (const auto& [key, view] : views)
    recycleSupplementary(key, view);
}

// --- Geometry and visible items ---

std::optional<IndexPath> CollectionView::indexPathForItem(Point point) {
  tileIfNeeded();
  if (!layout_)
    return std::nullopt;
  // The query uses a 1×1 rect at the point. The first non-hidden cell that contains the point
  // wins.
  for (const auto& attributes : layout_->layoutAttributesForElements(Rect(point, Size{1, 1}))) {
    if (attributes.isCell() && !attributes.hidden && attributes.frame.contains(point))
      return attributes.indexPath;
  }
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
  tileIfNeeded();
  return visible_.pathOf(cell);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(
    const IndexPath& path) {
  tileIfNeeded();
  return layout_ ? layout_->layoutAttributesForItem(path) : std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& path) {
  tileIfNeeded();
  return visible_.cellAt(path);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  tileIfNeeded();
  return visible_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  tileIfNeeded();
  return visible_.paths();
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          const IndexPath& path) {
  tileIfNeeded();
  const auto found = supplementaries_.find({kind, path});
  return found == supplementaries_.end() ? nullptr : found->second;
}

// --- Data changes ---

void CollectionView::reloadData() {
  // Everything visible, selected, pending or held is dropped, and the counts are rebuilt from the
  // source. If tiling is running, the loop is told to retile.
  const auto keepAlive = sharedAs<CollectionView>();
  dropAllVisible();
  selected_.clear();
  pending_ = {};
  movingFrom_.reset();
  movingTo_.reset();
  buildCounts();
  layoutValid_ = false;
  setNeedsLayout();
  if (tiling_)
    retile_ = true;
}

void CollectionView::record(const std::function<void(IndexPathUpdates&)>& change) {
  // Changes collect in pending_, and they are applied only outside a batch.
  change(pending_);
  if (batchDepth_ > 0)
    return;
  // pending_ is emptied before apply, so changes recorded during callbacks start a new set.
  const IndexPathUpdates updates = std::move(pending_);
  pending_ = {};
  apply(updates);
}

void CollectionView::insertItems(const std::vector<IndexPath>& paths) {
  record([&](IndexPathUpdates& u) { u.inserted.insert(paths.begin(), paths.end()); });
}

void CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
  record([&](IndexPathUpdates& u) { u.deleted.insert(paths.begin(), paths.end()); });
}

void CollectionView::reloadItems(const std::vector<IndexPath>& paths) {
  record([&](IndexPathUpdates& u) { u.reloaded.insert(paths.begin(), paths.end()); });
}

void CollectionView::moveItem(const IndexPath& from, const IndexPath& to) {
  record([&](IndexPathUpdates& u) { u.moved.emplace_back(from, to); });
}

void CollectionView::insertSections(const std::vector<int>& sections) {
  record([&](IndexPathUpdates& u) { u.insertedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::deleteSections(const std::vector<int>& sections) {
  record([&](IndexPathUpdates& u) { u.deletedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::reloadSections(const std::vector<int>& sections) {
  record([&](IndexPathUpdates& u) { u.reloadedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool)> completion) {
  // Batches can nest, and only the outermost one applies. For example, at depth 2 the inner end
  // drops to 1 and applies nothing.
  ++batchDepth_;
  if (updates)
    updates();
  if (--batchDepth_ == 0 && !pending_.empty()) {
    const IndexPathUpdates batch = std::move(pending_);
    pending_ = {};
    apply(batch);
  }
  if (completion) {
    // The completion runs with true after the animation duration on the main queue, whether or not
    // anything changed.
    MainQueue::main().asyncAfter(kUpdateAnimationDuration,
                                 [completion = std::move(completion)] { completion(true); });
  }
}

void CollectionView::apply(const IndexPathUpdates& updates) {
  const auto keepAlive = sharedAs<CollectionView>();
  if (!countsValid_)
    buildCounts();
  // Old counts come from the cache, built first if stale, and new ones from the source. map turns
  // the announced changes into an old-to-new path mapping.
  const std::vector<int> oldCounts = counts_;
  buildCounts();
  const auto moves = updates.map(oldCounts, counts_);
  if (!moves) {
    // The data source does not match the changes announced: start again from its answers.
    reloadData();
    return;
  }
  // Visible cells follow the mapping, and the callback recycles the cells it drops.
  visible_.follow(*moves, [&](const IndexPath& path, const auto& cell) { recycle(path, cell); });
  std::set<IndexPath> selection;
  // A selected path with no new place is deselected silently.
  for (const IndexPath& path : selected_) {
    if (const auto moved = moves->find(path); moved != moves->end())
      selection.insert(moved->second);
  }
  selected_ = std::move(selection);
  // All supplementary views are recycled, and tile requests them fresh at their new places.
  auto views = std::move(supplementaries_);
  supplementaries_.clear();
  for (const auto& [key, view] : views)
    recycleSupplementary(key, view);
  layoutValid_ = false;
  setNeedsLayout();
  if (tiling_)
    retile_ = true;
}

// --- Scrolling ---

void CollectionView::scrollToItem(const IndexPath& path, ScrollPosition position, bool animated) {
  tileIfNeeded();
  const auto attributes = layout_ ? layout_->layoutAttributesForItem(path) : std::nullopt;
  if (!attributes)
    return;
  const Rect item = attributes->frame;
  const Rect visible = bounds();
  // Only one axis is moved; the other keeps the current offset. For example, with an item from y
  // 500 to 600 and a visible height of 400, centeredVertically gives y = 550 - 200 = 350 before
  // clamping.
  Point offset = visible.origin;
  switch (position) {
    case ScrollPosition::top:
      offset.y = item.minY();
      break;
    case ScrollPosition::centeredVertically:
      offset.y = item.midY() - visible.height() / 2;
      break;
    case ScrollPosition::bottom:
      offset.y = item.maxY() - visible.height();
      break;
    case ScrollPosition::left:
      offset.x = item.minX();
      break;
    case ScrollPosition::centeredHorizontally:
      offset.x = item.midX() - visible.width() / 2;
      break;
    case ScrollPosition::right:
      offset.x = item.maxX() - visible.width();
      break;
    case ScrollPosition::none:
      // The none position leaves the choice of offset to scrollRectToVisible, without the clamp
      // below.
      scrollRectToVisible(item, animated);
      return;
  }
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  setContentOffset(offset, animated);
}

// --- Selection ---

void CollectionView::setCellSelected(const IndexPath& path, bool selected) {
  // selected_ also holds offscreen items. Only a visible cell is updated directly.
  if (selected)
    selected_.insert(path);
  else
    selected_.erase(path);
  if (const auto found = visible_.find(path); found != visible_.end())
    found->second->setSelected(selected);
}

void CollectionView::selectItem(std::optional<IndexPath> path,
                                bool animated,
                                ScrollPosition position) {
  if (!path) {
    // The set is copied because setCellSelected erases from selected_ during the loop.
    const auto all = selected_;
    for (const IndexPath& p : all)
      setCellSelected(p, false);
    return;
  }
  if (path->row < 0 || path->row >= numberOfItemsInSection(path->section))
    return;
  // Selecting from code clears the other items without any delegate calls.
  if (!allowsMultipleSelection) {
    const auto all = selected_;
    for (const IndexPath& p : all) {
      if (p != *path)
        setCellSelected(p, false);
    }
  }
  setCellSelected(*path, true);
  if (position != ScrollPosition::none)
    scrollToItem(*path, position, animated);
}

void CollectionView::deselectItem(const IndexPath& path, bool) {
  setCellSelected(path, false);
}

void CollectionView::selectItemFromUser(const IndexPath& path) {
  // Selecting from the user checks highlight first. A selected item in multiple mode toggles off
  // if allowed. Otherwise the item is selected if allowed, and in single mode the previous items
  // are deselected with notifications. Tapping the selected item again in single mode repeats
  // didSelectItemAt.
  if (!allowsSelection || path.row < 0 || path.row >= numberOfItemsInSection(path.section))
    return;
  const auto keepAlive = sharedAs<CollectionView>();
  const auto delegate = delegate_.lock();
  if (delegate && !delegate->shouldHighlightItemAt(*this, path))
    return;
  if (selected_.contains(path) && allowsMultipleSelection) {
    if (delegate && !delegate->shouldDeselectItemAt(*this, path))
      return;
    setCellSelected(path, false);
    if (delegate)
      delegate->didDeselectItemAt(*this, path);
    return;
  }
  if (delegate && !delegate->shouldSelectItemAt(*this, path))
    return;
  if (!allowsMultipleSelection) {
    const auto previous = selected_;
    for (const IndexPath& p : previous) {
      if (p == path)
        continue;
      setCellSelected(p, false);
      if (delegate)
        delegate->didDeselectItemAt(*this, p);
    }
  }
  setCellSelected(path, true);
  if (delegate)
    delegate->didSelectItemAt(*this, path);
}

void CollectionView::tapped(GestureRecognizer& recognizer) {
  // Taps are ignored while an item is being moved.
  if (recognizer.state() != GestureRecognizer::recognized || movingFrom_)
    return;
  if (const auto path = indexPathForItem(recognizer.location(this)))
    selectItemFromUser(*path);
}

// --- Interactive movement ---

bool CollectionView::beginInteractiveMovementForItem(const IndexPath& path) {
  const auto source = dataSource_.lock();
  // Only one move runs at a time. The item must be visible, and the source must allow it.
  if (movingFrom_ || !source || !cellForItem(path) || !source->canMoveItemAt(*this, path))
    return false;
  movingFrom_ = path;
  movingTo_ = path;
  // cellForItem has just confirmed that the cell is in visible_.
  bringSubviewToFront(*visible_.at(path));
  return true;
}

void CollectionView::updateInteractiveMovementTargetPosition(Point position) {
  if (!movingFrom_)
    return;
  if (const auto found = visible_.find(*movingFrom_); found != visible_.end())
    found->second->setCenter(position);
  // The item under the finger, other than the one it holds, becomes the destination.
  if (layout_) {
    for (const auto& attributes :
         layout_->layoutAttributesForElements(Rect(position, Size{1, 1}))) {
      if (attributes.isCell() && attributes.frame.contains(position)) {
        movingTo_ = attributes.indexPath;
        break;
      }
    }
  }
}

void CollectionView::endInteractiveMovement() {
  if (!movingFrom_)
    return;
  const IndexPath from = *movingFrom_;
  const IndexPath to = movingTo_.value_or(from);
  // Clearing the held path before apply stops tile from keeping the cell under the finger.
  movingFrom_.reset();
  movingTo_.reset();
  // The source moves its data first, then a single move is applied. For example, moving (0,1) to
  // (0,4) puts items 2, 3 and 4 at 1, 2 and 3.
  if (from != to) {
    if (const auto source = dataSource_.lock())
      source->moveItemAt(*this, from, to);
    // The items between the two places shift by one, as the data did.
    IndexPathUpdates updates;
    updates.moved.emplace_back(from, to);
    apply(updates);
  } else {
    // Dropping the cell on its own place only relays the layout, so the cell snaps back.
    layoutValid_ = false;
    setNeedsLayout();
  }
  layoutIfNeeded();
}

void CollectionView::cancelInteractiveMovement() {
  if (!movingFrom_)
    return;
  movingFrom_.reset();
  movingTo_.reset();
  // Cancelling leaves the data alone. Relaying the layout returns the held cell to its layout
  // frame.
  layoutValid_ = false;
  setNeedsLayout();
  layoutIfNeeded();
}

}  // namespace kit
