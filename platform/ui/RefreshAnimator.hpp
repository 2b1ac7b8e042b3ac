#pragma once
// The look of a refresh control: the view it places above the content while the user pulls,
// with the distances the control reads from it. The control tells it when refreshing begins and
// ends, how far the pull has come and when its state changes; what it shows is its own affair.
// A screen that wants its own look hands the control an object of this interface.

#include <memory>

#include "platform/ui/EdgeInsets.hpp"

namespace kit {

class View;

// The states of a refresh control, in the order a pull moves through them. No more data is
// final for an animator that keeps it (a pull can no longer reach its trigger).
enum class RefreshState { pullToRefresh, releaseToRefresh, refreshing, autoRefreshing, noMoreData };

class RefreshAnimator {
 public:
  virtual ~RefreshAnimator() = default;

  // The view the control places (often the animator itself).
  virtual std::shared_ptr<View> view() = 0;
  // Space the control leaves around the view.
  virtual EdgeInsets insets() const = 0;
  virtual void setInsets(EdgeInsets insets) = 0;
  // How far (points past the top) a pull must come for its release to refresh.
  virtual double trigger() const = 0;
  virtual void setTrigger(double trigger) = 0;
  // The height the control holds open above the content while refreshing.
  virtual double executeIncremental() const = 0;
  virtual void setExecuteIncremental(double height) = 0;
  virtual RefreshState state() const = 0;
  virtual void setState(RefreshState state) = 0;

  virtual void refreshAnimationBegin() = 0;
  virtual void refreshAnimationEnd() = 0;
  // `progress` is the pull's distance over the trigger (1 at the trigger, more beyond).
  virtual void pullProgressDidChange(double progress) = 0;
  virtual void stateDidChange(RefreshState state) = 0;
};

}  // namespace kit
