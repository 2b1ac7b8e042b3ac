#pragma once
// A view whose content (its subviews) is larger than itself and is moved by dragging: the
// content offset is the bounds origin. Its own pan recognizer drags the content (only along an
// axis it can scroll, so a vertical list inside a horizontal pager lets sideways drags through),
// and when the finger lifts the content comes to rest on a target offset: the next page when
// paging, else where the flick would carry it; the delegate may change the target. The offset
// jumps to the target at once; the end of deceleration is reported after a fixed time on the
// main queue's clock. Table and collection views derive from it.
//
// A view that bounces lets a drag carry the offset past its range (a pull above the top, a push
// below the end) and settles back inside on release; without bouncing the drag stops at the edge.
// Components that live on a scroll view (a refresh control, a load-more footer) watch it as
// observers, so the delegate stays the screen's.
//
// The mouse wheel (or a two-finger trackpad scroll) drags the content too, along one axis: the
// first turn begins a drag, and a pause ends it with the wheel's speed, so the delegate hears
// the same begin and end as for a finger. Past an edge it pulls only a little, and only where the
// view bounces; the content springs back when the wheel rests. A wheel never flings on.

#include <memory>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"
#include "platform/ui/ScrollViewObserver.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ScrollView : public View {
 public:
  // Reported times of motion that the view does not really show.
  static constexpr double kDecelerationDuration = 0.5;
  static constexpr double kScrollAnimationDuration = 0.3;
  // How far a flick carries, per point-per-millisecond of velocity (the platform's normal
  // deceleration rate of 0.998 per millisecond).
  static constexpr double kFlickDistancePerVelocity = 0.998 / (1 - 0.998);
  // A drag ending faster than this (points per millisecond) turns the page.
  static constexpr double kPagingVelocity = 0.2;
  // The wheel's drag ends once no turn came for this long (seconds).
  static constexpr double kWheelEndDelay = 0.15;
  // How far the wheel can pull the content past an edge it bounces at (points).
  static constexpr double kWheelPullLimit = 30;
  // The wheel's speed at the end is read over this last stretch of its turns (seconds).
  static constexpr double kWheelVelocityWindow = 0.1;
  // A turn with no turn just before it counts as moving over this time (seconds), about the
  // time between the notches of a wheel spun fast.
  static constexpr double kWheelTurnTime = 0.04;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  Size contentSize() const { return contentSize_; }
  // Content that shrinks brings an offset beyond its new end back to that end (unless a finger
  // or the wheel holds the content), and reports the scroll.
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  // Moves the content (not limited to the scrollable range, as on the phone) and reports it.
  void setContentOffset(Point offset);
  // Animated: the delegate hears of the end of the scrolling animation after its duration.
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets);
  // The offsets the content can rest at.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls the least so that `rect` (content coordinates) is visible in the part of the view
  // that the content inset leaves clear (above a keyboard's inset, below a bar's).
  void scrollRectToVisible(const Rect& rect, bool animated);

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool isPagingEnabled = false;
  bool bounces = true;
  bool alwaysBounceVertical = false;
  bool alwaysBounceHorizontal = false;
  bool showsVerticalScrollIndicator = true;
  bool showsHorizontalScrollIndicator = true;
  bool scrollsToTop = true;

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return dragging_; }
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

  const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

  // --- Wheel (the window routes turns here; see Window::scrollWheel) ---
  // Whether a turn of `delta` (points the offset would grow by) moves the content: within its
  // range, or with `pastEdges` also beyond an edge it bounces at.
  bool takesWheel(Point delta, bool pastEdges) const;
  // Moves the content by `delta` as one turn of the wheel's drag, along the axis its first
  // turn took.
  void scrollWheel(Point delta);
  bool isWheelScrolling() const { return wheeling_; }
  // The axis the wheel's drag keeps to (the one its first turn took).
  bool isWheelScrollingVertically() const { return wheelVertical_; }
  // Ends the wheel's drag at once, as a pause of the wheel would (the window hands the rest of a
  // scroll on to another view).
  void endWheel();

  // Observers hear of scrolling beside the delegate; held weakly, each once.
  void addObserver(std::weak_ptr<ScrollViewObserver> observer);
  void removeObserver(const ScrollViewObserver& observer);

  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
  std::string kindName() const override { return "ScrollView"; }
  std::string stateDescription() const override;

 protected:
  // Who hears about scrolling; table and collection views answer with their own delegate.
  virtual std::shared_ptr<ScrollViewDelegate> scrollViewDelegate() const {
    return delegate_.lock();
  }

 private:
  void build();
  void handlePan(PanGestureRecognizer& pan);
  // `carries`: a flick carries the content on (a finger); a wheel's content stops where it is.
  void endDragging(Point panVelocity, bool carries = true);
  // The wheel's speed over its last turns, in points per second along its axis.
  double wheelVelocity() const;
  Point clamped(Point offset) const;
  void keepOffsetWithinContent();
  // Where a drag to `offset` puts the content: past the range only along axes that bounce.
  Point dragged(Point offset) const;
  Point restingTarget(Point offset, Point velocity, bool carries) const;
  template <class Call>
  void notifyObservers(Call call);
  Point pagedTarget(Point offset, Point velocity) const;
  void stopDeceleration();

  std::shared_ptr<PanGestureRecognizer> pan_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::vector<std::weak_ptr<ScrollViewObserver>> observers_;
  Size contentSize_;
  EdgeInsets contentInset_;
  Point dragStartOffset_;
  bool scrollEnabled_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  TaskHandle decelerationEnd_;
  TaskHandle animationEnd_;

  struct WheelTurn {
    double time;
    double step;     // along the wheel's axis
    double covered;  // the time the turn counts as moving over
  };
  bool wheeling_ = false;
  bool wheelVertical_ = true;
  // Where the turns alone would have put the content along the axis; the offset shown follows
  // it, held back past the edges.
  double wheelPosition_ = 0;
  std::vector<WheelTurn> wheelTurns_;
  TaskHandle wheelEnd_;
};

}  // namespace kit
