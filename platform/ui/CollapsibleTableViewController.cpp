/*
 * Acts as a table's data source and delegate and forwards each question to a weakly held
 * CollapsibleTableViewDelegate. For a collapsed section it answers zero rows. collapsed_ keeps one
 * flag per section index. Every time the table asks for its section count, syncSections resizes
 * that vector to the delegate's count: new indices take the delegate's default and dropped ones
 * are cut off. Each dequeued header gets its title, chevron state, an identifier and a tap closure
 * that toggles its section. setSectionCollapsed then reloads only that section.
 */
#include "platform/ui/CollapsibleTableViewController.hpp"

#include "platform/ui/CollapsibleTableSectionHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

// For example, section 2 gives "CollapsibleTableViewController.header.2".
std::string CollapsibleTableViewController::headerIdentifier(int section) {
  return std::string(kHeaderReuseIdentifier) + "." + std::to_string(section);
}

void CollapsibleTableViewController::setDelegate(
    std::weak_ptr<CollapsibleTableViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  if (isViewLoaded())
    reloadTable();
}

void CollapsibleTableViewController::loadView() {
  // The root is sized to the main screen. The table fills it and follows its size through the
  // autoresizing mask.
  auto root = std::make_shared<View>(Screen::main().bounds());
  auto table = std::make_shared<TableView>(root->bounds());
  table->accessibilityIdentifier = kTableIdentifier;
  table->setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
  table->registerHeaderFooterView<CollapsibleTableSectionHeader>(kHeaderReuseIdentifier);
  // shared_from_this needs the controller to be owned by a shared_ptr. The table receives it
  // through both base interfaces.
  auto self = std::static_pointer_cast<CollapsibleTableViewController>(shared_from_this());
  table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  root->addSubview(table);
  setView(root);
}

std::shared_ptr<TableView> CollapsibleTableViewController::tableView() {
  // Only direct subviews are searched, and the first TableView wins.
  for (const auto& subview : view()->subviews()) {
    if (auto table = std::dynamic_pointer_cast<TableView>(subview))
      return table;
  }
  return nullptr;
}

void CollapsibleTableViewController::reloadTable() {
  if (auto table = tableView())
    table->reloadData();
}

bool CollapsibleTableViewController::defaultCollapsed() {
  const auto d = delegate();
  return d && d->shouldCollapseByDefault(*this);
}

int CollapsibleTableViewController::syncSections() {
  const auto d = delegate();
  // A negative count counts as zero, and no delegate means no sections.
  const int count = d ? std::max(0, d->numberOfSections(*this)) : 0;
  const auto size = static_cast<std::size_t>(count);
  // resize keeps existing flags by index. For example, with 3 kept flags, a count of 5 adds
  // indices 3 and 4 with the default, and a count of 2 drops index 2.
  collapsed_.resize(size, defaultCollapsed());
  return count;
}

bool CollapsibleTableViewController::isSectionCollapsed(int section) const {
  // An index outside the kept flags, before the first sync or out of range, gets the delegate's
  // default without being stored.
  if (section >= 0 && static_cast<std::size_t>(section) < collapsed_.size())
    return collapsed_[static_cast<std::size_t>(section)];
  const auto d = delegate();
  return d && d->shouldCollapseByDefault(const_cast<CollapsibleTableViewController&>(*this));
}

void CollapsibleTableViewController::setSectionCollapsed(int section,
                                                         bool collapsed,
                                                         bool animated) {
  // Syncing first makes sure the vector covers the delegate's current count. A negative or
  // out-of-range section is ignored.
  if (section < 0 || section >= syncSections())
    return;
  auto state = collapsed_[static_cast<std::size_t>(section)];
  if (state == collapsed)
    return;
  collapsed_[static_cast<std::size_t>(section)] = collapsed;
  // The new state is stored even before the view loads, so the table reads it when it first asks.
  if (!isViewLoaded())
    return;
  if (auto table = tableView())
    table->reloadSections({section},
                          animated ? TableView::RowAnimation::fade : TableView::RowAnimation::none);
}

void CollapsibleTableViewController::toggleSection(int section) {
  // A toggle from a header tap is always animated.
  setSectionCollapsed(section, !isSectionCollapsed(section), true);
}

int CollapsibleTableViewController::numberOfSections(TableView&) {
  return syncSections();
}

int CollapsibleTableViewController::numberOfRowsInSection(TableView&, int section) {
  const auto d = delegate();
  // A collapsed section reports no rows, so the table never asks for its cells.
  if (!d || isSectionCollapsed(section))
    return 0;
  return std::max(0, d->numberOfRowsInSection(*this, section));
}

std::shared_ptr<TableViewCell> CollapsibleTableViewController::cellForRowAt(TableView& table,
                                                                            const IndexPath& path) {
  const auto d = delegate();
  auto cell = d ? d->cellForRowAt(*this, table, path) : nullptr;
  // The table always gets a cell, even when the delegate is missing or returns none.
  return cell ? cell : std::make_shared<TableViewCell>();
}

std::optional<double> CollapsibleTableViewController::heightForHeaderInSection(TableView&, int) {
  return sectionHeaderHeight;
}

std::shared_ptr<View> CollapsibleTableViewController::viewForHeaderInSection(TableView& table,
                                                                             int section) {
  auto header = std::dynamic_pointer_cast<CollapsibleTableSectionHeader>(
      table.dequeueReusableHeaderFooterView(kHeaderReuseIdentifier));
  // A dequeued view of another type gives the section no header.
  if (!header)
    return nullptr;
  const auto d = delegate();
  header->textLabel()->setText(d ? d->titleForHeaderInSection(*this, section).value_or("") : "");
  header->setCollapsed(isSectionCollapsed(section));
  header->accessibilityIdentifier = headerIdentifier(section);
  // The weak reference keeps the header's closure from holding the controller alive. The section
  // is captured anew each time the header is configured.
  std::weak_ptr<CollapsibleTableViewController> weak =
      std::static_pointer_cast<CollapsibleTableViewController>(shared_from_this());
  header->onTap = [weak, section] {
    if (auto self = weak.lock())
      self->toggleSection(section);
  };
  return header;
}

void CollapsibleTableViewController::didSelectRowAt(TableView& table, const IndexPath& path) {
  if (auto d = delegate())
    d->didSelectRowAt(*this, table, path);
}

}  // namespace kit
