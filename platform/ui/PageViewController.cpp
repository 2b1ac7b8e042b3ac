/*
 * Shows one page at a time in a paging scroll view with a slot before and after it for the
 * neighbours the data source gives. arrangePages sizes the content for those slots and scrolls to
 * the shown page's slot. When dragging comes to rest, Paging calls scrollingEnded, which rounds
 * the offset to a slot and turns to the neighbour there through turnTo. turnTo swaps the child
 * page, moves its view and forwards appearance, then arranges again so the new page sits in its
 * own slot.
 */
#include "platform/ui/PageViewController.hpp"

#include <cmath>

#include "platform/ui/ContainerView.hpp"
#include "platform/ui/Screen.hpp"

namespace kit {

// Hears the scroll view come to rest and lets the controller turn the page.
class PageViewController::Paging : public ScrollViewDelegate {
 public:
  // A plain pointer, cleared by the controller's destructor, so a late scroll callback does
  // nothing once the controller is gone.
  explicit Paging(PageViewController& owner) : owner_(&owner) {}
  void detach() { owner_ = nullptr; }

  void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
    // When deceleration follows, the page is settled in scrollViewDidEndDecelerating instead.
    if (!willDecelerate && owner_)
      owner_->scrollingEnded();
  }
  void scrollViewDidEndDecelerating(ScrollView&) override {
    if (owner_)
      owner_->scrollingEnded();
  }

 private:
  PageViewController* owner_;
};

PageViewController::PageViewController(TransitionStyle style, NavigationOrientation orientation)
    : style_(style), orientation_(orientation), paging_(std::make_shared<Paging>(*this)) {}

PageViewController::~PageViewController() {
  paging_->detach();
}

void PageViewController::setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // A new data source means new neighbours, so the slots are rebuilt.
  arrangePages();
}

void PageViewController::loadView() {
  std::weak_ptr<Object> weak = weak_from_this();
  auto container = std::make_shared<ContainerView>(Screen::main().bounds(), [weak] {
    if (auto self = std::static_pointer_cast<PageViewController>(weak.lock()))
      self->layoutContainer();
  });
  scrollView_ = std::make_shared<ScrollView>(container->bounds());
  scrollView_->isPagingEnabled = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  scrollView_->showsVerticalScrollIndicator = false;
  scrollView_->setDelegate(paging_);
  container->addSubview(scrollView_);
  setView(container);
  if (!pages_.empty())
    scrollView_->addSubview(pages_.front()->view());
  layoutContainer();
}

void PageViewController::layoutContainer() {
  const auto container = viewIfLoaded();
  if (!container || !scrollView_)
    return;
  scrollView_->setFrame(container->bounds());
  arrangePages();
}

void PageViewController::arrangePages() {
  if (!scrollView_)
    return;
  // The neighbours are asked for again on every arrangement.
  before_.reset();
  after_.reset();
  const auto current = pages_.empty() ? nullptr : pages_.front();
  if (current) {
    if (auto source = dataSource_.lock()) {
      before_ = source->viewControllerBefore(*this, *current);
      after_ = source->viewControllerAfter(*this, *current);
    }
  }
  const Size page = scrollView_->bounds().size;
  const bool horizontal = orientation_ == NavigationOrientation::horizontal;
  // Example: width 320 with both neighbours gives content 960 wide and the page at x 320; with
  // only the next one, 640 wide and the page at 0.
  const double slots = 1.0 + (before_ ? 1 : 0) + (after_ ? 1 : 0);
  const double slot = before_ ? 1 : 0;
  scrollView_->setContentSize(horizontal ? Size{page.width * slots, page.height}
                                         : Size{page.width, page.height * slots});
  const Point origin = horizontal ? Point{page.width * slot, 0} : Point{0, page.height * slot};
  // Only the shown page's view is placed; the neighbour slots hold no view here.
  if (current) {
    if (auto view = current->viewIfLoaded(); view && view->superview() == scrollView_)
      view->setFrame(Rect(origin, page));
  }
  // Scrolling to the page's slot also snaps back a drag that did not turn the page.
  scrollView_->setContentOffset(origin);
}

void PageViewController::scrollingEnded() {
  if (pages_.empty() || !scrollView_)
    return;
  const bool horizontal = orientation_ == NavigationOrientation::horizontal;
  const double length = horizontal ? scrollView_->bounds().width() : scrollView_->bounds().height();
  if (length <= 0)
    return;
  const Point offset = scrollView_->contentOffset();
  // Example: width 320 and offset 600 give 1.875, rounded to 2; with a previous page the current
  // slot is 1, so the next page is turned to.
  const double at = std::round((horizontal ? offset.x : offset.y) / length);
  const double current = before_ ? 1 : 0;
  if (at < current && before_)
    turnTo(before_, true);
  else if (at > current && after_)
    turnTo(after_, true);
  else
    arrangePages();
}

void PageViewController::turnTo(const std::shared_ptr<ViewController>& page, bool byUser) {
  // Held so that delegate calls and releasing the old page cannot free this controller mid-turn.
  const auto keepAlive = shared_from_this();
  const auto old = pages_.empty() ? nullptr : pages_.front();
  if (page == old) {
    arrangePages();
    return;
  }
  const auto delegate = delegate_.lock();
  if (byUser && delegate)
    delegate->willTransitionTo(*this, {page});
  attachChild(page);
  pages_ = {page};
  if (scrollView_) {
    const auto view = page->view();
    scrollView_->addSubview(view);
    // The new view starts where the user is looking; arrangePages then moves it and the offset to
    // its slot together.
    view->setFrame(Rect(scrollView_->contentOffset(), scrollView_->bounds().size));
    view->layoutIfNeeded();
  }
  const bool onScreen = isVisible();
  // Appearance is forwarded only while visible, and never as animated.
  if (onScreen) {
    if (old)
      old->beginAppearanceTransition(false, false);
    page->beginAppearanceTransition(true, false);
  }
  if (old) {
    if (auto view = old->viewIfLoaded(); view && scrollView_ && view->superview() == scrollView_)
      view->removeFromSuperview();
    detachChild(old);
  }
  if (onScreen) {
    if (old)
      old->endAppearanceTransition();
    page->endAppearanceTransition();
  }
  arrangePages();
  if (byUser && delegate) {
    std::vector<std::shared_ptr<ViewController>> previous;
    if (old)
      previous.push_back(old);
    // The turn reports finished and completed, with the old page as the previous one when there
    // was one.
    delegate->didFinishAnimating(*this, true, previous, true);
  }
}

void PageViewController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers,
    NavigationDirection,
    bool animated,
    std::function<void(bool)> completion) {
  // Nothing is turned and the completion is not called.
  if (controllers.empty() || !controllers.front())
    return;
  // The page is turned before runTransition starts, and the completion hears true whenever it is
  // called.
  turnTo(controllers.front(), false);
  runTransition(animated, TransitionKind::bringsIn, [completion = std::move(completion)] {
    if (completion)
      completion(true);
  });
}

}  // namespace kit
