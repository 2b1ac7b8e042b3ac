#pragma once
// Screens side by side under a bar of tabs: the selected one shows above the bar, and switching
// makes the old one disappear and the new one appear. A tap on a tab asks the delegate, then
// selects through setSelectedIndex, which subclasses override to follow every change of tab.
// Its status-bar style is that of the selected screen. Screens find it with tabBarController().

#include <memory>
#include <vector>

#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarControllerDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class TabBarController : public ViewController {
 public:
  TabBarController();

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  // Keeps the selected index when it is still valid, else selects the first screen.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                          bool animated = false);
  int selectedIndex() const { return selected_; }
  // Shows the screen at `index`; an index outside the screens is ignored.
  virtual void setSelectedIndex(int index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

  const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
  // Hides the bar while the selected tab's navigation stack holds a screen pushed with
  // hidesBottomBarWhenPushed, and shows it again when none is left; the stack calls it.
  void updateTabBarVisibility() { layoutContainer(); }

  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }

  void loadView() override;
  StatusBarStyle preferredStatusBarStyle() const override;
  std::shared_ptr<ViewController> childForStatusBarStyle() const override {
    return selectedViewController();
  }

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

 private:
  void show(const std::shared_ptr<ViewController>& old,
            const std::shared_ptr<ViewController>& selected);
  Rect tabBarFrame() const;
  bool selectedHidesTabBar() const;
  void layoutContainer();
  void tabTapped(int index);
  void refreshTabBar();

  std::vector<std::shared_ptr<ViewController>> tabs_;
  int selected_ = 0;
  std::shared_ptr<TabBar> tabBar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace kit
