/*
 * Owns the child screens and the selected index, and keeps the loaded container showing only the
 * selected screen above a TabBar. Every change of selection goes through show, which updates the
 * bar's marking, swaps the child views and, while on screen, wraps the swap in appearance calls.
 * layoutContainer sizes the bar and the selected view. It runs from the container's layout
 * callback and after each swap. Taps reach tabTapped through the bar's handler, which asks the
 * delegate before selecting.
 */
#include "platform/ui/TabBarController.hpp"

#include <algorithm>

#include "platform/ui/ContainerView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

void TabBarController::loadView() {
  // Both callbacks hold the controller weakly, so the container and the bar never keep it alive,
  // and they do nothing once it is gone.
  std::weak_ptr<Object> weak = weak_from_this();
  setView(std::make_shared<ContainerView>(Screen::main().bounds(), [weak] {
    if (auto self = std::static_pointer_cast<TabBarController>(weak.lock()))
      self->layoutContainer();
  }));
  tabBar_->setTapHandler([weak](int index) {
    if (auto self = std::static_pointer_cast<TabBarController>(weak.lock()))
      self->tabTapped(index);
  });
  const auto container = viewIfLoaded();
  container->addSubview(tabBar_);
  refreshTabBar();
  // Index 0 puts the screen under the tab bar added above.
  if (auto selected = selectedViewController())
    container->insertSubview(selected->view(), 0);
  layoutContainer();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  // Also null when there are no screens, since selected_ stays 0 for an empty list.
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size()))
    return nullptr;
  return tabs_[static_cast<std::size_t>(selected_)];
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
  // Only the selected screen takes part in appearance changes.
  if (auto selected = selectedViewController())
    return {selected};
  return {};
}

Rect TabBarController::tabBarFrame() const {
  const auto container = viewIfLoaded();
  const Rect bounds = container ? container->bounds() : Screen::main().bounds();
  // The bar sits above the home indicator, which the tab bar's own background leaves clear.
  const double bottom = Screen::main().safeAreaInsets().bottom;
  // With bounds 844 tall and a bottom inset of 34, the bar's top is 844 - 34 - 49 = 761.
  return Rect(bounds.minX(), bounds.maxY() - bottom - TabBar::kHeight, bounds.width(),
              TabBar::kHeight);
}

bool TabBarController::selectedHidesTabBar() const {
  const auto stack = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
  if (!stack)
    return false;
  // The root of a stack is not pushed.
  const auto& screens = stack->viewControllers();
  // Starting at index 1 skips the root. min keeps the start at begin for an empty stack.
  return std::any_of(screens.begin() + std::min<std::ptrdiff_t>(1, std::ssize(screens)),
                     screens.end(),
                     [](const auto& screen) { return screen->hidesBottomBarWhenPushed; });
}

void TabBarController::layoutContainer() {
  const auto container = viewIfLoaded();
  if (!container)
    return;
  const Rect bar = tabBarFrame();
  const bool hidden = selectedHidesTabBar();
  tabBar_->setFrame(bar);
  tabBar_->setHidden(hidden);
  const Rect bounds = container->bounds();
  // The screen ends at the bar's top, or reaches the container's bottom while the bar is hidden. A
  // view no longer in the container is left alone.
  const double bottom = hidden ? bounds.maxY() : bar.minY();
  if (auto selected = selectedViewController()) {
    if (auto view = selected->viewIfLoaded(); view && view->superview() == container)
      view->setFrame(Rect(bounds.minX(), bounds.minY(), bounds.width(), bottom - bounds.minY()));
  }
}

void TabBarController::refreshTabBar() {
  std::vector<TabBarItem> items;
  for (const auto& tab : tabs_) {
    TabBarItem item = tab->tabBarItem();
    // An item without a title takes the screen's title, if that is not empty.
    if (!item.title && !tab->title().empty())
      item.title = tab->title();
    items.push_back(std::move(item));
  }
  tabBar_->setItems(std::move(items));
  tabBar_->setSelectedIndex(selected_);
}

void TabBarController::show(const std::shared_ptr<ViewController>& old,
                            const std::shared_ptr<ViewController>& selected) {
  tabBar_->setSelectedIndex(selected_);
  const auto container = viewIfLoaded();
  // The bar follows selected_ even before the view loads. An unchanged screen needs no swap.
  if (!container || old == selected)
    return;
  const bool onScreen = isVisible();
  if (selected) {
    const auto view = selected->view();
    // The new view goes under the bar and is laid out before its appearance begins, so it appears
    // with its final frame.
    container->insertSubview(view, 0);
    layoutContainer();
    view->layoutIfNeeded();
  }
  if (onScreen) {
    if (old)
      old->beginAppearanceTransition(false, false);
    if (selected)
      selected->beginAppearanceTransition(true, false);
  }
  if (old) {
    // The old view leaves between the begin and end calls, and only if it is still in the
    // container.
    if (auto view = old->viewIfLoaded(); view && view->superview() == container)
      view->removeFromSuperview();
  }
  if (onScreen) {
    if (old)
      old->endAppearanceTransition();
    if (selected)
      selected->endAppearanceTransition();
  }
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                          bool) {
  // Holds this controller alive through the detaching and swapping below, in case one of those
  // calls drops the last other reference.
  const auto keepAlive = shared_from_this();
  const auto old = selectedViewController();
  for (const auto& tab : tabs_) {
    if (std::find(controllers.begin(), controllers.end(), tab) == controllers.end())
      detachChild(tab);
  }
  tabs_.clear();
  for (auto& controller : controllers) {
    // Null entries and repeats are skipped. attachChild runs again for a screen kept from the old
    // list.
    if (controller && std::find(tabs_.begin(), tabs_.end(), controller) == tabs_.end()) {
      attachChild(controller);
      tabs_.push_back(std::move(controller));
    }
  }
  // An empty list still sets 0, which selectedViewController then treats as no screen.
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size()))
    selected_ = 0;
  if (isViewLoaded())
    refreshTabBar();
  show(old, selectedViewController());
}

void TabBarController::setSelectedIndex(int index) {
  // Reselecting the current index does nothing, so no appearance calls run.
  if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_)
    return;
  const auto keepAlive = shared_from_this();
  const auto old = selectedViewController();
  selected_ = index;
  show(old, selectedViewController());
}

void TabBarController::setSelectedViewController(
    const std::shared_ptr<ViewController>& controller) {
  const auto found = std::find(tabs_.begin(), tabs_.end(), controller);
  if (found != tabs_.end())
    setSelectedIndex(static_cast<int>(found - tabs_.begin()));
}

void TabBarController::tabTapped(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size()))
    return;
  const auto keepAlive = shared_from_this();
  const auto controller = tabs_[static_cast<std::size_t>(index)];
  const auto delegate = delegate_.lock();
  // A refusal puts the bar's marking back on the current tab.
  if (delegate && !delegate->shouldSelect(*this, *controller)) {
    tabBar_->setSelectedIndex(selected_);
    return;
  }
  setSelectedIndex(index);
  // didSelect runs even when the tapped tab was already selected and nothing changed.
  if (delegate)
    delegate->didSelect(*this, *controller);
}

StatusBarStyle TabBarController::preferredStatusBarStyle() const {
  const auto selected = selectedViewController();
  return selected ? selected->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

}  // namespace kit
