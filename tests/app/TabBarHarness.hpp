#pragma once
// Puts a screen under test into the app's own tab bar, so that a test leaves it and comes back
// the way a person does: by tapping the bar's buttons. The other tabs hold their stand-ins.
//
//   auto tabs = apptest::showInTabBar(window(), 4, offers);
//   settle();
//   apptest::tapTab(screen(), 4);   // the screen appears
//   apptest::tapTab(screen(), 1);   // away to Shop
//   apptest::tapTab(screen(), 4);   // and back: the screen appears again

#include <memory>
#include <utility>

#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/shell/Screens.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace apptest {

// The tab bar with `screen` as tab `index`, as the root of `window`; the first tab shows until
// the test taps the screen's own, once the bar has appeared (settle()).
inline std::shared_ptr<tavlin::MainTabBC> showInTabBar(kit::Window& window,
                                                       int index,
                                                       std::shared_ptr<kit::ViewController> screen) {
  auto& factory = tavlin::Screens::shared().tabs[static_cast<std::size_t>(index)];
  auto kept = factory;
  // The bar asks once, when its view loads; the factory then lets go of the screen.
  factory = [screen]() mutable { return std::exchange(screen, nullptr); };
  auto tabs = std::make_shared<tavlin::MainTabBC>();
  tabs->loadViewIfNeeded();
  factory = std::move(kept);
  window.setRootViewController(tabs);
  return tabs;
}

inline void tapTab(support::ScreenDriver& screen, int index) {
  screen.tap(support::By::identifier(
      tavlin::MainTabBC::kButtonIdentifiers[static_cast<std::size_t>(index)]));
}

}  // namespace apptest
