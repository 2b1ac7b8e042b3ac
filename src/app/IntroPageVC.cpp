/*
 * Implements the signed-out page container, which acts as its own data source over a page list
 * built on first use. viewDidLoad sets the data source, shows the first page without animation and
 * turns dragging off. showPage and skipIntro pick a page by index and fall back to the first. The
 * before and after callbacks find the current page with indexOf and step one place either way.
 */
#include "src/app/IntroPageVC.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/ScrollView.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"

namespace tavlin {

IntroPageVC::IntroPageVC()
    : kit::PageViewController(TransitionStyle::scroll, NavigationOrientation::horizontal) {}

const std::vector<std::shared_ptr<kit::ViewController>>& IntroPageVC::orderedViewControllers() {
  // Only an empty list is filled, so the drawer is made once and every later call returns the same
  // pages.
  if (pages_.empty())
    pages_.push_back(AppUtil::loginDeck());
  return pages_;
}

void IntroPageVC::viewDidLoad() {
  kit::PageViewController::viewDidLoad();
  setDataSource(sharedAs<IntroPageVC>());
  view()->setBackgroundColor(kit::Color::black());
  // The drawer's side opening and closing needs nothing of the pages yet.
  auto& centre = kit::NotificationCenter::defaultCenter();
  menuOpened_ = centre.addObserver(NotificationName::didOpenMenu, nullptr, [](const auto&) {});
  menuClosed_ = centre.addObserver(NotificationName::didCloseMenu, nullptr, [](const auto&) {});
  // This call makes the pages if they are not made yet, so front() has a page to return.
  setViewControllers({orderedViewControllers().front()}, NavigationDirection::forward, false);
  setPagingEnabled(false);
}

void IntroPageVC::showPage(int index) {
  const auto& pages = orderedViewControllers();
  const bool valid = index >= 0 && index < static_cast<int>(pages.size());
  // With the single page there is, showPage(1) or showPage(-1) both show page 0.
  setViewControllers({pages[valid ? index : 0]}, NavigationDirection::forward, false);
}

void IntroPageVC::skipIntro() {
  showPage(orderedViewControllers().size() >= 2 ? 1 : 0);
}

void IntroPageVC::setPagingEnabled(bool enabled) {
  // Only direct subviews are searched, and only the first scroll view found is changed; with none,
  // nothing changes.
  for (const auto& subview : view()->subviews()) {
    if (auto scroll = std::dynamic_pointer_cast<kit::ScrollView>(subview)) {
      scroll->setScrollEnabled(enabled);
      return;
    }
  }
}

int IntroPageVC::indexOf(const kit::ViewController& page) {
  const auto& pages = orderedViewControllers();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i].get() == &page)
      return static_cast<int>(i);
  return -1;
}

std::shared_ptr<kit::ViewController> IntroPageVC::viewControllerBefore(kit::PageViewController&,
                                                                       kit::ViewController& page) {
  // indexOf goes through orderedViewControllers, so pages_ is already filled when it is indexed
  // here.
  const int index = indexOf(page);
  return index > 0 ? pages_[index - 1] : nullptr;
}

std::shared_ptr<kit::ViewController> IntroPageVC::viewControllerAfter(kit::PageViewController&,
                                                                      kit::ViewController& page) {
  const int index = indexOf(page);
  // A page outside the list (-1) or the last page has no successor, so nullptr ends the run.
  return index >= 0 && index + 1 < static_cast<int>(pages_.size()) ? pages_[index + 1] : nullptr;
}

}  // namespace tavlin
