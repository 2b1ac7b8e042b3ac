#pragma once
// The top of a view tree on the screen and the entry point of touches. A touch is hit-tested
// once, at touch-down, to the front-most view that takes touches; from then on each phase goes
// first to the gesture recognizers of that view and its ancestors, then to the view itself
// unless a recognizer took the touch over. The window also keeps the first responder (keyboard
// focus) of its tree and lays the tree out on the main queue after changes, shows its root
// screen's view and tells the keyboard when focus comes and goes. The mouse wheel scrolls the
// innermost scroll view under the pointer that can move that way; views that cannot scroll (a
// bar or a box floating over a list) let it through to the scroll views behind them on the same
// screen, and the turns of one scroll stay with the view that took the first until it comes to
// an end it cannot be pulled past, when the rest goes on to the next view that can move.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Touch.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class AudioOutput;
class ScrollView;
class ViewController;

class Window : public View {
 public:
  // The screen's default size in points.
  static constexpr Rect kDefaultFrame{0, 0, 375, 812};

  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  std::string kindName() const override { return "Window"; }

  // --- Key window ---
  void makeKeyAndVisible();
  void makeKey();
  bool isKeyWindow() const;
  // The window that takes keyboard input, if any.
  static std::shared_ptr<Window> keyWindow();
  virtual void becomeKeyWindow() {}
  virtual void resignKeyWindow() {}

  // --- Root screen ---
  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  // Shows the screen's view filling the window; the old root leaves with everything it presents.
  // The new root appears at once when the window is visible, else when it is made visible.
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // --- Sound ---
  // The device the sound of this window's views plays on; none (silence) unless the desktop
  // window gave it one.
  const std::shared_ptr<AudioOutput>& audioOutput() const { return audioOutput_; }
  void setAudioOutput(std::shared_ptr<AudioOutput> output) { audioOutput_ = std::move(output); }

  // --- Focus ---
  std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
  // While true, the first responder is being made to resign by endEditing(force): it must not
  // refuse.
  bool isForcingResign() const { return forcingResign_; }
  // Holds back the keyboard's announcement of a focus change while it lives, so that a field
  // taking the focus tells its delegate it began editing before the keyboard says it will show,
  // as on the phone: screens that move for the keyboard know by then which field it must clear.
  class KeyboardAnnouncementHold {
   public:
    explicit KeyboardAnnouncementHold(Window& window);
    ~KeyboardAnnouncementHold();
    KeyboardAnnouncementHold(const KeyboardAnnouncementHold&) = delete;
    KeyboardAnnouncementHold& operator=(const KeyboardAnnouncementHold&) = delete;

   private:
    std::weak_ptr<Window> window_;
  };

  // --- Touches (locations in window coordinates) ---
  std::shared_ptr<Touch> touchDown(Point location);
  void touchMove(const std::shared_ptr<Touch>& touch, Point location);
  // Moves several touches in one event (a pinch).
  void touchesMove(const std::vector<std::pair<std::shared_ptr<Touch>, Point>>& moves);
  void touchUp(const std::shared_ptr<Touch>& touch);
  // Lifts several touches in one event (the fingers of a two-finger tap), so that a recognizer
  // that needs them all decides before any of them reaches the view under it.
  void touchesUp(const Touches& touches);
  void touchCancel(const std::shared_ptr<Touch>& touch);
  const Touches& activeTouches() const { return active_; }

  // --- Wheel ---
  // Points one notch of a mouse wheel scrolls.
  static constexpr double kWheelStep = 40;
  // A turn of the wheel (or a two-finger trackpad scroll) at `location`: `delta` is how far the
  // content there should move, in points (positive: towards its end, as the offset grows). Only
  // the turn's larger axis counts, so a vertical wheel never turns a horizontal pager's pages.
  void scrollWheel(Point location, Point delta);
  // A key that types no text, for the first responder and its next responders. True when used.
  // Unused, escape does what a tap around the front overlay does (closes a popover, an alert
  // with a cover, an open side menu), and the arrows turn the picker in view.
  bool pressKey(Key key);

  // Two taps count as one multi-tap when the second lands within this time and distance.
  static constexpr double kMultiTapInterval = 0.35;
  static constexpr double kMultiTapDistance = 45;

 private:
  friend class View;
  friend class ViewController;

  // Resigns a first responder without asking it (see View::endEditing).
  struct ForcedResign {
    explicit ForcedResign(Window& w) : window(w) { window.forcingResign_ = true; }
    ~ForcedResign() { window.forcingResign_ = false; }
    Window& window;
  };

  // Focus moving from one responder to another: the first one's resignation is not a loss of
  // focus (the keyboard stays up).
  struct FocusMove {
    explicit FocusMove(Window& w) : window(w) { window.movingFocus_ = true; }
    ~FocusMove() { window.movingFocus_ = false; }
    Window& window;
  };

  void setFirstResponder(std::weak_ptr<Responder> responder) {
    firstResponder_ = std::move(responder);
    focusDidChange();
  }
  void clearFirstResponderIf(const Responder& responder) {
    if (firstResponder_.lock().get() == &responder) {
      firstResponder_.reset();
      focusDidChange();
    }
  }
  void focusDidChange();
  void showRoot();
  void scheduleLayout();
  // One event of the touches, to the recognizers tracking them and then to the views they landed
  // on; each step below is one part of it.
  void deliver(Touch::Phase phase, const Touches& touches);
  static std::vector<std::shared_ptr<GestureRecognizer>> recognizersTracking(
      const Touches& touches);
  // Whether `view`, which a touch came down on, has left this window since, while the touch goes
  // on (moves or ends).
  bool leftSinceTouchDown(Touch::Phase phase, const std::shared_ptr<View>& view) const;
  void deliverToRecognizers(Touch::Phase phase,
                            const Touches& touches,
                            const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers);
  void deliverToViews(Touch::Phase phase, const Touches& touches);
  // The touches have ended or been cancelled: the window and their recognizers let them go.
  void forgetFinished(const Touches& touches,
                      const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers);
  // A screen was popped or dismissed in this window.
  void wayBackActed() { ++waysBack_; }
  // The front-most view `match` accepts that a tap could reach: shown, taking touches, on screen
  // and in front of any layer that covers the window.
  std::shared_ptr<View> frontMostReachable(const std::function<bool(View&)>& match);

  std::weak_ptr<Responder> firstResponder_;
  bool forcingResign_ = false;
  bool movingFocus_ = false;
  int announcementHolds_ = 0;
  bool announcementHeld_ = false;
  std::shared_ptr<ViewController> root_;
  std::shared_ptr<AudioOutput> audioOutput_;
  bool layoutScheduled_ = false;
  Touches active_;
  // The scroll view the wheel's current scroll went to.
  std::weak_ptr<ScrollView> wheelScrollView_;
  // The last completed tap, for tap counts.
  double lastTapTime_ = -1e300;
  Point lastTapLocation_;
  int lastTapCount_ = 0;
  // Whether that tap went back (a click on back, a sheet's Close, an alert's answer): the second
  // tap of a double tap on its spot lands nowhere.
  bool lastTapWentBack_ = false;
  // How many ways back acted; a touch whose delivery changes it went back.
  unsigned long waysBack_ = 0;
};

}  // namespace kit
