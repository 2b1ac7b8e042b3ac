/*
 * Lays out sections of a header, rows and a footer from a weakly held data source and delegate,
 * and creates views only for what lies in the visible bounds. sections_ records each section's
 * top, header and footer heights and its running row tops. ensureModel rebuilds it whenever
 * modelValid_ is false, and every geometry query reads it. Layout runs tile, which repeats
 * tilePass while self-sizing rows change height or callbacks change the table. Views leaving view
 * return to reuse pools keyed by reuse identifier. Announced row changes collect in pending_ until
 * the outermost endUpdates, then splice or rebuild the model while visible cells and selection
 * follow their rows.
 */
#include "platform/ui/TableView.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/MainQueue.hpp"

namespace kit {

namespace {

// Height given to an automatic header or footer that has a title.
constexpr double kTitledHeaderHeight = 28;
// Rows whose measured height changes the layout are placed again, at most this often per pass.
constexpr int kMaxTilePasses = 4;

}  // namespace

TableView::TableView(const Rect& frame, Style style) : ScrollView(frame), style_(style) {
  alwaysBounceVertical = true;
  setBackgroundColor(style == Style::plain ? Color::white() : Color::white(0.95));
  // The callback finds the table through the recognizer's view, so the recognizer holds no pointer
  // to the table.
  tap_ = std::make_shared<TapGestureRecognizer>([](GestureRecognizer& recognizer) {
    if (auto self = std::dynamic_pointer_cast<TableView>(recognizer.view()))
      self->tapped(recognizer);
  });
  // Touches still reach the cells and their controls while taps are watched.
  tap_->cancelsTouchesInView = false;
  addGestureRecognizer(tap_);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  // The model is rebuilt from the new source on the next query or layout.
  dataSource_ = std::move(dataSource);
  modelValid_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  modelValid_ = false;
  setNeedsLayout();
}

// --- Cells ---

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
  // Registering again under the same identifier replaces the factory.
  cellFactories_[reuseIdentifier] = std::move(factory);
}

void TableView::registerHeaderFooterView(const std::string& reuseIdentifier,
                                         HeaderFooterFactory factory) {
  headerFactories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
  // The pool comes first. Only a cell made by a factory counts toward cellsCreated_.
  if (auto cell = cellPool_.take(reuseIdentifier))
    return cell;
  const auto factory = cellFactories_.find(reuseIdentifier);
  if (factory == cellFactories_.end())
    return nullptr;
  auto cell = factory->second();
  if (!cell)
    return nullptr;
  ++cellsCreated_;
  // The identifier is stamped so that recycle can return the cell to the pool later. recycle drops
  // cells with an empty identifier.
  if (cell->reuseIdentifier_.empty())
    cell->reuseIdentifier_ = reuseIdentifier;
  return cell;
}

// Unlike the plain form, this never returns null: with no pool entry and no usable factory it
// throws. The cell takes the row's frame and lays out, so its content is sized for that row.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                              const IndexPath& indexPath) {
  auto cell = dequeueReusableCell(reuseIdentifier);
  if (!cell)
    throw std::logic_error("no cell is registered under the reuse identifier \"" + reuseIdentifier +
                           "\"");
  cell->setFrame(rectForRow(indexPath));
  cell->layoutIfNeeded();
  return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& reuseIdentifier) {
  if (auto view = headerPool_.take(reuseIdentifier))
    return view;
  const auto factory = headerFactories_.find(reuseIdentifier);
  if (factory == headerFactories_.end())
    return nullptr;
  auto view = factory->second();
  if (view && view->reuseIdentifier_.empty())
    view->reuseIdentifier_ = reuseIdentifier;
  return view;
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  // The old view is removed only if it is still a subview of this table.
  if (tableHeader_ && tableHeader_->superview().get() == this)
    tableHeader_->removeFromSuperview();
  tableHeader_ = std::move(view);
  if (tableHeader_)
    addSubview(tableHeader_);
  // The header's height moves every section down, so the model is built again.
  modelValid_ = false;
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooter_ && tableFooter_->superview().get() == this)
    tableFooter_->removeFromSuperview();
  tableFooter_ = std::move(view);
  if (tableFooter_)
    addSubview(tableFooter_);
  modelValid_ = false;
  setNeedsLayout();
}

// --- Model ---

TableView::Section TableView::buildSection(int index,
                                           const std::shared_ptr<TableViewDataSource>& source,
                                           const std::shared_ptr<TableViewDelegate>& delegate) {
  Section section;
  // A negative row count from the source counts as zero.
  section.rows = std::max(0, source->numberOfRowsInSection(*this, index));
  // Takes the delegate's height, else the table-wide fallback. A negative result means automatic:
  // a title gives 28, and a view is sized only when the delegate gave a height. For example, a
  // delegate height of -1, no title and a view whose sizeThatFits reports 40 give 40. An untitled
  // section with no delegate answer gets 0.
  const auto headerOrFooter = [&](std::optional<double> asked, double fallback, bool header) {
    double height = asked.value_or(fallback);
    if (height >= 0)
      return height;
    // Automatic: a titled section gets a plain header; a view sizes itself.
    const auto title = header ? source->titleForHeaderInSection(*this, index)
                              : source->titleForFooterInSection(*this, index);
    if (title)
      return kTitledHeaderHeight;
    if (delegate && asked) {
      const auto view = header ? delegate->viewForHeaderInSection(*this, index)
                               : delegate->viewForFooterInSection(*this, index);
      if (view)
        return view->sizeThatFits({bounds().width(), 0}).height;
    }
    return 0.0;
  };
  section.headerHeight =
      headerOrFooter(delegate ? delegate->heightForHeaderInSection(*this, index) : std::nullopt,
                     sectionHeaderHeight, true);
  section.footerHeight =
      headerOrFooter(delegate ? delegate->heightForFooterInSection(*this, index) : std::nullopt,
                     sectionFooterHeight, false);
  // rowTops holds rows + 1 entries: each row's top within the section, then the total height of
  // the rows.
  section.rowTops.resize(static_cast<std::size_t>(section.rows) + 1, 0.0);
  section.measured.assign(static_cast<std::size_t>(section.rows), true);
  // Self-sizing rows use this until they are measured in view.
  const double estimate =
      estimatedRowHeight > 0 ? estimatedRowHeight : TableViewCell::kDefaultHeight;
  double y = 0;
  for (int row = 0; row < section.rows; ++row) {
    double height = rowHeight;
    if (delegate) {
      if (auto asked = delegate->heightForRowAt(*this, IndexPath{index, row}))
        height = *asked;
    }
    // A negative height marks a self-sizing row. With rowHeight 44 and row 1 self-sizing at an
    // estimate of 60, three rows give tops 0, 44, 104 and 148.
    if (height < 0) {
      section.automaticRows = true;
      section.measured[static_cast<std::size_t>(row)] = false;
      height = estimate;
    }
    section.rowTops[static_cast<std::size_t>(row)] = y;
    y += height;
  }
  section.rowTops.back() = y;
  return section;
}

void TableView::buildModel() {
  sections_.clear();
  const auto source = dataSource_.lock();
  if (source) {
    const auto delegate = delegate_.lock();
    // Without a source, no sections are built, and the content is only the table header and
    // footer.
    const int count = std::max(0, source->numberOfSections(*this));
    sections_.reserve(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s)
      sections_.push_back(buildSection(s, source, delegate));
  }
  positionSections(0);
  modelValid_ = true;
  updateContentSize();
}

void TableView::ensureModel() {
  if (!modelValid_)
    buildModel();
}

// Recomputes tops from index from onward, starting below the previous section or below the table
// header. Sections before from keep their tops.
void TableView::positionSections(std::size_t from) {
  double y = from == 0 ? (tableHeader_ ? tableHeader_->bounds().height() : 0.0)
                       : sections_[from - 1].top + sections_[from - 1].height();
  for (std::size_t i = from; i < sections_.size(); ++i) {
    sections_[i].top = y;
    y += sections_[i].height();
  }
}

double TableView::contentHeight() const {
  // With no sections, the content is just the table header plus the footer.
  double height = tableHeader_ ? tableHeader_->bounds().height() : 0.0;
  if (!sections_.empty())
    height = sections_.back().top + sections_.back().height();
  if (tableFooter_)
    height += tableFooter_->bounds().height();
  return height;
}

void TableView::updateContentSize() {
  setContentSize({bounds().width(), contentHeight()});
}

bool TableView::validPath(const IndexPath& path) const {
  return path.section >= 0 && path.section < static_cast<int>(sections_.size()) && path.row >= 0 &&
         path.row < sections_[static_cast<std::size_t>(path.section)].rows;
}

// Marks the row measured even when its height is unchanged, so it is not measured again. A row
// estimated at 44 and measured at 80 gives a delta of 36, added to every later top in the section
// and to every later section. The result is true only when the height changed.
bool TableView::setMeasuredHeight(const IndexPath& path, double height) {
  Section& section = sections_[static_cast<std::size_t>(path.section)];
  const auto row = static_cast<std::size_t>(path.row);
  section.measured[row] = true;
  const double delta = height - (section.rowTops[row + 1] - section.rowTops[row]);
  if (delta == 0)
    return false;
  for (std::size_t r = row + 1; r < section.rowTops.size(); ++r)
    section.rowTops[r] += delta;
  positionSections(static_cast<std::size_t>(path.section) + 1);
  updateContentSize();
  return true;
}

int TableView::numberOfSections() {
  ensureModel();
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size()))
    return 0;
  return sections_[static_cast<std::size_t>(section)].rows;
}

// --- Geometry ---

Rect TableView::rectForSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size()))
    return {};
  const Section& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top, bounds().width(), s.height());
}

Rect TableView::rectForRow(const IndexPath& path) {
  ensureModel();
  if (!validPath(path))
    return {};
  const Section& s = sections_[static_cast<std::size_t>(path.section)];
  const auto row = static_cast<std::size_t>(path.row);
  return Rect(0, s.top + s.headerHeight + s.rowTops[row], bounds().width(),
              s.rowTops[row + 1] - s.rowTops[row]);
}

Rect TableView::rectForHeaderInSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size()))
    return {};
  const Section& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) {
  ensureModel();
  if (section < 0 || section >= static_cast<int>(sections_.size()))
    return {};
  const Section& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top + s.headerHeight + s.rowTops.back(), bounds().width(), s.footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) {
  ensureModel();
  if (point.x < 0 || point.x >= bounds().width())
    return std::nullopt;
  // Sections are in top order, so the first one starting below y follows the section containing
  // it.
  const auto section = std::upper_bound(sections_.begin(), sections_.end(), point.y,
                                        [](double y, const Section& s) { return y < s.top; });
  if (section == sections_.begin())
    return std::nullopt;
  const Section& s = *(section - 1);
  const double y = point.y - s.top - s.headerHeight;
  // A point in a header, in a footer or beyond the last row gives no row.
  if (y < 0 || y >= s.rowTops.back())
    return std::nullopt;
  const auto after = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), y);
  // With tops 0, 44, 104 and 148 and y = 50, the first top above y is 104 at index 2, so the row
  // is 1.
  const int row = static_cast<int>(after - s.rowTops.begin()) - 1;
  return IndexPath{static_cast<int>(section - 1 - sections_.begin()), row};
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  // Lays out first, so the answer reflects the current bounds and data.
  tileIfNeeded();
  return visible_.pathOf(cell);
}

// --- Tiling ---

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  tile();
}

void TableView::tileIfNeeded() {
  // Forces a layout only while one is pending or the model is stale.
  if (needsLayout() || !modelValid_)
    layoutIfNeeded();
}

void TableView::tile() {
  // A nested call during a pass, from a delegate or data source callback, only flags another pass.
  if (tiling_) {
    retile_ = true;  // a callback changed the table; place everything again afterwards
    return;
  }
  // Keeps the table alive while callbacks run during the passes.
  const auto keepAlive = sharedAs<TableView>();
  tiling_ = true;
  // Stops early once a pass changes no heights and no callback changed the table. After
  // kMaxTilePasses passes, it stops regardless.
  for (int pass = 0; pass < kMaxTilePasses; ++pass) {
    retile_ = false;
    ensureModel();
    updateContentSize();
    const bool heightsChanged = tilePass();
    if (!heightsChanged && !retile_)
      break;
  }
  tiling_ = false;
}

void TableView::recycle(const IndexPath& path,
                        const std::shared_ptr<TableViewCell>& cell,
                        bool tell) {
  // tell is false for a cell that was made but never shown, so the delegate hears nothing about
  // it.
  if (tell) {
    if (auto delegate = delegate_.lock())
      delegate->didEndDisplayingCell(*this, *cell, path);
  }
  cell->removeFromSuperview();
  if (!cell->reuseIdentifier().empty())
    cellPool_.put(cell->reuseIdentifier(), cell);
}

// Each visible cell moves to the path follow gives its row, or is recycled when the row is gone.
// Selected paths move the same way. All header and footer views are recycled, since their sections
// may have new indices.
void TableView::followRowsThatStay(
    const std::function<std::optional<IndexPath>(const IndexPath&)>& follow) {
  visible_.follow(follow,
                  [&](const IndexPath& path, const auto& cell) { recycle(path, cell, true); });
  std::set<IndexPath> selection;
  for (const IndexPath& path : selected_) {
    if (const auto moved = follow(path))
      selection.insert(*moved);
  }
  selected_ = std::move(selection);
  // Headers and footers are asked for again.
  for (auto* shown : {&headers_, &footers_}) {
    auto views = std::move(*shown);
    shown->clear();
    for (const auto& [index, view] : views)
      recycleHeaderFooter(view);
  }
}

void TableView::recycleHeaderFooter(const std::shared_ptr<View>& view) {
  view->removeFromSuperview();
  if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
      reusable && !reusable->reuseIdentifier().empty()) {
    headerPool_.put(reusable->reuseIdentifier(), reusable);
  }
}

bool TableView::tilePass() {
  const Rect visible = bounds();
  const double width = visible.width();
  const auto source = dataSource_.lock();
  const auto delegate = delegate_.lock();

  // The rows in view, in order.
  std::vector<IndexPath> wanted;
  for (std::size_t si = 0; si < sections_.size(); ++si) {
    const Section& s = sections_[si];
    const double rowsTop = s.top + s.headerHeight;
    // Sections are in top order, so the first one starting below the view ends the search.
    if (s.top > visible.maxY())
      break;
    // A section whose rows all lie above the view, or that has no rows, adds no cells. Its header
    // and footer are placed later.
    if (rowsTop + s.rowTops.back() < visible.minY() || s.rows == 0)
      continue;
    // The first row whose bottom is below the top of the view.
    auto first = std::upper_bound(s.rowTops.begin() + 1, s.rowTops.end(), visible.minY() - rowsTop);
    // The search starts at the first row bottom. With tops 0, 44, 88 and 132 and the view's top 50
    // into the rows, the first bottom above 50 is 88 at index 2, so the first row is 1, spanning
    // 44 to 88.
    for (auto row = static_cast<std::size_t>(first - s.rowTops.begin()) - 1;
         row < static_cast<std::size_t>(s.rows); ++row) {
      const double top = rowsTop + s.rowTops[row];
      if (top >= visible.maxY())
        break;
      // wanted is filled section by section and row by row, and the binary_search below takes it
      // as sorted in that order.
      wanted.push_back(IndexPath{static_cast<int>(si), static_cast<int>(row)});
    }
  }

  // Rows that left the view give their cells back first, so that the new rows can reuse them.
  visible_.dropUnless(
      [&](const IndexPath& path) { return std::binary_search(wanted.begin(), wanted.end(), path); },
      [&](const IndexPath& path, const auto& cell) { recycle(path, cell, true); });

  bool heightsChanged = false;
  for (const IndexPath& path : wanted) {
    auto found = visible_.find(path);
    std::shared_ptr<TableViewCell> cell;
    const bool arriving = found == visible_.end();
    if (arriving) {
      if (source)
        cell = source->cellForRowAt(*this, path);
      // A missing cell is replaced by a plain cell, so every row in view has one.
      if (!cell)
        cell = std::make_shared<TableViewCell>();
      if (retile_) {
        // The data source changed the table while making the cell: start the pass again.
        recycle(path, cell, false);
        return true;
      }
      visible_[path] = cell;
      // Index 0 keeps cells beneath the header and footer views added later.
      insertSubview(cell, 0);
      // A row selected while off screen shows as selected when its cell arrives.
      cell->setSelected(selected_.contains(path), false);
    } else {
      cell = found->second;
    }
    const Section& s = sections_[static_cast<std::size_t>(path.section)];
    // A self-sizing row is measured once, when it is first in view. A changed height moves the
    // rows after it, so the pass reports a change and tile runs another pass.
    if (!s.measured[static_cast<std::size_t>(path.row)]) {
      const double height = cell->sizeThatFits({width, 0}).height;
      heightsChanged = setMeasuredHeight(path, height) || heightsChanged;
    }
    // The frame is read after measuring, so it already has the new height.
    cell->setFrame(rectForRow(path));
    // The delegate hears about a cell only when it first enters view, after its frame is set.
    if (arriving && delegate)
      delegate->willDisplayCell(*this, *cell, path);
    // A callback changed the table, so the rest of this pass would use old paths.
    if (retile_)
      return true;
  }
  // Headers and footers are placed only after a pass that went through all its rows.
  layoutHeaderFooterViews();
  return heightsChanged;
}

void TableView::layoutHeaderFooterViews() {
  const Rect visible = bounds();
  const double width = visible.width();
  if (tableHeader_)
    tableHeader_->setFrame(Rect(0, 0, width, tableHeader_->bounds().height()));
  if (tableFooter_) {
    // The table footer sits below the last section, or right under the table header when there are
    // none.
    const double top = sections_.empty() ? (tableHeader_ ? tableHeader_->bounds().height() : 0.0)
                                         : sections_.back().top + sections_.back().height();
    tableFooter_->setFrame(Rect(0, top, width, tableFooter_->bounds().height()));
  }
  const auto source = dataSource_.lock();
  const auto delegate = delegate_.lock();
  // Pinned headers stop just below the top content inset.
  const double pinnedTop = visible.minY() + contentInset().top;

  const auto place = [&](std::map<int, std::shared_ptr<View>>& shown, bool header) {
    std::map<int, std::shared_ptr<View>> keep;
    for (std::size_t si = 0; si < sections_.size(); ++si) {
      const int index = static_cast<int>(si);
      const Section& s = sections_[si];
      const double height = header ? s.headerHeight : s.footerHeight;
      Rect rect = header ? rectForHeaderInSection(index) : rectForFooterInSection(index);
      if (header && style_ == Style::plain && height > 0) {
        // Plain headers stay pinned at the top while their section scrolls under them.
        const double sectionBottom = s.top + s.height() - s.footerHeight;
        // For a section at 100 with height 300, a 20-point footer and a 28-point header, rows end
        // at 380. With pinnedTop 150 the header sits at max(100, min(150, 352)) = 150. With
        // pinnedTop 360 it sits at 352, pushed up by the end of its section.
        rect.origin.y = std::max(s.top, std::min(pinnedTop, sectionBottom - height));
      }
      // Visibility is tested on the pinned position, so a header stays while its section is in
      // view.
      if (height <= 0 || !rect.intersects(visible))
        continue;
      auto found = shown.find(index);
      // A view already shown for this section is only moved. What is left in shown afterwards is
      // off screen.
      if (found != shown.end()) {
        found->second->setFrame(rect);
        keep.insert(*found);
        shown.erase(found);
        continue;
      }
      std::shared_ptr<View> view;
      if (delegate)
        view = header ? delegate->viewForHeaderInSection(*this, index)
                      : delegate->viewForFooterInSection(*this, index);
      // A delegate view takes precedence over a title. A title alone gets a new plain view, not
      // one from the pool.
      if (!view && source) {
        const auto title = header ? source->titleForHeaderInSection(*this, index)
                                  : source->titleForFooterInSection(*this, index);
        if (title) {
          auto plain = std::make_shared<TableViewHeaderFooterView>();
          plain->textLabel()->setText(*title);
          view = plain;
        }
      }
      if (!view)
        continue;
      view->setFrame(rect);
      addSubview(view);
      keep[index] = view;
      if (delegate) {
        if (header)
          delegate->willDisplayHeaderView(*this, *view, index);
        else
          delegate->willDisplayFooterView(*this, *view, index);
      }
    }
    for (const auto& [index, view] : shown)
      recycleHeaderFooter(view);
    shown = std::move(keep);
  };
  // Headers are placed after footers and then brought to the front, so pinned headers cover the
  // rows and footers that scroll under them.
  place(footers_, false);
  place(headers_, true);
  for (const auto& [index, view] : headers_)
    bringSubviewToFront(*view);
}

void TableView::dropAllVisible() {
  // Every visible cell leaves with a didEndDisplayingCell call, then all header and footer views
  // are pooled.
  for (const auto& [path, cell] : visible_.takeAll())
    recycle(path, cell, true);
  for (auto* shown : {&headers_, &footers_}) {
    auto views = std::move(*shown);
    shown->clear();
    for (const auto& [index, view] : views)
      recycleHeaderFooter(view);
  }
}

// --- Visible rows ---

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& path) {
  tileIfNeeded();
  // Only rows currently in view have cells.
  return visible_.cellAt(path);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  tileIfNeeded();
  return visible_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  tileIfNeeded();
  return visible_.paths();
}

std::shared_ptr<View> TableView::headerView(int section) {
  tileIfNeeded();
  // Only headers placed in view are kept, so a section off screen gives null.
  const auto found = headers_.find(section);
  return found == headers_.end() ? nullptr : found->second;
}

std::shared_ptr<View> TableView::footerView(int section) {
  tileIfNeeded();
  const auto found = footers_.find(section);
  return found == footers_.end() ? nullptr : found->second;
}

// --- Data changes ---

void TableView::reloadData() {
  const auto keepAlive = sharedAs<TableView>();
  dropAllVisible();
  // Selection and any batched changes not yet applied are dropped along with the old model.
  selected_.clear();
  pending_ = {};
  buildModel();
  setNeedsLayout();
  // When called from a callback during tiling, the running tile starts another pass on the new
  // model.
  if (tiling_)
    retile_ = true;
}

void TableView::beginUpdates() {
  ++updateDepth_;
}

void TableView::endUpdates() {
  // An unmatched endUpdates is ignored. Only the outermost one applies the batch.
  if (updateDepth_ == 0)
    return;
  if (--updateDepth_ > 0)
    return;
  // pending_ is emptied before apply, so changes announced from its callbacks form a batch of
  // their own.
  const IndexPathUpdates updates = std::move(pending_);
  pending_ = {};
  apply(updates);
}

void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool)> completion) {
  beginUpdates();
  if (updates)
    updates();
  endUpdates();
  if (completion) {
    // The completion always receives true, after kUpdateAnimationDuration on the main queue,
    // whether or not the changes were applied.
    MainQueue::main().asyncAfter(kUpdateAnimationDuration,
                                 [completion = std::move(completion)] { completion(true); });
  }
}

void TableView::insertRows(const std::vector<IndexPath>& paths, RowAnimation) {
  beginUpdates();
  // Outside a batch this applies at once. Inside beginUpdates it only collects, and the animation
  // argument is not used.
  pending_.inserted.insert(paths.begin(), paths.end());
  endUpdates();
}

void TableView::deleteRows(const std::vector<IndexPath>& paths, RowAnimation) {
  beginUpdates();
  pending_.deleted.insert(paths.begin(), paths.end());
  endUpdates();
}

void TableView::reloadRows(const std::vector<IndexPath>& paths, RowAnimation) {
  beginUpdates();
  pending_.reloaded.insert(paths.begin(), paths.end());
  endUpdates();
}

void TableView::insertSections(const std::vector<int>& sections, RowAnimation) {
  beginUpdates();
  pending_.insertedSections.insert(sections.begin(), sections.end());
  endUpdates();
}

void TableView::deleteSections(const std::vector<int>& sections, RowAnimation) {
  beginUpdates();
  pending_.deletedSections.insert(sections.begin(), sections.end());
  endUpdates();
}

void TableView::reloadSections(const std::vector<int>& sections, RowAnimation) {
  beginUpdates();
  pending_.reloadedSections.insert(sections.begin(), sections.end());
  endUpdates();
}

void TableView::apply(const IndexPathUpdates& updates) {
  const auto keepAlive = sharedAs<TableView>();
  ensureModel();
  // A self-sizing table that only inserts and deletes rows is spliced in place. Anything else
  // rebuilds every section from the data source.
  if (spliceRows(updates))
    return;
  std::vector<int> oldCounts, newCounts;
  for (const Section& s : sections_)
    oldCounts.push_back(s.rows);
  const auto source = dataSource_.lock();
  const auto delegate = delegate_.lock();
  std::vector<Section> fresh;
  if (source) {
    const int count = std::max(0, source->numberOfSections(*this));
    for (int s = 0; s < count; ++s) {
      fresh.push_back(buildSection(s, source, delegate));
      newCounts.push_back(fresh.back().rows);
    }
  }
  // moves gives each old section its new index and each old row its new row, negative when the row
  // is gone. find turns an old path into its new one.
  const auto moves = updates.rowMap(oldCounts, newCounts);
  if (!moves) {
    // The data source does not match the changes announced: start again from its answers.
    reloadData();
    return;
  }
  // Rows that stay keep the heights their cells gave (a reloaded row is measured again), so that
  // a change to a long list measures only the rows it brings, not every row in view again.
  keepMeasuredHeights(*moves, fresh);
  // Cells of rows that stay move to their new places; the others leave view.
  followRowsThatStay([&](const IndexPath& path) { return moves->find(path); });
  sections_ = std::move(fresh);
  positionSections(0);
  modelValid_ = true;
  updateContentSize();
  setNeedsLayout();
  if (tiling_)
    retile_ = true;
}

bool TableView::spliceRows(const IndexPathUpdates& updates) {
  // Only rows inserted and deleted in the sections there are, in a table whose rows size
  // themselves: the rows that stay keep what they had, as they would in a rebuild.
  if (rowHeight != automaticDimension || !updates.moved.empty() || !updates.reloaded.empty() ||
      !updates.deletedSections.empty() || !updates.insertedSections.empty() ||
      !updates.reloadedSections.empty())
    return false;
  const auto source = dataSource_.lock();
  // A changed section count cannot be spliced.
  if (!source || source->numberOfSections(*this) != static_cast<int>(sections_.size()))
    return false;
  const auto delegate = delegate_.lock();
  // Each section's new count must add up with its changes.
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> changes;  // deleted, inserted
  for (const IndexPath& path : updates.deleted)
    changes[path.section].first.push_back(path.row);
  for (const IndexPath& path : updates.inserted)
    changes[path.section].second.push_back(path.row);
  for (const auto& [section, rows] : changes) {
    // A change in a section that does not exist falls back to a rebuild.
    if (section < 0 || section >= static_cast<int>(sections_.size()))
      return false;
  }
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    const Section& s = sections_[index];
    const int section = static_cast<int>(index);
    const int count = source->numberOfRowsInSection(*this, section);
    const auto found = changes.find(section);
    if (found == changes.end()) {
      if (count != s.rows)
        return false;
      continue;
    }
    const auto& [deleted, inserted] = found->second;
    // A section with 10 rows, 2 deleted and 3 inserted must now report 11.
    if (count != s.rows - static_cast<int>(deleted.size()) + static_cast<int>(inserted.size()))
      return false;
    // These checks and the searches below take each list as ascending, with front as the least row
    // and back as the greatest.
    if (!deleted.empty() && (deleted.front() < 0 || deleted.back() >= s.rows))
      return false;
    if (!inserted.empty() && (inserted.front() < 0 || inserted.back() >= count))
      return false;
  }
  // Where an old row goes: the k-th row that stays takes the k-th new row not inserted.
  const auto follow = [&](const IndexPath& path) -> std::optional<IndexPath> {
    const auto found = changes.find(path.section);
    if (found == changes.end())
      return path;
    const auto& [deleted, inserted] = found->second;
    if (std::binary_search(deleted.begin(), deleted.end(), path.row))
      return std::nullopt;
    // With deleted {1} and inserted {0}, old row 2 first drops to 1 for the deletion above it,
    // then moves down past the insert at 0 back to 2. Old row 1 is gone, and old row 0 becomes 1.
    int row =
        path.row - static_cast<int>(std::lower_bound(deleted.begin(), deleted.end(), path.row) -
                                    deleted.begin());
    for (const int added : inserted) {
      if (added <= row)
        ++row;
    }
    return IndexPath{path.section, row};
  };
  // Cells and selection move to their new paths before the tops below change.
  followRowsThatStay(follow);
  const double estimate =
      estimatedRowHeight > 0 ? estimatedRowHeight : TableViewCell::kDefaultHeight;
  for (const auto& [section, rows] : changes) {
    Section& s = sections_[static_cast<std::size_t>(section)];
    const auto& [deleted, inserted] = rows;
    // Deleted rows leave from the last up, inserted ones arrive from the first down; the tops
    // below each change move by its height, so a row appended moves nothing.
    for (auto row = deleted.rbegin(); row != deleted.rend(); ++row) {
      const auto r = static_cast<std::size_t>(*row);
      const double height = s.rowTops[r + 1] - s.rowTops[r];
      // Deleting row 1 from tops 0, 44, 88, 132 removes 44 to give 0, 88, 132, then subtracts 44
      // from index 1 on, giving 0, 44, 88.
      s.rowTops.erase(s.rowTops.begin() + static_cast<std::ptrdiff_t>(r));
      s.measured.erase(s.measured.begin() + static_cast<std::ptrdiff_t>(r));
      for (std::size_t after = r; after < s.rowTops.size(); ++after)
        s.rowTops[after] -= height;
      --s.rows;
    }
    for (const int row : inserted) {
      const auto r = static_cast<std::size_t>(row);
      double height = rowHeight;
      // Each inserted row's height is asked under its new path.
      if (delegate) {
        if (auto asked = delegate->heightForRowAt(*this, IndexPath{section, row}))
          height = *asked;
      }
      const bool automatic = height < 0;
      if (automatic) {
        s.automaticRows = true;
        height = estimate;
      }
      // Inserting a 60-point row at 1 into 0, 44, 88 copies top 44 to give 0, 44, 44, 88, then
      // adds 60 from index 2 on, giving 0, 44, 104, 148.
      s.rowTops.insert(s.rowTops.begin() + static_cast<std::ptrdiff_t>(r), s.rowTops[r]);
      // A fixed-height row counts as measured. A self-sizing one keeps the estimate until it comes
      // into view.
      s.measured.insert(s.measured.begin() + static_cast<std::ptrdiff_t>(r), !automatic);
      for (std::size_t after = r + 1; after < s.rowTops.size(); ++after)
        s.rowTops[after] += height;
      ++s.rows;
    }
  }
  // Sections above the first changed one keep their tops, so repositioning starts there. Map keys
  // are ascending, so begin is the lowest changed section.
  positionSections(changes.empty() ? sections_.size()
                                   : static_cast<std::size_t>(changes.begin()->first));
  modelValid_ = true;
  updateContentSize();
  setNeedsLayout();
  if (tiling_)
    retile_ = true;
  return true;
}

void TableView::keepMeasuredHeights(const IndexPathUpdates::RowMap& moves,
                                    std::vector<Section>& fresh) const {
  for (std::size_t os = 0; os < sections_.size() && os < moves.rows.size(); ++os) {
    const Section& before = sections_[os];
    const int ns = moves.sections[os];
    // Only a section that had self-sizing rows and maps to a new section that still sizes its rows
    // can take old measurements.
    if (!before.automaticRows || ns < 0 || ns >= static_cast<int>(fresh.size()))
      continue;
    Section& after = fresh[static_cast<std::size_t>(ns)];
    if (!after.automaticRows)
      continue;
    const std::vector<int>& rows = moves.rows[os];
    bool changed = false;
    // The heights of the new section, row by row, then its tops summed again.
    std::vector<double> heights(static_cast<std::size_t>(after.rows));
    for (std::size_t r = 0; r < heights.size(); ++r)
      heights[r] = after.rowTops[r + 1] - after.rowTops[r];
    for (std::size_t r = 0; r < rows.size() && r < before.measured.size(); ++r) {
      const int to = rows[r];
      // A gone row, a row never measured, or a new row the build already fixed is skipped. The
      // rows copied here count as measured afterwards.
      if (to < 0 || !before.measured[r] || after.measured[static_cast<std::size_t>(to)])
        continue;
      heights[static_cast<std::size_t>(to)] = before.rowTops[r + 1] - before.rowTops[r];
      after.measured[static_cast<std::size_t>(to)] = true;
      changed = true;
    }
    if (!changed)
      continue;
    // New heights of 44, 80 and 44 give tops 0, 44, 124 and 168.
    double y = 0;
    for (std::size_t r = 0; r < heights.size(); ++r) {
      after.rowTops[r] = y;
      y += heights[r];
    }
    after.rowTops.back() = y;
  }
}

// --- Scrolling ---

void TableView::scrollToRow(const IndexPath& path, ScrollPosition position, bool animated) {
  ensureModel();
  if (!validPath(path))
    return;
  // The content size is refreshed so the clamp below uses the current limits.
  updateContentSize();
  const Rect row = rectForRow(path);
  const Rect visible = bounds();
  const double inset = contentInset().top;
  double y = visible.minY();
  switch (position) {
    case ScrollPosition::top:
      // Only top makes room for the top inset. Middle centres the row in the bounds, and bottom
      // aligns its bottom edge.
      y = row.minY() - inset;
      break;
    case ScrollPosition::middle:
      y = row.midY() - visible.height() / 2;
      break;
    case ScrollPosition::bottom:
      y = row.maxY() - visible.height();
      break;
    case ScrollPosition::none:
      // For none, the view scrolls only as far as needed. A row at 500 to 544 below a 400-tall
      // view at 0, with inset 0, scrolls to 544 - 400 = 144.
      if (row.minY() < visible.minY() + inset)
        y = row.minY() - inset;
      else if (row.maxY() > visible.maxY())
        y = row.maxY() - visible.height();
      break;
  }
  // The offset never passes the content's limits, so a row near an end may not reach the asked
  // position.
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({visible.minX(), y}, animated);
}

// --- Selection ---

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty())
    return std::nullopt;
  // With several selected, this is the least path in the set's order.
  return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
  return {selected_.begin(), selected_.end()};
}

void TableView::setCellSelected(const IndexPath& path, bool selected, bool animated) {
  // The set changes even for rows off screen. A visible cell updates now, and others update when
  // they arrive.
  if (selected)
    selected_.insert(path);
  else
    selected_.erase(path);
  if (const auto found = visible_.find(path); found != visible_.end())
    found->second->setSelected(selected, animated);
}

void TableView::selectRow(std::optional<IndexPath> path, bool animated, ScrollPosition position) {
  ensureModel();
  // No path clears the whole selection. Selection from code never calls the delegate.
  if (!path) {
    const auto all = selected_;
    for (const IndexPath& p : all)
      setCellSelected(p, false, animated);
    return;
  }
  if (!validPath(*path))
    return;
  // In single-selection mode, every other row is cleared first.
  if (!allowsMultipleSelection) {
    const auto all = selected_;
    for (const IndexPath& p : all) {
      if (p != *path)
        setCellSelected(p, false, animated);
    }
  }
  setCellSelected(*path, true, animated);
  if (position != ScrollPosition::none)
    scrollToRow(*path, position, animated);
}

void TableView::deselectRow(const IndexPath& path, bool animated) {
  setCellSelected(path, false, animated);
}

void TableView::selectRowFromUser(const IndexPath& path) {
  ensureModel();
  // Taps do nothing while selection is off or outside the rows.
  if (!allowsSelection || !validPath(path))
    return;
  const auto keepAlive = sharedAs<TableView>();
  const auto delegate = delegate_.lock();
  // A delegate that refuses highlighting stops the tap before any select or deselect call.
  if (delegate && !delegate->shouldHighlightRowAt(*this, path))
    return;
  // In multiple mode, tapping a selected row deselects it. willDeselectRowAt may redirect that to
  // another path or cancel it.
  if (allowsMultipleSelection && selected_.contains(path)) {
    const auto target = delegate ? delegate->willDeselectRowAt(*this, path) : path;
    if (!target)
      return;
    setCellSelected(*target, false, false);
    if (delegate)
      delegate->didDeselectRowAt(*this, *target);
    return;
  }
  // willSelectRowAt may redirect the tap or cancel it with no path. A redirected path must be a
  // valid row.
  const auto target = delegate ? delegate->willSelectRowAt(*this, path) : path;
  if (!target || !validPath(*target))
    return;
  if (!allowsMultipleSelection) {
    const auto previous = selected_;
    // Each other row is cleared with a didDeselectRowAt call. The target, if already selected,
    // stays and still gets didSelectRowAt.
    for (const IndexPath& p : previous) {
      if (p == *target)
        continue;
      setCellSelected(p, false, false);
      if (delegate)
        delegate->didDeselectRowAt(*this, p);
    }
  }
  setCellSelected(*target, true, false);
  if (delegate)
    delegate->didSelectRowAt(*this, *target);
}

void TableView::tapped(GestureRecognizer& recognizer) {
  if (recognizer.state() != GestureRecognizer::recognized)
    return;
  // The tap is located in the table's own coordinates. A tap on a header, a footer or below the
  // rows selects nothing.
  if (const auto path = indexPathForRow(recognizer.location(this)))
    selectRowFromUser(*path);
}

}  // namespace kit
