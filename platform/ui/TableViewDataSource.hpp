#pragma once
// Where a table finds its rows: how many sections and rows, the cell of each row (dequeued
// from the table for reuse), and optional section titles. The table asks for a cell only when
// its row comes into view. Method names follow the platform's, without the leading table.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.hpp"

namespace kit {

class TableView;
class TableViewCell;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAt(TableView&, const IndexPath&) = 0;
  // A title makes a plain header or footer for the section when the delegate gives no view.
  virtual std::optional<std::string> titleForHeaderInSection(TableView&, int /*section*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForFooterInSection(TableView&, int /*section*/) {
    return std::nullopt;
  }
};

}  // namespace kit
