#pragma once
// Drives screens the way a UI test framework does: finds exactly one view by
// accessibility identifier, accessibility label or visible text; taps, presses, drags, swipes
// and pinches through the window's real touch path; turns the mouse wheel through the window's
// wheel path, as the desktop window does; and pumps the main queue on the virtual
// clock. Failures throw DriverError, which the test reports with a dump of the view tree.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Point.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"

namespace support {

// What to look for. Hidden views (hidden, or more transparent than 0.01, themselves or through
// an ancestor) are left out unless asked for.
struct By {
  enum class Kind { identifier, label, text };
  Kind kind = Kind::identifier;
  std::string value;
  bool includeHidden = false;

  static By identifier(std::string value) { return {Kind::identifier, std::move(value)}; }
  static By label(std::string value) { return {Kind::label, std::move(value)}; }
  static By text(std::string value) { return {Kind::text, std::move(value)}; }
  By includingHidden() const {
    By copy = *this;
    copy.includeHidden = true;
    return copy;
  }
  std::string describe() const;
};

class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SwipeDirection { left, right, up, down };

class ScreenDriver {
 public:
  // Seconds a finger rests on the glass in a tap, and between the samples of a drag.
  static constexpr double kTapHold = 0.05;
  static constexpr double kDragStep = 0.02;
  static constexpr double kFinalStep = 1.0 / 60;

  // Drives the tree under `root` (a window, or a view in one).
  explicit ScreenDriver(std::shared_ptr<kit::View> root);

  // --- Finding ---
  std::shared_ptr<kit::View> find(const By& query) const;
  template <class T>
  std::shared_ptr<T> find(const By& query) const {
    auto view = find(query);
    auto typed = std::dynamic_pointer_cast<T>(view);
    if (!typed)
      fail("the view found by " + query.describe() + " is a " + view->kindName());
    return typed;
  }
  std::vector<std::shared_ptr<kit::View>> findAll(const By& query) const;
  bool exists(const By& query) const { return !findAll(query).empty(); }

  // --- Touches ---
  // Taps the centre of the view (whatever is on top there gets the tap).
  void tap(const By& query) { tap(*find(query)); }
  void tap(const kit::View& view);
  void tapAt(kit::Point windowPoint);
  void doubleTap(const kit::View& view);
  void longPress(const kit::View& view, double seconds = 1.0);
  // Drags from the view's centre by `translation`, ending at `velocity` (points per second)
  // before the finger lifts; a zero velocity pauses first so that nothing flings.
  void drag(const kit::View& view, kit::Point translation, kit::Point velocity = {});
  void dragFrom(kit::Point windowPoint, kit::Point translation, kit::Point velocity = {});
  // A quick 150-point stroke from the view's centre.
  void swipe(const kit::View& view, SwipeDirection direction);
  // Two fingers about the view's centre move apart (scale > 1) or together.
  void pinch(const kit::View& view, double scale);
  // Drags the content by `delta` (positive: content offset grows) without flinging.
  void scroll(const kit::ScrollView& scrollView, kit::Point delta);
  // A finger put down on the view's centre that stays down until lift(), so a test can look at
  // the screen mid-drag (an offset pulled past the top, a refresh control armed).
  class Finger {
   public:
    // Moves the finger to `translation` from where it went down, in small steps.
    void moveTo(kit::Point translation);
    // Lifts the finger after resting, so nothing flings.
    void lift();

   private:
    friend class ScreenDriver;
    Finger(ScreenDriver& driver, std::shared_ptr<kit::Touch> touch, kit::Point start)
        : driver_(&driver), touch_(std::move(touch)), start_(start), at_(start) {}
    ScreenDriver* driver_;
    std::shared_ptr<kit::Touch> touch_;
    kit::Point start_;
    kit::Point at_;
  };
  Finger press(const kit::View& view);

  // --- Wheel ---
  // Seconds between the notches of a wheel spun briskly.
  static constexpr double kWheelInterval = 0.02;
  // Turns the mouse wheel over the view's centre by `notches` (each kit::Window::kWheelStep
  // points; positive y scrolls down, towards the content's end, positive x to the right), one
  // notch every `interval` seconds, then lets the wheel rest until its scroll has ended.
  void wheel(const kit::View& view, kit::Point notches, double interval = kWheelInterval);
  void wheelAt(kit::Point windowPoint, kit::Point notches, double interval = kWheelInterval);
  // One vertical turn of the wheel by `notches` at once (positive: towards the content's end),
  // without waiting for what it set going to end.
  void wheel(const kit::View& view, double notches);
  void wheelAt(kit::Point windowPoint, double notches);

  // --- Keyboard ---
  // Presses a key that types no text (an arrow) for whatever has focus, through the window.
  void pressKey(kit::Key key);
  // Focuses a text field or text view (tapping it when it is not the first responder) and types
  // `text` one character (code point) at a time, as a keyboard does: each goes through the
  // delegate and sends editing-changed on its own; a refused character is simply not typed.
  void type(kit::View& field, std::string_view text);
  void type(const By& query, std::string_view text) { type(*find(query), text); }
  // Focuses the field and inserts `text` in one edit, as pasting does.
  void paste(kit::View& field, std::string_view text);
  void deleteBackward(kit::View& field, int times = 1);
  void pressReturn(kit::View& field);

  // --- Time ---
  // Runs what is ready on the main queue without letting time pass.
  void pump();
  // Lets `seconds` pass on the virtual clock, running what falls due.
  void wait(double seconds);

  // --- Reading ---
  // One line per view: kind, identifier, label, frame, text and state, indented by depth.
  std::string dump() const;
  static std::string dump(const kit::View& root);
  // The view's frame in window coordinates.
  static kit::Rect frameInWindow(const kit::View& view);

  kit::Window& window() const;

 private:
  [[noreturn]] void fail(const std::string& message) const;
  kit::Point centreOf(const kit::View& view) const;
  // The window, once no screen is being pushed, popped, presented or dismissed: a finger lands on
  // a screen in place (the window takes no touches while a screen comes in).
  kit::Window& stillWindow() const;
  // Puts a finger down at `point` in the still window. A tap the window lets go, as the second of
  // a double tap on a spot where a way back just acted, is tapped again once the double-tap
  // interval is over, as a person whose tap did nothing taps again.
  std::shared_ptr<kit::Touch> fingerDown(kit::Point point);
  // Makes a text field or text view the first responder, by tapping it when needed.
  void focus(kit::View& field);

  std::shared_ptr<kit::View> root_;
};

}  // namespace support
