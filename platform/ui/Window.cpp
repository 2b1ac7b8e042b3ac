#include "platform/ui/Window.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TabOrder.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

namespace {

std::weak_ptr<Window>& keyWindowSlot() {
  static std::weak_ptr<Window> key;
  return key;
}

const bool kKeyReset = registerReset([] { keyWindowSlot().reset(); });

bool isTerminalState(GestureRecognizer::State s) {
  using S = GestureRecognizer::State;
  return s == S::ended || s == S::cancelled || s == S::failed;
}

// The scroll views in `view`'s tree that take touches at `location` (window coordinates), front
// to back, each before the views that hold it.
void scrollViewsUnder(const std::shared_ptr<View>& view,
                      Point location,
                      std::vector<std::shared_ptr<ScrollView>>& out) {
  if (!view->hitTest(view->convertPointFrom(location, nullptr)))
    return;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    scrollViewsUnder(*it, location, out);
  if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view))
    out.push_back(std::move(scroll));
}

// The front-most view of `view`'s tree (itself last, as it lies behind its subviews) that
// `match` accepts, passing over what is hidden, see-through or closed to touches.
template <class Match>
std::shared_ptr<View> frontMost(const std::shared_ptr<View>& view, const Match& match) {
  if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled())
    return nullptr;
  const auto subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = frontMost(*it, match))
      return found;
  }
  return match(*view) ? view : nullptr;
}

// The tap that closes an overlay, when `view` carries one that can act.
std::shared_ptr<TapGestureRecognizer> overlayCloser(const View& view) {
  for (const auto& recognizer : view.gestureRecognizers()) {
    auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(recognizer);
    if (tap && tap->closesOverlay && tap->isEnabled())
      return tap;
  }
  return nullptr;
}

}  // namespace

Window::Window() : Window(kDefaultFrame) {}

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window() = default;

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKey();
  showRoot();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == root_)
    return;
  const auto old = std::move(root_);
  root_ = std::move(controller);
  if (old)
    old->removeAsRoot();
  if (!root_)
    return;
  const auto view = root_->view();
  view->setFrame(bounds());
  insertSubview(view, 0);
  showRoot();
}

void Window::showRoot() {
  if (!root_ || isHidden() || root_->isVisible())
    return;
  const auto root = root_;
  root->beginAppearanceTransition(true, false);
  root->endAppearanceTransition();
}

void Window::focusDidChange() {
  if (movingFocus_)
    return;
  if (announcementHolds_ > 0) {
    announcementHeld_ = true;
    return;
  }
  const auto responder = firstResponder_.lock();
  Keyboard::focusDidChange(responder && responder->takesTextInput());
}

Window::KeyboardAnnouncementHold::KeyboardAnnouncementHold(Window& window)
    : window_(window.sharedAs<Window>()) {
  if (const auto held = window_.lock())
    ++held->announcementHolds_;
}

Window::KeyboardAnnouncementHold::~KeyboardAnnouncementHold() {
  const auto window = window_.lock();
  if (!window || --window->announcementHolds_ > 0 || !window->announcementHeld_)
    return;
  // Announced once, for where the focus ended up.
  window->announcementHeld_ = false;
  window->focusDidChange();
}

bool Window::pressKey(Key key) {
  if (key == Key::tab || key == Key::backTab)
    return moveFocusAmongTextFields(*this, key == Key::tab);
  if (key == Key::returnKey || key == Key::escape) {
    const auto front = root_ ? root_->topMostPresentedViewController() : nullptr;
    if (const auto alert = std::dynamic_pointer_cast<AlertController>(front))
      return alert->keyPressed(key);
  }
  const auto responder = firstResponder();
  if (responder && responder->keyPressed(key))
    return true;
  switch (key) {
    case Key::escape:
      // What a tap around the front overlay would do.
      if (const auto view = frontMostReachable([](View& v) { return overlayCloser(v) != nullptr; }))
        return overlayCloser(*view)->recognizeWithoutTouches();
      return false;
    case Key::up:
    case Key::down:
    case Key::left:
    case Key::right:
      // With no text in focus and nothing else taking them, the arrows turn the picker in view
      // (the one a field showed in place of the keyboard).
      if (responder && responder->takesTextInput())
        return false;
      if (const auto picker = frontMostReachable([](View& v) {
            auto* wheels = dynamic_cast<PickerView*>(&v);
            return wheels && wheels->canBecomeFirstResponder();
          }))
        return picker->keyPressed(key);
      return false;
    default:
      return false;
  }
}

std::shared_ptr<View> Window::frontMostReachable(const std::function<bool(View&)>& match) {
  const Rect shown = bounds();
  const auto inView = [&](View& view) {
    return match(view) && view.convertRectTo(view.bounds(), nullptr).intersects(shown);
  };
  const auto layers = subviews();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    if (auto found = frontMost(*it, inView))
      return found;
    // A layer over the whole window that takes touches (a screen, a sheet's dimming) hides what
    // lies behind it from taps.
    const View& layer = **it;
    if (!layer.isHidden() && layer.alpha() >= 0.01 && layer.isUserInteractionEnabled() &&
        layer.frame().contains(shown))
      return nullptr;
  }
  return nullptr;
}

void Window::makeKey() {
  auto self = sharedAs<Window>();
  auto old = keyWindowSlot().lock();
  if (!self || old == self)
    return;
  keyWindowSlot() = self;
  if (old)
    old->resignKeyWindow();
  becomeKeyWindow();
}

bool Window::isKeyWindow() const {
  return keyWindowSlot().lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
  return keyWindowSlot().lock();
}

void Window::scheduleLayout() {
  if (layoutScheduled_)
    return;
  std::weak_ptr<Object> weak = weak_from_this();
  if (weak.expired())
    return;  // still being built
  layoutScheduled_ = true;
  MainQueue::main().async([weak] {
    if (auto self = std::static_pointer_cast<Window>(weak.lock())) {
      self->layoutScheduled_ = false;
      self->layoutIfNeeded();
    }
  });
}

std::shared_ptr<Touch> Window::touchDown(Point location) {
  layoutIfNeeded();
  auto touch = std::make_shared<Touch>();
  const double now = MainQueue::main().now();
  const double dx = location.x - lastTapLocation_.x, dy = location.y - lastTapLocation_.y;
  touch->tapCount_ =
      (now - lastTapTime_ <= kMultiTapInterval && std::hypot(dx, dy) <= kMultiTapDistance)
          ? lastTapCount_ + 1
          : 1;
  // While a screen is being pushed or presented, a touch reaches nothing, so a double tap opens
  // one screen. The screen a way back reaches shows at once and takes touches at once; only the
  // second tap of a double tap whose first went back (a double click on back) lands nowhere, as
  // it would land on what now lies under that spot.
  if ((root_ && root_->isBringingInAScreen()) || (touch->tapCount_ > 1 && lastTapWentBack_)) {
    touch->phase_ = Touch::Phase::cancelled;
    return touch;
  }
  touch->phase_ = Touch::Phase::began;
  touch->timestamp_ = now;
  touch->location_ = touch->previous_ = touch->start_ = location;
  touch->window_ = sharedAs<Window>();
  touch->view_ = hitTest(location);
  for (View* v = touch->view_.get(); v; v = v->superview_) {
    const auto recognizers = v->recognizers_;
    for (const auto& r : recognizers) {
      if (!r->isEnabled() || isTerminalState(r->state()))
        continue;
      if (auto d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) {
        continue;
      }
      r->addTouch(touch);
      touch->recognizers_.push_back(r);
    }
  }
  active_.push_back(touch);
  deliver(Touch::Phase::began, {touch});
  return touch;
}

void Window::touchMove(const std::shared_ptr<Touch>& touch, Point location) {
  touchesMove({{touch, location}});
}

void Window::touchesMove(const std::vector<std::pair<std::shared_ptr<Touch>, Point>>& moves) {
  Touches moved;
  const double now = MainQueue::main().now();
  for (const auto& [touch, location] : moves) {
    if (!touch || touch->phase_ == Touch::Phase::ended ||
        touch->phase_ == Touch::Phase::cancelled) {
      continue;
    }
    touch->previous_ = touch->location_;
    touch->location_ = location;
    touch->timestamp_ = now;
    touch->phase_ = Touch::Phase::moved;
    moved.push_back(touch);
  }
  if (!moved.empty())
    deliver(Touch::Phase::moved, moved);
}

void Window::touchUp(const std::shared_ptr<Touch>& touch) {
  touchesUp({touch});
}

void Window::touchesUp(const Touches& touches) {
  Touches lifted;
  const double now = MainQueue::main().now();
  for (const auto& touch : touches) {
    if (!touch || touch->phase_ == Touch::Phase::ended ||
        touch->phase_ == Touch::Phase::cancelled ||
        std::find(lifted.begin(), lifted.end(), touch) != lifted.end()) {
      continue;
    }
    touch->previous_ = touch->location_;
    touch->timestamp_ = now;
    touch->phase_ = Touch::Phase::ended;
    lastTapTime_ = touch->timestamp_;
    lastTapLocation_ = touch->location_;
    lastTapCount_ = touch->tapCount_;
    lifted.push_back(touch);
  }
  if (lifted.empty())
    return;
  deliver(Touch::Phase::ended, lifted);
  lastTapWentBack_ = lifted.back()->wentBack_;
}

void Window::touchCancel(const std::shared_ptr<Touch>& touch) {
  if (!touch || touch->phase_ == Touch::Phase::ended || touch->phase_ == Touch::Phase::cancelled) {
    return;
  }
  touch->timestamp_ = MainQueue::main().now();
  touch->phase_ = Touch::Phase::cancelled;
  deliver(Touch::Phase::cancelled, {touch});
}

void Window::scrollWheel(Point location, Point delta) {
  layoutIfNeeded();
  const Point along =
      std::abs(delta.y) >= std::abs(delta.x) ? Point{0, delta.y} : Point{delta.x, 0};
  if (const auto latched = wheelScrollView_.lock();
      latched && latched->isWheelScrolling() && latched->window().get() == this) {
    // A view that has come to its end along its own axis and cannot be pulled past it hands the
    // rest of the scroll on (an outer scroll stopping where the list inside it takes over); one
    // that can still move keeps the scroll, as does a turn mostly along the other axis.
    const bool ownAxis = (along.y != 0) == latched->isWheelScrollingVertically();
    if (!ownAxis || latched->takesWheel(along, false) || latched->takesWheel(along, true)) {
      latched->scrollWheel(delta);
      return;
    }
    latched->endWheel();
  }
  wheelScrollView_.reset();
  const auto hit = hitTest(location);
  if (!hit || (along.x == 0 && along.y == 0))
    return;
  // A control under the pointer that turns with the wheel (a picker's column) takes it before the
  // scroll views around it.
  for (auto view = hit; view && !std::dynamic_pointer_cast<ScrollView>(view);
       view = view->superview()) {
    if (view->wheelTurned(view->convertPointFrom(location, nullptr), along))
      return;
  }
  // The scroll views around the view under the pointer, up to its screen's view; then those
  // behind it on that screen; then those around the screen.
  std::vector<std::shared_ptr<ScrollView>> inner, outer;
  std::shared_ptr<View> screen;
  for (auto view = hit; view; view = view->superview()) {
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view))
      (screen ? outer : inner).push_back(std::move(scroll));
    if (!screen && std::dynamic_pointer_cast<ViewController>(view->nextResponder()))
      screen = view;
  }
  std::vector<std::shared_ptr<ScrollView>> candidates = inner;
  scrollViewsUnder(screen ? screen : sharedAs<View>(), location, candidates);
  candidates.insert(candidates.end(), outer.begin(), outer.end());
  // The first that moves within its content; else the first that can be pulled past its edge.
  for (const bool pastEdges : {false, true}) {
    for (const auto& scroll : candidates) {
      if (scroll->takesWheel(along, pastEdges)) {
        wheelScrollView_ = scroll;
        scroll->scrollWheel(along);
        return;
      }
    }
  }
}

void Window::deliver(Touch::Phase phase, const Touches& touches) {
  const auto waysBackBefore = waysBack_;
  // Recognizers first, each with the touches of this event it tracks; then the views the touches
  // landed on, unless a recognizer took them over.
  const auto recognizers = recognizersTracking(touches);
  deliverToRecognizers(phase, touches, recognizers);
  deliverToViews(phase, touches);
  if (phase == Touch::Phase::ended || phase == Touch::Phase::cancelled)
    forgetFinished(touches, recognizers);
  if (waysBack_ != waysBackBefore) {
    for (const auto& touch : touches)
      touch->wentBack_ = true;
  }
}

std::vector<std::shared_ptr<GestureRecognizer>> Window::recognizersTracking(
    const Touches& touches) {
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  for (const auto& touch : touches) {
    for (const auto& weak : touch->recognizers_) {
      auto r = weak.lock();
      if (r && std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end()) {
        recognizers.push_back(r);
      }
    }
  }
  return recognizers;
}

// What has left the window since the touch came down (a screen popped or dismissed under the
// finger) takes no more of it: its recognizers and its view hear that the touch was cancelled.
bool Window::leftSinceTouchDown(Touch::Phase phase, const std::shared_ptr<View>& view) const {
  const bool goingOn = phase != Touch::Phase::began && phase != Touch::Phase::cancelled;
  return goingOn && (!view || view->windowPointer() != this);
}

void Window::deliverToRecognizers(
    Touch::Phase phase,
    const Touches& touches,
    const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers) {
  for (const auto& r : recognizers) {
    if (!r->isEnabled() || isTerminalState(r->state()))
      continue;
    Touches mine;
    for (const auto& touch : touches) {
      if (std::find(r->touches_.begin(), r->touches_.end(), touch) != r->touches_.end()) {
        mine.push_back(touch);
      }
    }
    if (mine.empty())
      continue;
    r->lastLocation_ = r->location(nullptr);
    if (leftSinceTouchDown(phase, r->view())) {
      r->touchesCancelled(mine);
      continue;
    }
    switch (phase) {
      case Touch::Phase::began:
        r->touchesBegan(mine);
        break;
      case Touch::Phase::moved:
      case Touch::Phase::stationary:
        r->touchesMoved(mine);
        break;
      case Touch::Phase::ended:
        r->touchesEnded(mine);
        break;
      case Touch::Phase::cancelled:
        r->touchesCancelled(mine);
        break;
    }
  }
}

void Window::deliverToViews(Touch::Phase phase, const Touches& touches) {
  for (const auto& touch : touches) {
    const auto view = touch->view_;
    if (!view || touch->cancelledForView_)
      continue;
    const Touches one{touch};
    if (leftSinceTouchDown(phase, view)) {
      touch->cancelledForView_ = true;
      if (touch->deliveredToView_)
        view->touchesCancelled(one);
      continue;
    }
    switch (phase) {
      case Touch::Phase::began:
        touch->deliveredToView_ = true;
        view->touchesBegan(one);
        break;
      case Touch::Phase::moved:
      case Touch::Phase::stationary:
        if (touch->deliveredToView_)
          view->touchesMoved(one);
        break;
      case Touch::Phase::ended:
        if (touch->deliveredToView_)
          view->touchesEnded(one);
        break;
      case Touch::Phase::cancelled:
        if (touch->deliveredToView_)
          view->touchesCancelled(one);
        break;
    }
  }
}

void Window::forgetFinished(const Touches& touches,
                            const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers) {
  std::erase_if(active_, [&](const auto& t) {
    return std::find(touches.begin(), touches.end(), t) != touches.end();
  });
  for (const auto& r : recognizers) {
    r->lastLocation_ = r->location(nullptr);
    r->forgetFinishedTouches();
    r->resetIfDone();
  }
}

}  // namespace kit
