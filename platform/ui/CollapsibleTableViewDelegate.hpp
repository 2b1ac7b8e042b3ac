#pragma once
// What a collapsible-section table asks of the screen that fills it: the sections, the rows and
// cells of each (cells are dequeued from the table passed in), the headers' titles, whether
// sections start collapsed, and the row the user selected.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.hpp"

namespace kit {

class CollapsibleTableViewController;
class TableView;
class TableViewCell;

class CollapsibleTableViewDelegate {
 public:
  virtual ~CollapsibleTableViewDelegate() = default;
  virtual int numberOfSections(CollapsibleTableViewController&) { return 1; }
  // The rows of an expanded section (a collapsed one shows none).
  virtual int numberOfRowsInSection(CollapsibleTableViewController&, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAt(CollapsibleTableViewController&,
                                                      TableView&,
                                                      const IndexPath&) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(CollapsibleTableViewController&,
                                                             int /*section*/) {
    return std::nullopt;
  }
  // Whether a section the table has not shown before starts collapsed.
  virtual bool shouldCollapseByDefault(CollapsibleTableViewController&) { return false; }
  virtual void didSelectRowAt(CollapsibleTableViewController&, TableView&, const IndexPath&) {}
};

}  // namespace kit
