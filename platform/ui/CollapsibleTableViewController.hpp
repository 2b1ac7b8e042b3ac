#pragma once
// A screen (usually embedded in another) showing a table whose sections open and close when
// their header is tapped. The screen that embeds it is its delegate and supplies the sections,
// rows, cells, titles, whether sections start collapsed, and hears selected rows. Each section's
// state is kept by its index across reloads; sections new to the table take the default.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CollapsibleTableViewDelegate.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class CollapsibleTableViewController : public ViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate {
 public:
  static constexpr char kTableIdentifier[] = "CollapsibleTableViewController.table";
  static constexpr char kHeaderReuseIdentifier[] = "CollapsibleTableViewController.header";
  // The accessibility identifier of a section's header.
  static std::string headerIdentifier(int section);

  std::shared_ptr<CollapsibleTableViewDelegate> delegate() const { return delegate_.lock(); }
  // Reloads the table when the view is loaded already.
  void setDelegate(std::weak_ptr<CollapsibleTableViewDelegate> delegate);

  // The table made with the view (loads the view).
  std::shared_ptr<TableView> tableView();
  double sectionHeaderHeight = 44;

  bool isSectionCollapsed(int section) const;
  void setSectionCollapsed(int section, bool collapsed, bool animated);
  void toggleSection(int section);
  // Reloads the first table among the view's direct subviews (in subview order); nothing without
  // one.
  void reloadTable();

  void loadView() override;

  int numberOfSections(TableView&) override;
  int numberOfRowsInSection(TableView&, int section) override;
  std::shared_ptr<TableViewCell> cellForRowAt(TableView& table, const IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(TableView&, int) override;
  std::shared_ptr<View> viewForHeaderInSection(TableView& table, int section) override;
  void didSelectRowAt(TableView& table, const IndexPath& path) override;

 private:
  bool defaultCollapsed();
  // Brings the kept states in step with the delegate's number of sections.
  int syncSections();

  std::weak_ptr<CollapsibleTableViewDelegate> delegate_;
  std::vector<bool> collapsed_;
};

}  // namespace kit
