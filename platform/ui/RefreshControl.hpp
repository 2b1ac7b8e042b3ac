#pragma once
// Pull-to-refresh for a scroll view (a table, a collection, a plain scroll view). It sits above
// the content; a pull that passes its animator's trigger and is released starts refreshing: the
// handler runs, and the control holds the top of the content inset open by the animator's
// executeIncremental so that the animator's view stays in sight until endRefreshing(). The look
// belongs to the animator (a plain spinner when none is given).
//
//   auto refresh = kit::RefreshControl::add(*table, animator, replies_.wrap([this] { reload(); }));
//   ... when the reply is in:  refresh->endRefreshing();

#include <functional>
#include <memory>

#include "platform/ui/RefreshAnimator.hpp"
#include "platform/ui/ScrollViewObserver.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ScrollView;

class RefreshControl : public View, public ScrollViewObserver {
 public:
  // Puts a control on `scrollView` (which owns it from then on) and returns it.
  static std::shared_ptr<RefreshControl> add(ScrollView& scrollView,
                                             std::shared_ptr<RefreshAnimator> animator,
                                             std::function<void()> handler);
  RefreshControl(std::shared_ptr<RefreshAnimator> animator, std::function<void()> handler);
  ~RefreshControl() override;

  const std::shared_ptr<RefreshAnimator>& animator() const { return animator_; }
  RefreshState state() const { return state_; }
  bool isRefreshing() const {
    return state_ == RefreshState::refreshing || state_ == RefreshState::autoRefreshing;
  }
  // Refreshes without a pull: shows the animator's view at the top and runs the handler.
  void beginRefreshing();
  // Lets the held space go and puts the content back at its top when it was showing the control.
  void endRefreshing();

  void layoutSubviews() override;
  void willMoveToSuperview(View* newSuperview) override;
  void didMoveToSuperview() override;
  std::string kindName() const override { return "RefreshControl"; }
  std::string stateDescription() const override;

  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewContentInsetDidChange(ScrollView& scrollView) override;
  void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity) override;

 private:
  ScrollView* scrollView() const;
  void place();
  void setState(RefreshState state);
  void start(RefreshState state);
  // Gives back the space held while refreshing.
  void releaseInset(ScrollView& scrollView);

  std::shared_ptr<RefreshAnimator> animator_;
  std::function<void()> handler_;
  RefreshState state_ = RefreshState::pullToRefresh;
  double held_ = 0;  // what this control added to the top content inset
};

}  // namespace kit
