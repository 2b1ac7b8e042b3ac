/*
 * Defines the shell's shared globals with their starting values and registers a reset that
 * restores them; appWindow prefers the installed window provider and falls back to the key window
 * when none is installed or it gives null.
 */
#include "src/shell/AppState.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<kit::TabBarController> currentMainTabBC;
bool isLaunching = true;
std::function<std::shared_ptr<kit::Window>()> appDelegateWindow;

namespace {

const bool registered = kit::registerReset([] {
  currentMainTabBC.reset();
  isLaunching = true;
  appDelegateWindow = nullptr;
});

}  // namespace

std::shared_ptr<kit::Window> appWindow() {
  if (appDelegateWindow)
    if (auto window = appDelegateWindow())
      return window;
  return kit::Window::keyWindow();
}

}  // namespace tavlin
