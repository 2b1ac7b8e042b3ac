#pragma once
// Pages turned sideways (or up and down) by dragging: one page shows at a time, and its
// neighbours come from the data source as the user drags. The pages lie in a paging scroll view
// that is a direct subview of the controller's view, so a screen can switch scrolling off to
// keep the user from turning pages. The page shown appears and disappears with the controller.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/PageViewControllerDataSource.hpp"
#include "platform/ui/PageViewControllerDelegate.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

class PageViewController : public ViewController {
 public:
  enum class TransitionStyle { pageCurl = 0, scroll = 1 };
  enum class NavigationOrientation { horizontal = 0, vertical = 1 };
  enum class NavigationDirection { forward = 0, reverse = 1 };

  PageViewController(TransitionStyle style = TransitionStyle::scroll,
                     NavigationOrientation orientation = NavigationOrientation::horizontal);
  ~PageViewController() override;

  TransitionStyle transitionStyle() const { return style_; }
  NavigationOrientation navigationOrientation() const { return orientation_; }

  void setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource);
  std::shared_ptr<PageViewControllerDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The page shown (one element), or none yet.
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
  // Shows the first of `controllers`; the completion hears whether the turn finished.
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                          NavigationDirection direction,
                          bool animated,
                          std::function<void(bool)> completion = {});

  // The scroll view that carries the pages.
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

  void loadView() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override {
    return pages_;
  }

 private:
  class Paging;

  // Places the shown page and its neighbours' slots in the scroll view.
  void arrangePages();
  void layoutContainer();
  // The scroll view came to rest: a neighbour that is now in view becomes the page.
  void scrollingEnded();
  void turnTo(const std::shared_ptr<ViewController>& page, bool byUser);

  TransitionStyle style_;
  NavigationOrientation orientation_;
  std::weak_ptr<PageViewControllerDataSource> dataSource_;
  std::weak_ptr<PageViewControllerDelegate> delegate_;
  std::vector<std::shared_ptr<ViewController>> pages_;
  std::shared_ptr<ViewController> before_;
  std::shared_ptr<ViewController> after_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<Paging> paging_;
};

}  // namespace kit
