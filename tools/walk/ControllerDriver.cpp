/*
 * Drives a window's screens through their controllers: it finds the topmost presented screen and
 * the navigation stack visible within it, and taps alert actions, back buttons, table rows and
 * collection items through the screen driver. Alert taps and going back let a transition's length
 * pass afterwards. Every failure throws DriverError with the message and a dump of the view tree.
 */
#include "tools/walk/ControllerDriver.hpp"

#include "platform/ui/TabBarController.hpp"

namespace support {

namespace {

// Returns the innermost navigation controller on show below `controller`, or null when there is
// none. A stack nested in a navigation controller's top screen wins over the outer one. A tab bar
// leads only through its selected tab. Other screens lead through their visible children, the
// first that yields one in order.
std::shared_ptr<kit::NavigationController> visibleNavigationIn(
    const std::shared_ptr<kit::ViewController>& controller) {
  if (!controller)
    return nullptr;
  if (auto nav = std::dynamic_pointer_cast<kit::NavigationController>(controller)) {
    if (auto inner = visibleNavigationIn(nav->topViewController()))
      return inner;
    return nav;
  }
  if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(controller))
    return visibleNavigationIn(tabs->selectedViewController());
  for (const auto& child : controller->children()) {
    // Children that are not visible are skipped, so a stack not on show is never returned.
    if (child->isVisible()) {
      if (auto nav = visibleNavigationIn(child))
        return nav;
    }
  }
  return nullptr;
}

}  // namespace

ControllerDriver::ControllerDriver(std::shared_ptr<kit::Window> window)
    : window_(std::move(window)), screen_(window_) {}

// Throws, so no line after a call to fail() runs.
void ControllerDriver::fail(const std::string& message) const {
  throw DriverError(message + "\nView tree:\n" + screen_.dump());
}

std::shared_ptr<kit::ViewController> ControllerDriver::root() const {
  return window_->rootViewController();
}

std::shared_ptr<kit::ViewController> ControllerDriver::topMostPresented() const {
  auto root = window_->rootViewController();
  if (!root)
    fail("the window has no root screen");
  return root->topMostPresentedViewController();
}

std::shared_ptr<kit::AlertController> ControllerDriver::alert() const {
  return topMostPresented<kit::AlertController>();
}

void ControllerDriver::tapAlertAction(const std::string& title) {
  const auto shown = alert();
  const auto action = shown->action(title);
  if (!action) {
    // The message lists every title the alert does have, to show what was asked for beside what
    // exists.
    std::string titles;
    for (const auto& a : shown->actions())
      titles += " \"" + a->title().value_or("") + "\"";
    fail("the alert has no action \"" + title + "\"; it has" + titles);
  }
  const auto button = shown->buttonFor(*action);
  if (!button)
    fail("the alert's action \"" + title + "\" has no button");
  screen_.tap(*button);
  settle();
}

std::shared_ptr<kit::NavigationController> ControllerDriver::visibleNavigationController() const {
  return visibleNavigationIn(topMostPresented());
}

void ControllerDriver::goBack() {
  const auto nav = visibleNavigationController();
  // A stack of one screen is at its root, with nothing to go back to.
  if (!nav || nav->viewControllers().size() < 2)
    fail("there is no navigation stack to go back in");
  const auto& back = nav->navigationBar()->backButton();
  // Taps the back button as a person would when both it and the bar show; otherwise it pops the
  // stack directly.
  if (!nav->isNavigationBarHidden() && !back->isHidden())
    screen_.tap(*back);
  else
    nav->popViewController(true);
  settle();
}

void ControllerDriver::tapRow(kit::TableView& table, const kit::IndexPath& path) {
  if (path.row >= table.numberOfRowsInSection(path.section))
    fail("the table has no row " + std::to_string(path.row) + " in section " +
         std::to_string(path.section));
  // Scrolls the row into view first so cellForRow has a cell; a cell of zero height cannot take a
  // tap.
  table.scrollToRow(path, kit::TableView::ScrollPosition::none, false);
  const auto cell = table.cellForRow(path);
  if (!cell || cell->bounds().height() <= 0)
    fail("the row " + std::to_string(path.row) + " in section " + std::to_string(path.section) +
         " cannot be tapped");
  screen_.tap(*cell);
}

void ControllerDriver::tapItem(kit::CollectionView& collection, const kit::IndexPath& path) {
  if (path.item() >= collection.numberOfItemsInSection(path.section))
    fail("the collection has no item " + std::to_string(path.item()) + " in section " +
         std::to_string(path.section));
  collection.scrollToItem(path, kit::CollectionView::ScrollPosition::none, false);
  const auto cell = collection.cellForItem(path);
  if (!cell)
    fail("the item " + std::to_string(path.item()) + " in section " + std::to_string(path.section) +
         " cannot be tapped");
  screen_.tap(*cell);
}

void ControllerDriver::settle() {
  // Waits one transition's duration.
  screen_.wait(kit::ViewController::kTransitionDuration);
}

}  // namespace support
