#pragma once
// Drives screens at the level of controllers, as a tester walks through an app: finds the
// top-most presented screen of a window, taps an alert's action by its title, goes back in the
// navigation stack that shows, taps a table row or a collection item, and lets transitions
// finish on the virtual clock. Touches go through ScreenDriver (the window's real touch path);
// failures throw DriverError with a dump of the window.

#include <memory>
#include <string>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace support {

class ControllerDriver {
 public:
  explicit ControllerDriver(std::shared_ptr<kit::Window> window);

  ScreenDriver& screen() { return screen_; }

  // The window's root screen and the last screen of the chain presented over it.
  std::shared_ptr<kit::ViewController> root() const;
  std::shared_ptr<kit::ViewController> topMostPresented() const;
  template <class T>
  std::shared_ptr<T> topMostPresented() const {
    auto top = topMostPresented();
    auto typed = std::dynamic_pointer_cast<T>(top);
    if (!typed)
      fail("the top-most screen is a " + (top ? top->className() : std::string("nothing")));
    return typed;
  }
  // The alert on top; fails when the top-most screen is not one.
  std::shared_ptr<kit::AlertController> alert() const;
  // Taps the alert's button titled `title` and lets the alert go, so its handler has run.
  void tapAlertAction(const std::string& title);

  // The navigation controller whose stack shows: the one presented on top, or inside the
  // screen on top (its selected tab, its visible children), deepest first; null when none.
  std::shared_ptr<kit::NavigationController> visibleNavigationController() const;
  // Goes back one screen there: taps the back button when the bar shows it, else pops as a
  // screen's own back button does. Fails when there is nothing to go back to.
  void goBack();

  // Scrolls the row into view and taps its cell, as a finger selects a row.
  void tapRow(kit::TableView& table, const kit::IndexPath& path);

  // Scrolls the item into view and taps its cell.
  void tapItem(kit::CollectionView& collection, const kit::IndexPath& path);

  // Lets a presentation, dismissal, push or pop finish.
  void settle();

  [[noreturn]] void fail(const std::string& message) const;

 private:
  std::shared_ptr<kit::Window> window_;
  mutable ScreenDriver screen_;
};

}  // namespace support
