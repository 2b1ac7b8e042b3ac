/*
 * A footer view that sits just below a scroll view's content and asks for more when scrolled into
 * sight. Moving into a scroll view registers it as an observer and adds its height to the bottom
 * content inset once, tracked by holdsInset_; leaving takes both back. Every content-size change
 * and scroll moves it back to the content's end. A scroll that brings its top into view while idle
 * calls startLoading, which runs the handler. The owner ends the load with stopLoading or
 * noticeNoMoreData, and show keeps the spinner and label in step with the state.
 */
#include "platform/ui/LoadMoreFooter.hpp"

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

namespace kit {

std::shared_ptr<LoadMoreFooter> LoadMoreFooter::add(ScrollView& scrollView,
                                                    std::function<void()> handler) {
  auto footer = std::make_shared<LoadMoreFooter>(std::move(handler));
  // Joining the scroll view runs didMoveToSuperview, which does the observing, inset and placing.
  scrollView.addSubview(footer);
  return footer;
}

LoadMoreFooter::LoadMoreFooter(std::function<void()> handler)
    : View(Rect(0, 0, 0, kHeight)),
      handler_(std::move(handler)),
      spinner_(std::make_shared<ActivityIndicatorView>()),
      label_(std::make_shared<Label>()) {
  spinner_->markInternal();
  label_->setText(kDefaultNoMoreDataDescription);
  label_->setTextAlignment(TextAlignment::center);
  // The label shows only in the no-more-data state.
  label_->setHidden(true);
  addSubview(spinner_);
  addSubview(label_);
}

LoadMoreFooter::~LoadMoreFooter() = default;

ScrollView* LoadMoreFooter::scrollView() const {
  return dynamic_cast<ScrollView*>(superview().get());
}

void LoadMoreFooter::willMoveToSuperview(View* newSuperview) {
  auto* old = scrollView();
  // Nothing to undo outside a scroll view, or when staying in the same one.
  if (!old || old == newSuperview)
    return;
  old->removeObserver(*this);
  if (holdsInset_) {
    EdgeInsets inset = old->contentInset();
    inset.bottom -= kHeight;
    // Cleared so that a later move into a scroll view adds the height again.
    holdsInset_ = false;
    old->setContentInset(inset);
  }
}

void LoadMoreFooter::didMoveToSuperview() {
  auto* scroll = scrollView();
  if (!scroll)
    return;
  scroll->addObserver(std::static_pointer_cast<LoadMoreFooter>(sharedAs<View>()));
  if (!holdsInset_) {
    EdgeInsets inset = scroll->contentInset();
    inset.bottom += kHeight;
    holdsInset_ = true;
    scroll->setContentInset(inset);
  }
  place();
}

void LoadMoreFooter::place() {
  if (auto* scroll = scrollView())
    setFrame(Rect(0, scroll->contentSize().height, scroll->bounds().width(), kHeight));
}

void LoadMoreFooter::layoutSubviews() {
  const Rect b = bounds();
  spinner_->sizeToFit();
  spinner_->setCenter({b.midX(), b.midY()});
  label_->setFrame(b);
}

void LoadMoreFooter::scrollViewContentSizeDidChange(ScrollView&) {
  place();
}

void LoadMoreFooter::scrollViewDidScroll(ScrollView& scroll) {
  place();
  // Only an idle, shown footer under some content starts a load, so neither a load in progress nor
  // the no-more-data state calls the handler again.
  if (state_ != State::idle || isHidden() || scroll.contentSize().height <= 0)
    return;
  // The footer's top edge has come into sight above the bottom of the view.
  const double visibleBottom = scroll.contentOffset().y + scroll.bounds().height();
  // For example, content 1000 high, a view 600 high and an offset of 401 give a visible bottom of
  // 1001, past the footer's top at 1000, so loading starts.
  if (visibleBottom > frame().minY())
    startLoading();
}

void LoadMoreFooter::show(State state) {
  state_ = state;
  label_->setHidden(state != State::noMoreData);
  if (state == State::loading)
    spinner_->startAnimating();
  else
    spinner_->stopAnimating();
}

void LoadMoreFooter::startLoading() {
  if (state_ != State::idle)
    return;
  // Keeps the footer alive while the handler runs, even if the handler removes it from its scroll
  // view.
  const auto keepAlive = sharedAs<View>();
  show(State::loading);
  if (handler_)
    handler_();
}

void LoadMoreFooter::stopLoading() {
  // Ends only a load; the no-more-data state stays.
  if (state_ == State::loading)
    show(State::idle);
}

void LoadMoreFooter::noticeNoMoreData() {
  show(State::noMoreData);
}

void LoadMoreFooter::resetNoMoreData() {
  if (state_ == State::noMoreData)
    show(State::idle);
}

void LoadMoreFooter::setNoMoreDataDescription(std::string text) {
  label_->setText(std::move(text));
}

std::string LoadMoreFooter::stateDescription() const {
  switch (state_) {
    case State::idle:
      return "idle";
    case State::loading:
      return "loading";
    case State::noMoreData:
      return "no more data";
  }
  // Not reached for the three states listed.
  return {};
}

}  // namespace kit
