#pragma once
// Where a page view controller finds the pages next to the one shown, and (optionally) how many
// pages there are and which one shows, for a page indicator.

#include <memory>
#include <optional>

namespace kit {

class PageViewController;
class ViewController;

class PageViewControllerDataSource {
 public:
  virtual ~PageViewControllerDataSource() = default;
  virtual std::shared_ptr<ViewController> viewControllerBefore(PageViewController&,
                                                               ViewController&) = 0;
  virtual std::shared_ptr<ViewController> viewControllerAfter(PageViewController&,
                                                              ViewController&) = 0;
  // None (the default): the controller shows no page indicator.
  virtual std::optional<int> presentationCount(PageViewController&) { return std::nullopt; }
  virtual std::optional<int> presentationIndex(PageViewController&) { return std::nullopt; }
};

}  // namespace kit
