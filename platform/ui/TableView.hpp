#pragma once
// A vertical list of rows in sections, with section headers and footers: a scroll view that asks
// its data source for the cell of a row only while the row is in view, and recycles the cells of
// rows that scroll out (by reuse identifier), so a table of any length holds about one screen of
// cells. Row heights are fixed, per row from the delegate, or measured from the cells
// (automatic). The delegate hears rows come into and leave view, taps that select rows (one, or
// several), and the scrolling. Inserting, deleting and reloading rows and sections keeps the
// cells of the rows that stay; the data source must already hold the new rows.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/IndexPathUpdates.hpp"
#include "platform/ui/ReusePool.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/TableViewHeaderFooterView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/VisibleCells.hpp"

namespace kit {

class TableView : public ScrollView {
 public:
  enum class Style { plain = 0, grouped = 1 };
  // Row animations only shape the motion on screen; rows take their places at once.
  enum class RowAnimation { fade, right, left, top, bottom, none, middle, automatic = 100 };
  enum class ScrollPosition { none, top, middle, bottom };

  // A height that asks the cell (or header) for its size.
  static constexpr double automaticDimension = -1;
  // How long an animated batch of updates takes before its completion runs.
  static constexpr double kUpdateAnimationDuration = 0.3;

  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
  using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>()>;

  explicit TableView(const Rect& frame = {}, Style style = Style::plain);
  ~TableView() override;

  Style style() const { return style_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  // --- Cells ---
  // Makes cells of `Cell` for the identifier (Cell takes (style, identifier), (identifier) or
  // nothing).
  template <class Cell>
  void registerCell(const std::string& reuseIdentifier) {
    registerCell(reuseIdentifier, [reuseIdentifier]() -> std::shared_ptr<TableViewCell> {
      if constexpr (std::is_constructible_v<Cell, TableViewCellStyle, std::string>)
        return std::make_shared<Cell>(TableViewCellStyle::default_, reuseIdentifier);
      else if constexpr (std::is_constructible_v<Cell, std::string>)
        return std::make_shared<Cell>(reuseIdentifier);
      else
        return std::make_shared<Cell>();
    });
  }
  void registerCell(const std::string& reuseIdentifier, CellFactory factory);
  template <class HeaderView>
  void registerHeaderFooterView(const std::string& reuseIdentifier) {
    registerHeaderFooterView(reuseIdentifier,
                             [reuseIdentifier]() -> std::shared_ptr<TableViewHeaderFooterView> {
                               if constexpr (std::is_constructible_v<HeaderView, std::string>)
                                 return std::make_shared<HeaderView>(reuseIdentifier);
                               else
                                 return std::make_shared<HeaderView>();
                             });
  }
  void registerHeaderFooterView(const std::string& reuseIdentifier, HeaderFooterFactory factory);
  // A recycled cell for the identifier, else a new one of the registered kind; none when nothing
  // is registered under it.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
  // The same, for the row at `indexPath`: the cell comes sized and placed for that row. Asking
  // for an identifier that nothing was registered under is a programming error: it throws
  // std::logic_error naming the identifier.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                     const IndexPath& indexPath);
  std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(
      const std::string& reuseIdentifier);

  // --- Sizes ---
  double rowHeight = TableViewCell::kDefaultHeight;
  // Used for rows of automatic height until their cell has been measured.
  double estimatedRowHeight = TableViewCell::kDefaultHeight;
  double sectionHeaderHeight = automaticDimension;
  double sectionFooterHeight = automaticDimension;
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeader_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooter_; }
  void setTableFooterView(std::shared_ptr<View> view);
  // Looks only; kept for screens that set them.
  EdgeInsets separatorInset{0, 15, 0, 0};
  std::optional<Color> separatorColor;
  bool separatorStyleNone = false;

  // --- Data ---
  // Asks the data source again for everything; visible cells are recycled and the selection is
  // cleared.
  void reloadData();
  int numberOfSections();
  int numberOfRowsInSection(int section);
  void insertRows(const std::vector<IndexPath>& paths, RowAnimation animation);
  void deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation);
  void reloadRows(const std::vector<IndexPath>& paths, RowAnimation animation);
  void insertSections(const std::vector<int>& sections, RowAnimation animation);
  void deleteSections(const std::vector<int>& sections, RowAnimation animation);
  void reloadSections(const std::vector<int>& sections, RowAnimation animation);
  // Updates between begin and end apply together: deletions and reloads name rows as they were,
  // insertions as they will be. Counts that do not add up reload the whole table.
  void beginUpdates();
  void endUpdates();
  void performBatchUpdates(const std::function<void()>& updates,
                           std::function<void(bool)> completion = {});

  // --- Geometry (content coordinates) ---
  Rect rectForSection(int section);
  Rect rectForRow(const IndexPath& path);
  Rect rectForHeaderInSection(int section);
  Rect rectForFooterInSection(int section);
  std::optional<IndexPath> indexPathForRow(Point point);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);

  // --- Visible rows ---
  // The cell of a row in view; none for a row out of view.
  std::shared_ptr<TableViewCell> cellForRow(const IndexPath& path);
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::shared_ptr<View> headerView(int section);
  std::shared_ptr<View> footerView(int section);

  // --- Scrolling ---
  void scrollToRow(const IndexPath& path, ScrollPosition position, bool animated);

  // --- Selection ---
  bool allowsSelection = true;
  bool allowsMultipleSelection = false;
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;
  // From code: no delegate calls. None deselects every row.
  void selectRow(std::optional<IndexPath> path, bool animated, ScrollPosition position);
  void deselectRow(const IndexPath& path, bool animated);
  // What a tap on a row does: asks and tells the delegate.
  void selectRowFromUser(const IndexPath& path);

  // How many cells the table has made (not taken from the pool) since it was created.
  int cellsCreated() const { return cellsCreated_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "TableView"; }

 protected:
  std::shared_ptr<ScrollViewDelegate> scrollViewDelegate() const override {
    return delegate_.lock();
  }

 private:
  struct Section {
    int rows = 0;
    double top = 0;  // where its header starts
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowTops;  // from the end of the header; one more than rows
    std::vector<bool> measured;   // automatic rows whose cell gave its height
    bool automaticRows = false;
    double height() const { return headerHeight + rowTops.back() + footerHeight; }
  };

  void tapped(GestureRecognizer& recognizer);
  void ensureModel();
  void buildModel();
  Section buildSection(int section,
                       const std::shared_ptr<TableViewDataSource>& source,
                       const std::shared_ptr<TableViewDelegate>& delegate);
  void positionSections(std::size_t from);
  // A batch of rows inserted into and deleted from the sections there are, in a table whose rows
  // size themselves, applied to the rows in place: the cost is that of the changes, not of the
  // table. False, having changed nothing, for any other batch.
  bool spliceRows(const IndexPathUpdates& updates);
  // Gives the rows of `fresh` (the sections after a batch of changes) that stay the heights their
  // cells gave before it.
  void keepMeasuredHeights(const IndexPathUpdates::RowMap& moves,
                           std::vector<Section>& fresh) const;
  double contentHeight() const;
  void updateContentSize();
  bool validPath(const IndexPath& path) const;
  // Updates the stored height of an automatic row; returns whether it changed.
  bool setMeasuredHeight(const IndexPath& path, double height);
  // Brings the cells, headers and footers in step with the visible area.
  void tile();
  bool tilePass();
  void layoutHeaderFooterViews();
  void recycle(const IndexPath& path, const std::shared_ptr<TableViewCell>& cell, bool tell);
  void recycleHeaderFooter(const std::shared_ptr<View>& view);
  // After a batch of updates: visible cells and the selection of rows that stay move to where
  // `follow` takes them (the other cells leave view), and headers and footers are asked again.
  void followRowsThatStay(const std::function<std::optional<IndexPath>(const IndexPath&)>& follow);
  void dropAllVisible();
  void tileIfNeeded();
  void apply(const IndexPathUpdates& updates);
  void setCellSelected(const IndexPath& path, bool selected, bool animated);

  Style style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  std::unordered_map<std::string, CellFactory> cellFactories_;
  std::unordered_map<std::string, HeaderFooterFactory> headerFactories_;
  ReusePool<std::string, TableViewCell> cellPool_;
  ReusePool<std::string, TableViewHeaderFooterView> headerPool_;
  std::shared_ptr<View> tableHeader_;
  std::shared_ptr<View> tableFooter_;
  std::vector<Section> sections_;
  bool modelValid_ = false;
  VisibleCells<TableViewCell> visible_;
  std::map<int, std::shared_ptr<View>> headers_;
  std::map<int, std::shared_ptr<View>> footers_;
  std::set<IndexPath> selected_;
  int updateDepth_ = 0;
  IndexPathUpdates pending_;
  bool tiling_ = false;
  bool retile_ = false;
  int cellsCreated_ = 0;
  std::shared_ptr<TapGestureRecognizer> tap_;
};

}  // namespace kit
