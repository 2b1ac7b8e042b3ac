/*
 * Makes a table filling the main screen as this controller's view and wires the controller in as
 * both its data source and delegate. tableView recovers it by casting the view. Appearing
 * deselects every selected row unless clearsSelectionOnViewWillAppear is off.
 */
#include "platform/ui/TableViewController.hpp"

#include "platform/ui/Screen.hpp"

namespace kit {

std::shared_ptr<TableView> TableViewController::tableView() {
  // Null when the view is not a TableView.
  return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView() {
  auto table = std::make_shared<TableView>(Screen::main().bounds(), style_);
  // shared_from_this requires the controller to be owned by a shared_ptr when its view loads.
  auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
  table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!clearsSelectionOnViewWillAppear)
    return;
  if (auto table = tableView()) {
    for (const auto& path : table->indexPathsForSelectedRows())
      table->deselectRow(path, animated);
  }
}

}  // namespace kit
