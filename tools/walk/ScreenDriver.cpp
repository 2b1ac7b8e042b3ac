/*
 * Implements the test driver that finds views in a tree and feeds touches, wheel turns and
 * keystrokes into a window, running the main queue on the virtual clock after each. Finding walks
 * the tree depth first from root_, filtering by the query and by visibility; find() demands
 * exactly one match, and fail() throws DriverError carrying a dump of the tree. Touch methods turn
 * a view into its centre in window coordinates, put the finger down through fingerDown (which
 * first waits out screen transitions), and finish with pump() so handlers have run before the
 * caller looks. Text methods focus the field first, then apply the edit to whichever text type it
 * is.
 */
#include "tools/walk/ScreenDriver.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Utf16.hpp"
#include "platform/ui/ViewController.hpp"

namespace support {

namespace {

// Walks up through every superview: a hidden flag or an alpha below 0.01 anywhere on the way hides
// the view; reaching the top without either shows it.
bool isShown(const kit::View& view) {
  for (auto v = view.sharedAs<const kit::View>(); v; v = v->superview()) {
    if (v->isHidden() || v->alpha() < 0.01)
      return false;
  }
  return true;
}

// Identifier queries also match internal views; label and text queries skip them.
bool matches(const kit::View& view, const By& query) {
  switch (query.kind) {
    case By::Kind::identifier:
      return view.accessibilityIdentifier == query.value;
    case By::Kind::label:
      return !view.isInternal() && view.accessibilityLabel == query.value;
    case By::Kind::text:
      return !view.isInternal() && view.visibleText() == query.value;
  }
  // Reached only for a Kind value outside the enum.
  return false;
}

// One line shared by dumps and failure messages; for example, a view with identifier ok, frame
// (10,20,80,44) and text OK gives its kindName followed by ` #ok (10,20,80,44) "OK"`.
std::string shortDescription(const kit::View& view) {
  std::ostringstream s;
  const kit::Rect f = view.frame();
  s << view.kindName();
  if (!view.accessibilityIdentifier.empty())
    s << " #" << view.accessibilityIdentifier;
  if (!view.accessibilityLabel.empty())
    s << " @\"" << view.accessibilityLabel << "\"";
  s << " (" << f.origin.x << "," << f.origin.y << "," << f.size.width << "," << f.size.height
    << ")";
  if (const std::string text = view.visibleText(); !text.empty())
    s << " \"" << text << "\"";
  if (const std::string state = view.stateDescription(); !state.empty())
    s << " [" << state << "]";
  if (view.isHidden())
    s << " [hidden]";
  if (view.alpha() < 1)
    s << " [alpha " << view.alpha() << "]";
  if (!view.isUserInteractionEnabled())
    s << " [no touches]";
  return s.str();
}

// Indents two spaces per depth; an internal view without an identifier is skipped together with
// its whole subtree.
void dumpInto(std::ostringstream& out, const kit::View& view, int depth) {
  out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << shortDescription(view) << "\n";
  for (const auto& child : view.subviews()) {
    if (child->isInternal() && child->accessibilityIdentifier.empty())
      continue;
    dumpInto(out, *child, depth + 1);
  }
}

}  // namespace

std::string By::describe() const {
  const char* what = kind == Kind::identifier ? "identifier"
                     : kind == Kind::label    ? "label"
                                              : "text";
  return std::string(what) + " \"" + value + "\"";
}

ScreenDriver::ScreenDriver(std::shared_ptr<kit::View> root) : root_(std::move(root)) {}

void ScreenDriver::fail(const std::string& message) const {
  throw DriverError(message + "\nView tree:\n" + dump());
}

std::vector<std::shared_ptr<kit::View>> ScreenDriver::findAll(const By& query) const {
  // Lays out first, so that views changed since the last layout pass are matched in their current
  // state.
  root_->layoutIfNeeded();
  std::vector<std::shared_ptr<kit::View>> found;
  // A std::function lets the lambda call itself; children of a match are still visited, so nested
  // matches are all returned.
  std::function<void(const std::shared_ptr<kit::View>&)> visit =
      [&](const std::shared_ptr<kit::View>& view) {
        if (matches(*view, query) && (query.includeHidden || isShown(*view))) {
          found.push_back(view);
        }
        for (const auto& child : view->subviews())
          visit(child);
      };
  visit(root_);
  return found;
}

std::shared_ptr<kit::View> ScreenDriver::find(const By& query) const {
  const auto found = findAll(query);
  // Exactly one match is required; with none, or with several (each listed), fail throws, so no
  // return is needed after it.
  if (found.size() == 1)
    return found.front();
  if (found.empty())
    fail("no view with " + query.describe());
  std::string list;
  for (const auto& view : found)
    list += "\n  " + shortDescription(*view);
  fail(std::to_string(found.size()) + " views with " + query.describe() + ":" + list);
}

kit::Window& ScreenDriver::window() const {
  auto w = root_->window();
  if (!w)
    fail("the driven view is in no window, so it cannot be touched");
  return *w;
}

// Polls once a quarter of a transition duration, up to 40 times, so it gives up after ten
// transition durations (40 × 1/4).
kit::Window& ScreenDriver::stillWindow() const {
  kit::Window& w = window();
  // Transitions started one after another are waited out too, up to a bound.
  constexpr int kSteps = 40;
  for (int step = 0; step < kSteps; ++step) {
    const auto& root = w.rootViewController();
    if (!root || !root->isInTransition())
      return w;
    kit::MainQueue::main().runFor(kit::ViewController::kTransitionDuration / 4);
  }
  fail("a screen is still being pushed, popped, presented or dismissed");
}

// Converting to no view gives window coordinates.
kit::Rect ScreenDriver::frameInWindow(const kit::View& view) {
  return view.convertRectTo(view.bounds(), nullptr);
}

// Fails for a view in another window; window() itself fails when the root is in no window.
kit::Point ScreenDriver::centreOf(const kit::View& view) const {
  if (view.window().get() != &window())
    fail("the view " + shortDescription(view) + " is not in this window");
  // Frames set since the last turn of the main queue are laid out before the finger lands.
  window().layoutIfNeeded();
  return frameInWindow(view).center();
}

void ScreenDriver::tap(const kit::View& view) {
  tapAt(centreOf(view));
}

// A touch cancelled on arrival is retried once after the multi-tap interval; the second touch is
// returned whatever its phase.
std::shared_ptr<kit::Touch> ScreenDriver::fingerDown(kit::Point point) {
  auto touch = stillWindow().touchDown(point);
  if (touch->phase() == kit::Touch::Phase::cancelled) {
    wait(kit::Window::kMultiTapInterval);
    touch = stillWindow().touchDown(point);
  }
  return touch;
}

void ScreenDriver::tapAt(kit::Point point) {
  kit::Window& w = window();
  auto touch = fingerDown(point);
  wait(kTapHold);
  w.touchUp(touch);
  pump();
}

void ScreenDriver::doubleTap(const kit::View& view) {
  tap(view);
  wait(kTapHold);
  // The second tap comes as quickly as a person's, whatever the first set going.
  kit::Window& w = window();
  // This touch skips fingerDown, so it neither waits out a transition nor retries.
  auto touch = w.touchDown(centreOf(view));
  wait(kTapHold);
  w.touchUp(touch);
  pump();
}

void ScreenDriver::longPress(const kit::View& view, double seconds) {
  kit::Window& w = window();
  auto touch = fingerDown(centreOf(view));
  wait(seconds);
  w.touchUp(touch);
  pump();
}

void ScreenDriver::drag(const kit::View& view, kit::Point translation, kit::Point velocity) {
  dragFrom(centreOf(view), translation, velocity);
}

void ScreenDriver::dragFrom(kit::Point start, kit::Point translation, kit::Point velocity) {
  kit::Window& w = window();
  auto touch = fingerDown(start);
  // Reach the point one final sample short of the end, then make the last sample move at the
  // requested velocity, which is what the recognizers read when the finger lifts.
  const kit::Point end = start + translation;
  // Swiping right, for example: translation (150,0) and velocity (1500,0) give last = start +
  // (125,0), reached in five samples 0.02 s apart; the final 25 points take 1/60 s, which is 1500
  // points per second. With zero velocity, last equals end and the final sample does not move.
  const kit::Point last = end - velocity * kFinalStep;
  constexpr int kSteps = 5;
  for (int i = 1; i <= kSteps; ++i) {
    wait(kDragStep);
    w.touchMove(touch, start + (last - start) * (static_cast<double>(i) / kSteps));
  }
  wait(kFinalStep);
  w.touchMove(touch, end);
  w.touchUp(touch);
  pump();
}

void ScreenDriver::wheel(const kit::View& view, double notches) {
  wheelAt(centreOf(view), notches);
}

void ScreenDriver::wheelAt(kit::Point point, double notches) {
  window().scrollWheel(point, {0, notches * kit::Window::kWheelStep});
  pump();
}

void ScreenDriver::pressKey(kit::Key key) {
  window().pressKey(key);
  pump();
}

ScreenDriver::Finger ScreenDriver::press(const kit::View& view) {
  const kit::Point start = centreOf(view);
  return Finger(*this, fingerDown(start), start);
}

// Interpolates from the current position at_, so successive calls continue the stroke, while each
// target is measured from start_.
void ScreenDriver::Finger::moveTo(kit::Point translation) {
  const kit::Point end = start_ + translation;
  const kit::Point from = at_;
  constexpr int kSteps = 5;
  for (int i = 1; i <= kSteps; ++i) {
    driver_->wait(kDragStep);
    driver_->window().touchMove(touch_, from + (end - from) * (static_cast<double>(i) / kSteps));
  }
  at_ = end;
}

// Rests 0.2 s (ten drag steps) and repeats the same position, so the last sample shows no movement
// when the finger lifts.
void ScreenDriver::Finger::lift() {
  driver_->wait(kDragStep * 10);
  driver_->window().touchMove(touch_, at_);
  driver_->window().touchUp(touch_);
  driver_->pump();
}

void ScreenDriver::wheel(const kit::View& view, kit::Point notches, double interval) {
  wheelAt(centreOf(view), notches, interval);
}

void ScreenDriver::wheelAt(kit::Point point, kit::Point notches, double interval) {
  kit::Window& w = window();
  // A diagonal turn moves both ways in each notch, as a trackpad does.
  const int count = static_cast<int>(std::ceil(std::max(std::abs(notches.x), std::abs(notches.y))));
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      wait(interval);
    w.scrollWheel(point, notches * (kit::Window::kWheelStep / count));
    pump();
  }
  wait(kit::ScrollView::kWheelEndDelay);
  // Anything the end of the scroll set going (content springing back, a page settling) ends.
  wait(kit::ScrollView::kDecelerationDuration);
}

void ScreenDriver::swipe(const kit::View& view, SwipeDirection direction) {
  constexpr double kDistance = 150;
  constexpr double kSpeed = 1500;
  kit::Point unit;
  switch (direction) {
    case SwipeDirection::left:
      unit = {-1, 0};
      break;
    case SwipeDirection::right:
      unit = {1, 0};
      break;
    case SwipeDirection::up:
      unit = {0, -1};
      break;
    case SwipeDirection::down:
      unit = {0, 1};
      break;
  }
  drag(view, unit * kDistance, unit * kSpeed);
}

void ScreenDriver::pinch(const kit::View& view, double scale) {
  kit::Window& w = stillWindow();
  const kit::Point c = centreOf(view);
  constexpr double kHalfSpan = 50;
  auto a = w.touchDown({c.x - kHalfSpan, c.y});
  auto b = w.touchDown({c.x + kHalfSpan, c.y});
  constexpr int kSteps = 5;
  for (int i = 1; i <= kSteps; ++i) {
    wait(kDragStep);
    // The half span moves linearly from 50 to 50 × scale; with scale 2 the fifth step reaches 100.
    const double half = kHalfSpan * (1 + (scale - 1) * i / kSteps);
    w.touchesMove({{a, {c.x - half, c.y}}, {b, {c.x + half, c.y}}});
  }
  w.touchUp(a);
  w.touchUp(b);
  pump();
}

void ScreenDriver::scroll(const kit::ScrollView& scrollView, kit::Point delta) {
  // The finger moves opposite to the wanted offset change, and the default zero velocity keeps the
  // content from flinging.
  drag(scrollView, delta * -1.0);
  // Anything the drag set going (a page settling) finishes.
  wait(kit::ScrollView::kDecelerationDuration);
}

namespace {

// Runs `edit` on the field as a text field or a text view; false for any other kind.
template <class Edit>
bool onTextInput(kit::View& view, Edit&& edit) {
  // The generic lambda is instantiated for both text types.
  if (auto* field = dynamic_cast<kit::TextField*>(&view)) {
    edit(*field);
    return true;
  }
  if (auto* text = dynamic_cast<kit::TextView*>(&view)) {
    edit(*text);
    return true;
  }
  return false;
}

}  // namespace

// Taps only when the field is not already first responder, then checks again, since the tap may
// not start editing.
void ScreenDriver::focus(kit::View& field) {
  if (!dynamic_cast<kit::TextField*>(&field) && !dynamic_cast<kit::TextView*>(&field)) {
    fail("cannot type into " + shortDescription(field) + ": not a text field or text view");
  }
  if (!field.isFirstResponder())
    tap(field);
  if (!field.isFirstResponder()) {
    fail("tapping " + shortDescription(field) +
         " did not start editing (disabled, covered, or its delegate refused)");
  }
}

void ScreenDriver::type(kit::View& field, std::string_view text) {
  focus(field);
  // The loop has no increment: decode moves i past one code point, and substr takes that code
  // point's bytes, which are inserted on their own.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    kit::Utf16::decode(text, i);
    const std::string_view character = text.substr(start, i - start);
    onTextInput(field, [&](auto& input) { input.insertText(character); });
  }
  pump();
}

void ScreenDriver::paste(kit::View& field, std::string_view text) {
  focus(field);
  onTextInput(field, [&](auto& input) { input.insertText(text); });
  pump();
}

// A times of zero or less still focuses the field and pumps.
void ScreenDriver::deleteBackward(kit::View& field, int times) {
  focus(field);
  for (int i = 0; i < times; ++i)
    onTextInput(field, [](auto& input) { input.deleteBackward(); });
  pump();
}

void ScreenDriver::pressReturn(kit::View& field) {
  focus(field);
  onTextInput(field, [](auto& input) { input.pressReturn(); });
  pump();
}

// Runs ready work until the queue is idle, without advancing the virtual clock.
void ScreenDriver::pump() {
  kit::MainQueue::main().runUntilIdle();
}

void ScreenDriver::wait(double seconds) {
  kit::MainQueue::main().runFor(seconds);
}

std::string ScreenDriver::dump() const {
  return dump(*root_);
}

// Static, so it can dump any view, not only the driven root.
std::string ScreenDriver::dump(const kit::View& root) {
  std::ostringstream out;
  dumpInto(out, root, 0);
  return out.str();
}

}  // namespace support
