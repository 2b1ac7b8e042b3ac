#pragma once
// What a table asks and tells its delegate: row, header and footer heights and views (none: the
// table's own values), selection, and rows, headers and footers coming into and going out of
// view. It also hears the table's scrolling. Every method has a default.

#include <memory>
#include <optional>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"

namespace kit {

class TableView;
class TableViewCell;
class View;

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Heights; none means the table's rowHeight, sectionHeaderHeight or sectionFooterHeight.
  // TableView::automaticDimension asks the cell (or the header view) for its size.
  virtual std::optional<double> heightForRowAt(TableView&, const IndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<double> heightForHeaderInSection(TableView&, int) { return std::nullopt; }
  virtual std::optional<double> heightForFooterInSection(TableView&, int) { return std::nullopt; }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }

  // Selection by the user (selecting from code asks and tells nothing). willSelect may pick
  // another row or none.
  virtual bool shouldHighlightRowAt(TableView&, const IndexPath&) { return true; }
  virtual std::optional<IndexPath> willSelectRowAt(TableView&, const IndexPath& path) {
    return path;
  }
  virtual void didSelectRowAt(TableView&, const IndexPath&) {}
  virtual std::optional<IndexPath> willDeselectRowAt(TableView&, const IndexPath& path) {
    return path;
  }
  virtual void didDeselectRowAt(TableView&, const IndexPath&) {}

  // A row's cell, or a section's header or footer view, comes into view or leaves it.
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void willDisplayHeaderView(TableView&, View&, int /*section*/) {}
  virtual void willDisplayFooterView(TableView&, View&, int /*section*/) {}
};

}  // namespace kit
