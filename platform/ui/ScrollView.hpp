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

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  Size contentSize() const { return contentSize_; }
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
  // The wheel moves the content by its delta within the range it can rest in; at its end that
  // way it takes nothing, so the scroll view around it moves instead.
  bool scrollWheel(Point location, Point delta) override;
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
  void endDragging(Point panVelocity);
  Point clamped(Point offset) const;
  // Where a drag to `offset` puts the content: past the range only along axes that bounce.
  Point dragged(Point offset) const;
  Point restingTarget(Point offset, Point velocity) const;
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
};

}  // namespace kit
