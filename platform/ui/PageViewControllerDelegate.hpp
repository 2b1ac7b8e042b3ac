#pragma once
// What a page view controller tells its delegate when the user turns a page: which page is
// coming, and when the turn has finished. Both have empty defaults.

#include <memory>
#include <vector>

namespace kit {

class PageViewController;
class ViewController;

class PageViewControllerDelegate {
 public:
  virtual ~PageViewControllerDelegate() = default;
  virtual void willTransitionTo(PageViewController&,
                                const std::vector<std::shared_ptr<ViewController>>& /*pending*/) {}
  virtual void didFinishAnimating(
      PageViewController&,
      bool /*finished*/,
      const std::vector<std::shared_ptr<ViewController>>& /*previousViewControllers*/,
      bool /*transitionCompleted*/) {}
};

}  // namespace kit
