/*
 * Pull-to-refresh that watches the scroll view it sits in. Each scroll re-places the control above
 * the content and, during a drag, passes the pull to the animator and switches between the pull
 * and release states. A release past the trigger widens the top content inset by
 * executeIncremental, records that amount in held_ and runs the handler. endRefreshing, or a move
 * to another superview, gives exactly that amount back.
 */
#include "platform/ui/RefreshControl.hpp"

#include <algorithm>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/ScrollView.hpp"

namespace kit {

namespace {

// The look when a screen brings none: a spinner while refreshing.
class SpinnerRefreshAnimator : public View, public RefreshAnimator {
 public:
  // Sixty points serve as both the default trigger distance and the default height held open while
  // refreshing.
  static constexpr double kHeight = 60;

  SpinnerRefreshAnimator() : spinner_(std::make_shared<ActivityIndicatorView>()) {
    spinner_->markInternal();
    addSubview(spinner_);
  }

  std::shared_ptr<View> view() override { return sharedAs<View>(); }
  EdgeInsets insets() const override { return insets_; }
  void setInsets(EdgeInsets insets) override { insets_ = insets; }
  double trigger() const override { return trigger_; }
  void setTrigger(double trigger) override { trigger_ = trigger; }
  double executeIncremental() const override { return incremental_; }
  void setExecuteIncremental(double height) override { incremental_ = height; }
  RefreshState state() const override { return state_; }
  void setState(RefreshState state) override { state_ = state; }
  void refreshAnimationBegin() override { spinner_->startAnimating(); }
  void refreshAnimationEnd() override { spinner_->stopAnimating(); }
  void pullProgressDidChange(double) override {}
  void stateDidChange(RefreshState state) override { state_ = state; }

  void layoutSubviews() override {
    spinner_->sizeToFit();
    spinner_->setCenter({bounds().midX(), bounds().midY()});
  }

 private:
  std::shared_ptr<ActivityIndicatorView> spinner_;
  EdgeInsets insets_;
  double trigger_ = kHeight;
  double incremental_ = kHeight;
  RefreshState state_ = RefreshState::pullToRefresh;
};

}  // namespace

std::shared_ptr<RefreshControl> RefreshControl::add(ScrollView& scrollView,
                                                    std::shared_ptr<RefreshAnimator> animator,
                                                    std::function<void()> handler) {
  auto control = std::make_shared<RefreshControl>(std::move(animator), std::move(handler));
  scrollView.addSubview(control);
  return control;
}

// A null animator is replaced by the spinner one, so animator_ is never null afterwards; an
// animator whose view() is null adds nothing.
RefreshControl::RefreshControl(std::shared_ptr<RefreshAnimator> animator,
                               std::function<void()> handler)
    : animator_(animator ? std::move(animator) : std::make_shared<SpinnerRefreshAnimator>()),
      handler_(std::move(handler)) {
  if (auto view = animator_->view())
    addSubview(view);
}

RefreshControl::~RefreshControl() = default;

ScrollView* RefreshControl::scrollView() const {
  return dynamic_cast<ScrollView*>(superview().get());
}

// Gives the held inset back to the scroll view being left and stops observing it; a move back onto
// the same scroll view keeps everything as it is.
void RefreshControl::willMoveToSuperview(View* newSuperview) {
  if (auto* old = scrollView(); old && old != newSuperview) {
    releaseInset(*old);
    old->removeObserver(*this);
    state_ = RefreshState::pullToRefresh;
  }
}

void RefreshControl::didMoveToSuperview() {
  if (auto* scroll = scrollView()) {
    scroll->addObserver(std::static_pointer_cast<RefreshControl>(sharedAs<View>()));
    place();
  }
}

// Sits right above the content's origin, in the scroll view's content coordinates. Example:
// executeIncremental 60 with animator insets top 10 and bottom 0 gives height 70 and the frame (0,
// -70, width, 70).
void RefreshControl::place() {
  auto* scroll = scrollView();
  if (!scroll)
    return;
  const EdgeInsets insets = animator_->insets();
  const double height = animator_->executeIncremental() + insets.top + insets.bottom;
  setFrame(Rect(0, -height, scroll->bounds().width(), height));
}

void RefreshControl::layoutSubviews() {
  const EdgeInsets insets = animator_->insets();
  if (auto view = animator_->view())
    view->setFrame(Rect(insets.left, insets.top,
                        std::max(0.0, bounds().width() - insets.left - insets.right),
                        std::max(0.0, bounds().height() - insets.top - insets.bottom)));
}

void RefreshControl::setState(RefreshState state) {
  if (state == state_)
    return;
  state_ = state;
  animator_->stateDidChange(state);
}

void RefreshControl::scrollViewDidScroll(ScrollView& scroll) {
  place();
  if (!scroll.isDragging() || isRefreshing() || isHidden())
    return;
  // offset.y plus the top inset is zero when the content rests at its top, so pull counts the
  // points dragged past that. Example: top inset 0, offset -75 and trigger 60 give pull 75,
  // progress 1.25 and releaseToRefresh; a trigger of 0 or less reports progress 0.
  const double pull = -(scroll.contentOffset().y + scroll.contentInset().top);
  const double trigger = animator_->trigger();
  animator_->pullProgressDidChange(trigger > 0 ? std::max(0.0, pull) / trigger : 0.0);
  setState(pull >= trigger ? RefreshState::releaseToRefresh : RefreshState::pullToRefresh);
}

void RefreshControl::scrollViewContentInsetDidChange(ScrollView&) {
  place();
}

// The scroll view tells observers before it picks the resting offset, so the inset that start adds
// already lowers the minimum offset and the content settles with the control in view.
void RefreshControl::scrollViewWillEndDragging(ScrollView&, Point) {
  if (state_ == RefreshState::releaseToRefresh)
    start(RefreshState::refreshing);
}

// held_ is stored before the inset grows so that releaseInset takes back exactly that amount. The
// handler runs last, when isRefreshing is already true, so a nested beginRefreshing does nothing.
void RefreshControl::start(RefreshState state) {
  auto* scroll = scrollView();
  if (!scroll || isRefreshing())
    return;
  const auto keepAlive = sharedAs<View>();
  held_ = animator_->executeIncremental();
  EdgeInsets inset = scroll->contentInset();
  inset.top += held_;
  scroll->setContentInset(inset);
  animator_->refreshAnimationBegin();
  setState(state);
  if (handler_)
    handler_();
}

// After start the minimum offset includes the held space, so scrolling to it shows the animator's
// view. Example: top inset 0 and executeIncremental 60 end at offset y -60.
void RefreshControl::beginRefreshing() {
  auto* scroll = scrollView();
  if (!scroll || isRefreshing())
    return;
  const auto keepAlive = sharedAs<View>();
  start(RefreshState::autoRefreshing);
  if (auto* s = scrollView())
    s->setContentOffset({s->contentOffset().x, -s->contentInset().top}, true);
}

// held_ is cleared before the inset changes, so a second call, even one made during the
// notification, subtracts nothing.
void RefreshControl::releaseInset(ScrollView& scroll) {
  if (held_ == 0)
    return;
  EdgeInsets inset = scroll.contentInset();
  inset.top -= held_;
  held_ = 0;
  scroll.setContentInset(inset);
}

void RefreshControl::endRefreshing() {
  if (!isRefreshing())
    return;
  const auto keepAlive = sharedAs<View>();
  animator_->refreshAnimationEnd();
  setState(RefreshState::pullToRefresh);
  auto* scroll = scrollView();
  if (!scroll)
    return;
  releaseInset(*scroll);
  // Back to the top of the content when the control was showing; a user who scrolled on keeps
  // their place.
  const Point offset = scroll->contentOffset();
  // After the release the minimum offset no longer counts the held space. Example: top inset 0,
  // held 60, offset -60: top becomes 0, so the content scrolls back to 0 unless a finger holds it.
  const double top = scroll->minimumContentOffset().y;
  if (offset.y < top && !scroll->isDragging())
    scroll->setContentOffset({offset.x, top}, true);
}

std::string RefreshControl::stateDescription() const {
  switch (state_) {
    case RefreshState::pullToRefresh:
      return "pull to refresh";
    case RefreshState::releaseToRefresh:
      return "release to refresh";
    case RefreshState::refreshing:
      return "refreshing";
    case RefreshState::autoRefreshing:
      return "auto refreshing";
    case RefreshState::noMoreData:
      return "no more data";
  }
  return {};
}

}  // namespace kit
