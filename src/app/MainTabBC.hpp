#pragma once
// The main tab bar, at the centre of the main root: five tab screens under a bar the app draws
// itself over the toolkit's bar (five buttons with an image above the title, a thin indicator in
// the accent colour under the selected one, recoloured when the accent colour changes). On its
// first appearance it routes the push payload kept during launch and, with a user signed in,
// asks for permission to show notifications. It trims the shared caches on a memory warning.
// currentMainTabBC (src/shell/AppState.hpp) holds the tab bar of the latest main root; sign-out
// drops it.

#include <array>
#include <memory>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/View.hpp"
#include "src/shell/AppState.hpp"

namespace tavlin {

class MainTabBC : public kit::TabBarController, private kelbrin::DisposeLog<MainTabBC> {
 public:
  static constexpr int kTabCount = 5;
  static constexpr char kCustomTabBarIdentifier[] = "MainTabBC.tabBar";
  static constexpr char kIndicatorIdentifier[] = "MainTabBC.indicator";
  // The buttons' identifiers, by tab index.
  static constexpr std::array<const char*, kTabCount> kButtonIdentifiers{
      "MainTabBC.tab.discover", "MainTabBC.tab.shop", "MainTabBC.tab.feed",
      "MainTabBC.tab.spotlight", "MainTabBC.tab.offers"};
  static constexpr double kIndicatorSlideDuration = 0.3;

  MainTabBC() = default;

  // Selects tab `index` and moves the indicator under its button. An index without a button
  // (before the bar is built, or outside 0 to 4) changes the shown screen when the toolkit has
  // one there, and leaves the bar as it is.
  void setSelectedIndex(int index) override;
  // Builds the bar once; later calls do nothing.
  void setupCustomTabBar();
  void tabBarButtonTapped(kit::Button& button);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void didReceiveMemoryWarning() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  const std::shared_ptr<kit::View>& customTabBar() const { return customTabBar_; }
  const std::shared_ptr<kit::View>& tabBarIndicator() const { return tabBarIndicator_; }
  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const { return buttons_; }
  std::shared_ptr<kit::Button> selectedTabBarButton() const { return selectedButton_.lock(); }

 private:
  void didUpdateAccentColor();
  void requestNotificationPermission();

  std::weak_ptr<kit::Button> selectedButton_;
  bool viewFirstAppear_ = true;
  std::shared_ptr<kit::View> customTabBar_;
  std::shared_ptr<kit::View> tabBarIndicator_;
  std::vector<std::shared_ptr<kit::Button>> buttons_;
  kit::ObserverToken accentColorObserver_;
};

// Points: the key window's bottom safe-area inset, recorded at the first tab bar's appearance.
extern double keyWindowBottomInset;

}  // namespace tavlin
