// The app's program: the application loop with the app delegate in the desktop window. Settings
// (service addresses, the API token, SDK keys, where user defaults live) come from the file named
// by TAVLIN_SETTINGS_FILE and from TAVLIN_* environment variables.

#include <cstdio>
#include <memory>
#include <thread>

#include "platform/desktop/DesktopWindow.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/CurlLibrary.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"

int main() {
  if (auto problem = kit::DesktopWindow::displayProblem()) {
    std::fprintf(stderr, "tavlin: no display to show the app on (%s)\n", problem->c_str());
    return 1;
  }
  // Nothing on the first frame needs the network: libcurl (with the many libraries it loads) is
  // loaded on a thread of its own once the window shows that frame, and requests the launch
  // makes go out when it is loaded. Loading beside the window's start would slow it down.
  kit::CurlLibrary::deferLoading();
  std::jthread curlLoading;
  if (auto problem = kit::Settings::shared().fileProblem(); !problem.empty())
    std::fprintf(stderr, "tavlin: settings file ignored: %s\n", problem.c_str());
  tavlin::registerAppAssets();
  tavlin::AppHooks::install();
  return kit::DesktopWindow::runApplication(
      std::make_shared<tavlin::AppDelegate>(), {},
      [&curlLoading] { curlLoading = kit::CurlLibrary::loadInBackground(); });
}
