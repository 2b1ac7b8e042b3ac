/*
 * Registers the app shell's screens with the snapshot catalogue. Each entry has a name, a
 * description, a maker that gives the root view controller, and an optional step run with the
 * window once it shows. The splash entry goes through SplashHolder, so the splash's view is drawn
 * without its timers.
 */
#include "src/app/ShellSamples.hpp"

#include <memory>

#include "platform/samples/SnapshotCatalog.hpp"
#include "platform/ui/DrawerController.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/IntroVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/MenuTableContainer.hpp"
#include "src/app/SideDrawerController.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/shell/AppUtil.hpp"

namespace tavlin {

namespace {

// Shows the splash screen's view without letting the screen appear, so its one-second wait never
// starts and the picture stays on the splash.
class SplashHolder : public kit::ViewController {
 public:
  void viewDidLoad() override {
    // The splash's view is sized to the holder and added as a plain subview; the splash controller
    // itself is never put on screen, so its viewDidAppear code does not run.
    splash_->view()->setFrame(view()->bounds());
    view()->addSubview(splash_->view());
  }

 private:
  std::shared_ptr<SplashScreenVC> splash_ = std::make_shared<SplashScreenVC>();
};

}  // namespace

void registerShellSamples() {
  registerAppAssets();
  // Assets are registered on every call, but the "splash" name marks the whole set as present, so
  // a second call adds no duplicates.
  if (kit::SnapshotCatalog::find("splash"))
    return;
  kit::SnapshotCatalog::add({"splash",
                             "the splash screen the app starts on",
                             [] { return std::make_shared<SplashHolder>(); },
                             {}});
  kit::SnapshotCatalog::add({"intro-page",
                             "the second page of an introduction, which the app does not show yet",
                             [] {
                               auto page = std::make_shared<IntroVC>();
                               // Page numbers count from zero, so 1 is the second page the
                               // description names.
                               page->pageNumber = 1;
                               page->titleText = "Dazzo what you love";
                               page->subtitleText =
                                   "Swipe through clothes from designers near you.";
                               return page;
                             },
                             {}});
  kit::SnapshotCatalog::add({"main-tab-bar",
                             "the main tab bar on its Discover tab",
                             [] { return std::make_shared<MainTabBC>(); },
                             {}});
  kit::SnapshotCatalog::add(
      {"main-tab-bar-menu", "the main root with its side menu open over the tab bar, signed out",
       [] {
         auto menu = std::make_shared<MenuTableContainer>();
         // The menu's content size is set before the drawer is made around it.
         menu->preferredContentSize = AppUtil::menuContentSize();
         return SideDrawerController::make(std::make_shared<MainTabBC>(), menu);
       },
       [](kit::Window& window) {
         // After the window shows, this opens the left side, animated, when the root is a drawer;
         // any other root is left as it is.
         if (auto drawer =
                 std::dynamic_pointer_cast<kit::DrawerController>(window.rootViewController()))
           drawer->open(kit::DrawerSide::left, true);
       }});
}

}  // namespace tavlin
