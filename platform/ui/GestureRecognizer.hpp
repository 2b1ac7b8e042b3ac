#pragma once
// Turns the touches on a view into a gesture and calls its targets. The window feeds every
// recognizer of the touched view and its ancestors; subclasses (tap, pan, long press, swipe,
// pinch) read the touches and move the state machine. Discrete gestures go possible -> recognized
// (= ended) or failed; continuous ones possible -> began -> changed... -> ended or cancelled.
// Only one recognizer of a touch wins unless the delegates allow simultaneous recognition.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Point.hpp"
#include "platform/ui/Responder.hpp"

namespace kit {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) {
    return true;
  }
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                              GestureRecognizer& /*other*/) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  enum class State { possible, began, changed, ended, cancelled, failed };
  static constexpr State recognized = State::ended;

  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action);
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // Targets are called on every state change but to failed; the id removes one.
  std::uint64_t addTarget(Action action);
  // A member of `target` called with the recognizer, while the target lives (held weakly).
  template <class T, class R>
  std::uint64_t addTarget(const std::shared_ptr<T>& target, void (T::*method)(R&)) {
    return addTarget([weak = std::weak_ptr<T>(target), method](GestureRecognizer& r) {
      if (auto t = weak.lock())
        ((*t).*method)(static_cast<R&>(r));
    });
  }
  void removeTarget(std::uint64_t id);

  State state() const { return state_; }
  std::shared_ptr<View> view() const;
  bool isEnabled() const { return enabled_; }
  // Disabling cancels a gesture in progress.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView = true;

  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  // This recognizer waits until `other` fails, and fails when `other` is recognized.
  void requireToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The centroid of the gesture's touches in `view`'s coordinates (the window's when null);
  // after the touches lifted, where they were last.
  Point location(const View* view) const;
  std::size_t numberOfTouches() const { return touches_.size(); }
  Point locationOfTouch(std::size_t index, const View* view) const;

  // Called by the window as touches arrive. Subclasses override them and call setState.
  virtual void touchesBegan(const Touches& touches);
  virtual void touchesMoved(const Touches& touches);
  virtual void touchesEnded(const Touches& touches);
  virtual void touchesCancelled(const Touches& touches);

  // Whether this recognizer may recognize together with `other`, by either delegate.
  bool canRecognizeSimultaneously(GestureRecognizer& other);

  // A short name for dumps and messages ("tap", "pan").
  virtual const char* kindName() const { return "gesture"; }

 protected:
  // Moves the state machine: checks the delegate and the view before beginning, lets the winner
  // fail its rivals, cancels the view's touches when asked, and calls the targets.
  void setState(State state);
  // Back to possible once the gesture ended; subclasses clear their own tracking.
  virtual void reset() {}

  const Touches& touches() const { return touches_; }
  // Back to possible once the state is final and no touch is left (a recognizer that fails on a
  // timer, after its touches lifted, calls it).
  void resetIfDone();

 private:
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  friend class View;
  friend class Window;

  bool shouldBegin();
  void applyState(State state);
  void fail();
  void fireTargets();
  void dependencyFailed();
  void dependencyRecognized();
  void attach(View* view) { view_ = view; }
  void addTouch(const std::shared_ptr<Touch>& touch);
  void forgetFinishedTouches();

  View* view_ = nullptr;  // the owning view; cleared when it lets the recognizer go
  State state_ = State::possible;
  bool enabled_ = true;
  std::optional<State> pending_;  // a state held back until a required recognizer fails
  std::weak_ptr<GestureRecognizer> requiredToFail_;
  std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
  Touches touches_;
  Point lastLocation_;  // window coordinates
  std::vector<std::pair<std::uint64_t, Action>> targets_;
  std::uint64_t nextTargetId_ = 1;
};

}  // namespace kit
