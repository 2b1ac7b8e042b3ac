#pragma once
// A screen whose view is a table and which is that table's data source and delegate, as list
// screens with fixed or dynamic rows are. Subclasses answer the data-source methods (the
// defaults give an empty table). Appearing deselects the selected row unless asked not to.

#include <memory>

#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
 public:
  explicit TableViewController(TableView::Style style = TableView::Style::plain) : style_(style) {}

  // The table, made with the view.
  std::shared_ptr<TableView> tableView();
  bool clearsSelectionOnViewWillAppear = true;

  void loadView() override;
  void viewWillAppear(bool animated) override;

  int numberOfRowsInSection(TableView&, int) override { return 0; }
  std::shared_ptr<TableViewCell> cellForRowAt(TableView&, const IndexPath&) override {
    return std::make_shared<TableViewCell>();
  }

 private:
  TableView::Style style_;
};

}  // namespace kit
