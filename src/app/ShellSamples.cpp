#include "src/app/ShellSamples.hpp"

#include <memory>

#include "platform/render/SnapshotCatalog.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SplashScreenVC.hpp"

namespace tavlin {

namespace {

// Shows the splash screen's view without letting the screen appear, so its one-second wait never
// starts and the picture stays on the splash.
class SplashHolder : public kit::ViewController {
 public:
  void viewDidLoad() override {
    splash_->view()->setFrame(view()->bounds());
    view()->addSubview(splash_->view());
  }

 private:
  std::shared_ptr<SplashScreenVC> splash_ = std::make_shared<SplashScreenVC>();
};

}  // namespace

void registerShellSamples() {
  registerAppAssets();
  if (kit::SnapshotCatalog::find("splash"))
    return;
  kit::SnapshotCatalog::add({"splash",
                             "the splash screen the app starts on",
                             [] { return std::make_shared<SplashHolder>(); },
                             {}});
  kit::SnapshotCatalog::add({"main-tab-bar",
                             "the main tab bar on its Discover tab",
                             [] { return std::make_shared<MainTabBC>(); },
                             {}});
}

}  // namespace tavlin
