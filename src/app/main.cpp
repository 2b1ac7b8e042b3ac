// The app's program: the application loop with the app delegate in the desktop window. Settings
// (service addresses, the API token, SDK keys, where user defaults live) come from the file named
// by TAVLIN_SETTINGS_FILE and from TAVLIN_* environment variables.

#include <cstdio>
#include <memory>

#include "platform/foundation/Settings.hpp"
#include "platform/render/DesktopWindow.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"

int main() {
  if (auto problem = kit::DesktopWindow::displayProblem()) {
    std::fprintf(stderr, "tavlin: no display to show the app on (%s)\n", problem->c_str());
    return 1;
  }
  if (auto problem = kit::Settings::shared().fileProblem(); !problem.empty())
    std::fprintf(stderr, "tavlin: settings file ignored: %s\n", problem.c_str());
  tavlin::registerAppAssets();
  tavlin::AppHooks::install();
  return kit::DesktopWindow::runApplication(std::make_shared<tavlin::AppDelegate>());
}
