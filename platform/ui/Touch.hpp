#pragma once
// One finger on the screen, from touch-down to lift-off. The window creates it, hit-tests it to a
// view once at touch-down, and hands the same object to that view and to the gesture recognizers
// of the view and its ancestors at every phase. Times come from the main queue's clock.

#include <memory>
#include <vector>

#include "platform/ui/Point.hpp"

namespace kit {

class GestureRecognizer;
class View;
class Window;

class Touch {
 public:
  enum class Phase { began, moved, stationary, ended, cancelled };

  Phase phase() const { return phase_; }
  double timestamp() const { return timestamp_; }
  // How many taps in quick succession at about this place this touch completes (1 for a single
  // tap).
  int tapCount() const { return tapCount_; }

  // The location in `view`'s coordinates, or in the window's when `view` is null.
  Point location(const View* view) const;
  Point previousLocation(const View* view) const;
  Point locationInWindow() const { return location_; }

  // The view the touch landed on; it keeps getting the touch when the finger leaves it.
  std::shared_ptr<View> view() const { return view_; }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

 private:
  friend class Window;
  friend class GestureRecognizer;

  Phase phase_ = Phase::began;
  double timestamp_ = 0;
  int tapCount_ = 1;
  Point location_;
  Point previous_;
  Point start_;
  std::shared_ptr<View> view_;
  std::weak_ptr<Window> window_;
  std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
  bool deliveredToView_ = false;
  bool cancelledForView_ = false;
  // A screen was popped or dismissed while one of its phases was delivered (it clicked back).
  bool wentBack_ = false;
};

}  // namespace kit
