#include "platform/desktop/DesktopWindow.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

#include <cxxabi.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/desktop/SdlAudioOutput.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/render/CairoHandles.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/MotionFrames.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TextShaper.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/PinchGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Utf16.hpp"
#include "platform/ui/ViewController.hpp"

namespace kit {

namespace {

// The window's side of the main queue's wait: SDL's events come from the display connection, so
// the wait watches its descriptor; events SDL already read and queued end the wait at once.
// Without a descriptor to watch (a display-less driver), the wait is cut into short slices.
class DisplaySource final : public MainQueue::Source {
 public:
  explicit DisplaySource(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
      fd_ = ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
  }

  std::optional<std::chrono::steady_clock::duration> prepare(std::vector<pollfd>& fds) override {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
      return std::chrono::steady_clock::duration::zero();
    if (fd_ < 0)
      return std::chrono::milliseconds(10);
    fds.push_back({fd_, POLLIN, 0});
    return std::nullopt;
  }
  // The window's loop reads the events itself after the wait.
  void dispatch(std::span<const pollfd>) override {}

 private:
  int fd_ = -1;
};

// Idle at least this long (seconds), the window readies a face of text (a few milliseconds).
constexpr double kIdleForFace = 0.01;

// The UTF-16 boundary next to `index` in `text`, one code point back or forward.
std::size_t stepCaret(std::string_view text, std::size_t index, bool forward) {
  std::size_t units = 0;
  std::size_t previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = Utf16::decode(text, i);
    const std::size_t next = units + Utf16::unitsOf(c);
    if (forward && units >= index)
      return next;
    if (!forward && next >= index)
      return units < index ? units : previous;
    previous = units;
    units = next;
  }
  return forward ? units : std::min(index, previous);
}

// The class of the screen at the root of `window` ("tavlin::SplashScreenVC").
std::string rootClassName(const Window& window) {
  const auto root = window.rootViewController();
  if (!root)
    return "none";
  const ViewController& controller = *root;
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(controller).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(controller).name();
  std::free(name);
  return text;
}

// The view at `at` or the nearest of its ancestors with an enabled recognizer `wanted` accepts.
std::shared_ptr<View> viewTaking(Window& window,
                                 Point at,
                                 const std::function<bool(GestureRecognizer&)>& wanted) {
  window.layoutIfNeeded();
  for (auto view = window.hitTest(at); view; view = view->superview()) {
    for (const auto& recognizer : view->gestureRecognizers()) {
      if (recognizer->isEnabled() && wanted(*recognizer))
        return view;
    }
  }
  return nullptr;
}

// The closest a pinch's touches come together (points).
constexpr double kClosestPinch = 2;

}  // namespace

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window)
    : DesktopWindow(std::move(window), Options{}) {}

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window, Options options)
    : window_(std::move(window)),
      options_(std::move(options)),
      renderer_(std::make_unique<Renderer>(options_.scale)) {
  renderer_->setShowsMotion(true);
}

DesktopWindow::~DesktopWindow() {
  if (queue_ && display_)
    queue_->removeSource(display_.get());
  releaseAudio();
  if (sdl_) {
    SDL_DestroyWindow(sdl_);
    sdl_ = nullptr;
  }
  // SDL's video stays up for the rest of the process once a window has used it: shutting it down
  // unloads the display libraries it opened, and reopening it for the next window is slow.
  (void)videoReady_;
}

int DesktopWindow::runApplication(std::shared_ptr<ApplicationDelegate> delegate,
                                  const LaunchOptions& options,
                                  const std::function<void()>& afterFirstFrame) {
  PangoTextMeasure::install();
  // On a desktop, web addresses the app opens go to the desktop's own browser.
  ExternalBrowser::setOpener(ExternalBrowser::openWithDesktop);
  Application& app = Application::shared();
  app.launch(std::move(delegate), options);
  MainQueue::main().runUntilIdle();
  auto window = app.keyWindow();
  if (!window) {
    std::fprintf(stderr, "the app made no key window to show\n");
    return 1;
  }
  DesktopWindow desktop(window);
  if (!desktop.open()) {
    std::fprintf(stderr, "%s\n", desktop.error().c_str());
    return 1;
  }
  if (afterFirstFrame)
    afterFirstFrame();
  desktop.run();
  return 0;
}

std::optional<std::string> DesktopWindow::displayProblem() {
  // Chosen in the environment (SDL_VIDEODRIVER) or by the hint of that name.
  const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return std::string("neither DISPLAY nor WAYLAND_DISPLAY is set");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string(SDL_GetError());
  // SDL falls back to drivers that show nothing; they count only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return "no display server answered (only SDL's " + driver + " driver)";
  }
  // The video stays up for the window that follows, as it does once a window has used it:
  // shutting it down and starting it again costs a second connection to the display, and a
  // display server left without clients resets itself before it answers the next one.
  return std::nullopt;
}

bool DesktopWindow::open() {
  if (sdl_ || closed_)
    return sdl_ != nullptr;
  // The first frames need the memory of a frame and of a screen's layers or two: it is made
  // ready while the display is opened.
  Renderer::prepareFrames(*window_, options_.scale, 3);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("no display: ") + SDL_GetError();
    return false;
  }
  videoReady_ = true;
  wokeAt_ = std::chrono::steady_clock::now();
  const std::string paintLog = Settings::shared().string(kPaintLogSetting);
  logPaints_ = paintLog == "1" || paintLog == "true";
  // On X11 the window's pixels go to the display server as they are; left to itself SDL would
  // first load a whole OpenGL stack to upload them, which holds the first frame back by half a
  // second. Other drivers keep SDL's own choice.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string_view(driver) == "x11")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const Rect bounds = window_->bounds();
  zoom_ = options_.zoom;
  if (zoom_ <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    zoom_ = options_.scale;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
      zoom_ =
          std::min(options_.scale, std::max(0.5, std::floor(usable.h / bounds.height() * 4) / 4));
  }
  // Hidden until its first frame is painted: the window never shows the display's black.
  sdl_ =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       static_cast<int>(std::lround(bounds.width() * zoom_)),
                       static_cast<int>(std::lround(bounds.height() * zoom_)), SDL_WINDOW_HIDDEN);
  if (!sdl_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  audio_ = std::make_shared<SdlAudioOutput>();
  window_->setAudioOutput(audio_);
  queue_ = MainQueue::shared();
  display_ = std::make_shared<DisplaySource>(sdl_);
  queue_->addSource(display_);
  // Mouse clicks that focus the window also reach the app.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_StopTextInput();
  // The first frame is what the app shows now (its launch screen), painted before anything else
  // runs; the window comes up with it, and it is presented once the window is mapped (pixels
  // sent to a window not yet mapped are not kept).
  window_->layoutIfNeeded();
  paint();
  SDL_ShowWindow(sdl_);
  shown_ = true;
  present(std::nullopt);
  return true;
}

std::uint32_t DesktopWindow::windowID() const {
  return sdl_ ? SDL_GetWindowID(sdl_) : 0;
}

void DesktopWindow::run() {
  while (runOnce(3600)) {
  }
}

bool DesktopWindow::runOnce(double maxWait) {
  if (closed_ || !sdl_)
    return false;
  MainQueue& queue = *queue_;
  SDL_Event event;
  bool happened = false;
  while (SDL_PollEvent(&event)) {
    handle(event);
    happened = true;
  }
  if (queue.runUntilIdle() > 0) {
    dirty_ = true;
    happened = true;
  }
  if (happened)
    onlyTimePassed_ = false;
  if (closed_)
    return false;
  if (quitting_) {
    close();
    return false;
  }
  window_->layoutIfNeeded();
  updateTextInput();
  if (dirty_)
    paint();

  // Sleep until input, a posted task (the wake event), the next timer or the next frame of a
  // spinner or an animation.
  double wait = maxWait;
  if (auto deadline = queue.nextDeadline())
    wait = std::min(wait, std::max(0.0, *deadline - queue.now()));
  const auto interval = frameInterval();
  if (interval) {
    const double now = queue.now();
    wait = std::min(wait, (std::floor(now / *interval) + 1) * *interval - now);
  }
  // With nothing to do for a while (the launch screen's wait, above all), one more face and size
  // of text is readied, and the queue looked at again before the next.
  if (wait >= kIdleForFace && !TextShaper::shared().facesReady()) {
    TextShaper::shared().readyNextFace(renderer_->scale());
    wait = 0;
  }
  queue.waitForWork(std::max(0.0, wait));
  wokeAt_ = std::chrono::steady_clock::now();
  // A frame is due once the clock is past the step of the frame painted last.
  if (interval && std::floor(queue.now() / *interval) != std::floor(paintedOnClock_ / *interval)) {
    if (!dirty_)
      onlyTimePassed_ = true;
    dirty_ = true;
  }
  return !closed_;
}

void DesktopWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close();
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        close();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        present(std::nullopt);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go elsewhere are not heard.
        control_ = false;
        cancelTouches();
        dirty_ = true;
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports a touch screen's fingers as the mouse: they are touches already.
      if (event.button.which == SDL_TOUCH_MOUSEID)
        return;
      pointer_ = toPoints(event.button.x, event.button.y);
      endPinch();
      if (event.button.button == SDL_BUTTON_RIGHT && !touch_) {
        twoFingerTap(pointer_);
        dirty_ = true;
      } else if (event.button.button == SDL_BUTTON_LEFT && !touch_ &&
                 clickKeyboard(toPoints(event.button.x, event.button.y))) {
        dirty_ = true;
      } else if (event.button.button == SDL_BUTTON_LEFT && !touch_) {
        touchPoint_ = toPoints(event.button.x, event.button.y);
        touch_ = window_->touchDown(touchPoint_);
        dirty_ = true;
      }
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID)
        return;
      pointer_ = toPoints(event.motion.x, event.motion.y);
      if (touch_ && toPoints(event.motion.x, event.motion.y) != touchPoint_) {
        touchPoint_ = toPoints(event.motion.x, event.motion.y);
        window_->touchMove(touch_, touchPoint_);
        dirty_ = true;
      }
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
          touch_) {
        const auto touch = std::move(touch_);
        touch_.reset();
        if (toPoints(event.button.x, event.button.y) != touchPoint_)
          window_->touchMove(touch, toPoints(event.button.x, event.button.y));
        window_->touchUp(touch);
        dirty_ = true;
      }
      return;
    case SDL_MOUSEWHEEL: {
      pointer_ = toPoints(event.wheel.mouseX, event.wheel.mouseY);
      const double sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      dirty_ = true;
      if (control_ || (SDL_GetModState() & KMOD_CTRL) != 0) {
        pinchWheel(pointer_, sign * event.wheel.preciseY);
        return;
      }
      endPinch();
      const double dx = event.wheel.preciseX * Window::kWheelStep;
      const double dy = event.wheel.preciseY * Window::kWheelStep;
      window_->scrollWheel(pointer_, {sign * dx, -sign * dy});
      return;
    }
    case SDL_TEXTINPUT:
      insertText(event.text.text);
      dirty_ = true;
      return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) {
        control_ = true;
        return;
      }
      typeKey(event.key.keysym.sym, event.key.keysym.mod);
      dirty_ = true;
      return;
    case SDL_KEYUP:
      // Letting Control go lifts the fingers of its pinch.
      if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) {
        control_ = false;
        if (pinch_ && !pinch_->touchpad)
          endPinch();
        dirty_ = true;
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(event);
      dirty_ = true;
      return;
    case SDL_MULTIGESTURE:
      pinchTouchpad(event.mgesture.touchId, event.mgesture.dDist);
      dirty_ = true;
      return;
    default:
      // The wake event only ends the wait; the tasks run in the next turn.
      return;
  }
}

Point DesktopWindow::toPoints(double x, double y) const {
  return {x / zoom_, y / zoom_};
}

void DesktopWindow::pinchWheel(Point at, double notches) {
  if (notches == 0)
    return;
  if (pinch_ && pinch_->touchpad)
    endPinch();
  if (!pinch_ && !startPinch(at))
    return;
  spreadPinch(pinch_->span * std::pow(kPinchNotch, notches));
}

void DesktopWindow::pinchTouchpad(std::int64_t touchpad, double change) {
  // SDL makes its gesture out of fingers it also reports: a touch screen's are touches already.
  for (const auto& [finger, touch] : fingers_) {
    if (finger.first == touchpad)
      return;
  }
  if (pinch_ && pinch_->touchpad != touchpad)
    endPinch();
  if (!pinch_) {
    if (!startPinch(pointer_))
      return;
    pinch_->touchpad = touchpad;
  }
  // The pad stands for the window: a change across its whole width spreads the touches as far.
  spreadPinch(pinch_->span + change * window_->bounds().width());
}

bool DesktopWindow::startPinch(Point at) {
  if (touch_ || !fingers_.empty())
    return false;  // the mouse or a finger holds a touch
  const auto target = viewTaking(*window_, at, [](GestureRecognizer& recognizer) {
    return dynamic_cast<PinchGestureRecognizer*>(&recognizer) != nullptr;
  });
  if (!target)
    return false;
  // Both touches land on the view: around the pointer, moved in as far as the view's edges need.
  const Rect frame = target->convertRectTo(target->bounds(), nullptr)
                         .intersection(window_->bounds())
                         .value_or(Rect{});
  const double span = std::min(kPinchSpan, frame.width() - 2);
  if (span < kClosestPinch)
    return false;
  const Point centre{std::clamp(at.x, frame.minX() + span / 2 + 1, frame.maxX() - span / 2 - 1),
                     std::clamp(at.y, frame.minY() + 1, frame.maxY() - 1)};
  Pinch pinch;
  pinch.centre = centre;
  pinch.span = span;
  pinch.first = window_->touchDown({centre.x - span / 2, centre.y});
  pinch.second = window_->touchDown({centre.x + span / 2, centre.y});
  pinch_ = std::move(pinch);
  return true;
}

void DesktopWindow::spreadPinch(double span) {
  Pinch& pinch = *pinch_;
  pinch.span = std::max(kClosestPinch, span);
  const Point half{pinch.span / 2, 0};
  window_->touchesMove({{pinch.first, pinch.centre - half}, {pinch.second, pinch.centre + half}});
}

void DesktopWindow::endPinch() {
  if (!pinch_)
    return;
  const Pinch pinch = std::move(*pinch_);
  pinch_.reset();
  window_->touchUp(pinch.first);
  window_->touchUp(pinch.second);
}

void DesktopWindow::twoFingerTap(Point at) {
  if (touch_ || !fingers_.empty())
    return;
  // Elsewhere a right click does nothing: it presses no button and picks no row.
  const auto target = viewTaking(*window_, at, [](GestureRecognizer& recognizer) {
    const auto* tap = dynamic_cast<TapGestureRecognizer*>(&recognizer);
    return tap && tap->numberOfTouchesRequired == 2;
  });
  if (!target)
    return;
  const auto first = window_->touchDown(at);
  const auto second = window_->touchDown(at);
  // Both lift in one event: the recognizer takes the pair before the first lift could reach a
  // button under the pointer as a tap of its own.
  window_->touchesUp({first, second});
}

void DesktopWindow::finger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& finger = event.tfinger;
  // Lifting a finger of the touchpad that pinches ends its pinch.
  if (event.type == SDL_FINGERUP && pinch_ && pinch_->touchpad == finger.touchId)
    endPinch();
  // A touchpad's fingers move the pointer; what they pinch comes as a gesture of their own.
  const SDL_TouchDeviceType device = SDL_GetTouchDeviceType(finger.touchId);
  if (device == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || device == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE)
    return;
  const Rect bounds = window_->bounds();
  const Point at{finger.x * bounds.width(), finger.y * bounds.height()};
  const auto key = std::pair<std::int64_t, std::int64_t>{finger.touchId, finger.fingerId};
  const auto found = fingers_.find(key);
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (found == fingers_.end()) {
        endPinch();
        fingers_[key] = window_->touchDown(at);
      }
      return;
    case SDL_FINGERMOTION:
      if (found != fingers_.end())
        window_->touchMove(found->second, at);
      return;
    default:
      if (found == fingers_.end())
        return;
      {
        const auto touch = found->second;
        fingers_.erase(found);
        if (touch->locationInWindow() != at)
          window_->touchMove(touch, at);
        window_->touchUp(touch);
      }
      return;
  }
}

void DesktopWindow::cancelTouches() {
  endPinch();
  if (touch_) {
    window_->touchCancel(touch_);
    touch_.reset();
  }
  const auto fingers = std::move(fingers_);
  fingers_.clear();
  for (const auto& [finger, touch] : fingers)
    window_->touchCancel(touch);
}

bool DesktopWindow::clickKeyboard(Point point) {
  if (!Keyboard::isVisible() || !Keyboard::shownFrame().contains(point))
    return false;
  for (const KeyboardKey& key : ControlPainter::keyboardKeys(Keyboard::shownFrame())) {
    if (!key.frame.contains(point))
      continue;
    switch (key.kind) {
      case KeyboardKey::Kind::character: {
        std::string letter = key.title;
        if (shifted_)
          letter[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
        shifted_ = false;
        insertText(letter);
        break;
      }
      case KeyboardKey::Kind::shift:
        shifted_ = !shifted_;
        break;
      case KeyboardKey::Kind::backspace:
        typeKey(SDLK_BACKSPACE, 0);
        break;
      case KeyboardKey::Kind::space:
        insertText(" ");
        break;
      case KeyboardKey::Kind::returnKey:
        typeKey(SDLK_RETURN, 0);
        break;
      case KeyboardKey::Kind::numbers:
        break;
    }
  }
  // The keyboard covers the app: a click anywhere on it stays with it.
  return true;
}

void DesktopWindow::insertText(const std::string& text) {
  const auto responder = window_->firstResponder();
  if (auto field = std::dynamic_pointer_cast<TextField>(responder))
    field->insertText(text);
  else if (auto view = std::dynamic_pointer_cast<TextView>(responder))
    view->insertText(text);
}

void DesktopWindow::typeKey(int key, std::uint16_t modifiers) {
  // Tab walks the text fields; return and escape go first to an alert in front.
  if (key == SDLK_TAB) {
    window_->pressKey((modifiers & KMOD_SHIFT) != 0 ? Key::backTab : Key::tab);
    return;
  }
  const bool returnKey = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if ((returnKey || key == SDLK_ESCAPE) &&
      window_->pressKey(returnKey ? Key::returnKey : Key::escape))
    return;
  const auto responder = window_->firstResponder();
  auto field = std::dynamic_pointer_cast<TextField>(responder);
  auto textView = std::dynamic_pointer_cast<TextView>(responder);
  if (!field && !textView) {
    // Arrows turn a focused control that takes no text (a picker's wheels).
    switch (key) {
      case SDLK_UP:
        window_->pressKey(Key::up);
        break;
      case SDLK_DOWN:
        window_->pressKey(Key::down);
        break;
      case SDLK_LEFT:
        window_->pressKey(Key::left);
        break;
      case SDLK_RIGHT:
        window_->pressKey(Key::right);
        break;
      default:
        break;
    }
    return;
  }
  const bool command = (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
  const std::string& text = field ? field->text() : textView->text();
  const TextRange selection = field ? field->selectedRange() : textView->selectedRange();
  const auto select = [&](TextRange range) {
    if (field)
      field->setSelectedRange(range);
    else
      textView->setSelectedRange(range);
  };
  switch (key) {
    case SDLK_BACKSPACE:
      if (field)
        field->deleteBackward();
      else
        textView->deleteBackward();
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (field)
        field->pressReturn();
      else
        textView->pressReturn();
      break;
    case SDLK_LEFT:
      select(
          {selection.length > 0 ? selection.location : stepCaret(text, selection.location, false),
           0});
      break;
    case SDLK_RIGHT:
      select({selection.length > 0 ? selection.end() : stepCaret(text, selection.end(), true), 0});
      break;
    case SDLK_HOME:
    case SDLK_UP:
      select({0, 0});
      break;
    case SDLK_END:
    case SDLK_DOWN:
      select({Utf16::length(text), 0});
      break;
    case SDLK_v:
      if (command && SDL_HasClipboardText()) {
        char* pasted = SDL_GetClipboardText();
        insertText(pasted ? pasted : "");
        SDL_free(pasted);
      }
      break;
    case SDLK_a:
      if (command)
        select({0, Utf16::length(text)});
      break;
    default:
      break;
  }
}

void DesktopWindow::updateTextInput() {
  const auto responder = window_->firstResponder();
  const bool wants = std::dynamic_pointer_cast<TextField>(responder) ||
                     std::dynamic_pointer_cast<TextView>(responder);
  if (wants == textInput_)
    return;
  textInput_ = wants;
  if (wants)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

std::optional<double> DesktopWindow::frameInterval() const {
  return MotionFrames::interval(*window_, queue_->now());
}

void DesktopWindow::paint() {
  dirty_ = false;
  paintedOnClock_ = queue_->now();
  // Only what changed is painted, and presented: an animated picture costs its own box, not the
  // window. A turn that changed nothing the window shows (a reply for a screen not yet shown, a
  // timer of a model) paints nothing.
  // A frame due only because time passed (nothing ran, no input came) changes only what moves by
  // itself: the renderer looks at those views alone, not at the whole tree.
  const bool onlyTime = onlyTimePassed_;
  onlyTimePassed_ = false;
  const auto painted = onlyTime ? renderer_->renderMotion(*window_, frame_)
                                : renderer_->renderChanges(*window_, frame_);
  if (!painted)
    return;
  ++paints_;
  paintedAt_ = std::chrono::steady_clock::now();
  // The first frame is presented once open() has shown the window with it.
  if (shown_)
    present(*painted, !onlyTime);
}

void DesktopWindow::logFrame() {
  if (!logPaints_ || loggedFrame_ == paints_)
    return;
  loggedFrame_ = paints_;
  const auto seconds = [](std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double>(at.time_since_epoch()).count();
  };
  std::fprintf(stderr,
               "desktop window: frame %llu presented at %.6f (painted at %.6f, woke at %.6f) "
               "showing %s\n",
               static_cast<unsigned long long>(paints_), seconds(std::chrono::steady_clock::now()),
               seconds(paintedAt_), seconds(wokeAt_), rootClassName(*window_).c_str());
}

void DesktopWindow::present(std::optional<PixelBox> only, bool keepBox) {
  if (!sdl_ || !frame_)
    return;
  SDL_Surface* target = SDL_GetWindowSurface(sdl_);
  if (!target)
    return;
  // What the window shows outside `only` is what the frame held before only when the last
  // present reached the window whole.
  if (target != presentedTo_) {
    only.reset();
    presentedBoxes_.clear();
  }
  const double factor = zoom_ / options_.scale;
  const Rect bounds = window_->bounds();
  // The window's pixels per pixel of the frame, across and down.
  const double across = target->w / (bounds.width() * options_.scale);
  const double down = target->h / (bounds.height() * options_.scale);
  SDL_Rect box{0, 0, target->w, target->h};
  if (only) {
    // Resampled, a window pixel takes in frame pixels around its own: a few more are painted
    // again around the box, as they were before where nothing under them changed.
    const int margin = factor == 1 ? 0 : 2 + static_cast<int>(std::ceil(std::max(across, down)));
    const int x0 = std::max(0, static_cast<int>(std::floor(only->left * across)) - margin);
    const int y0 = std::max(0, static_cast<int>(std::floor(only->top * down)) - margin);
    const int x1 = std::min(target->w, static_cast<int>(std::ceil(only->right * across)) + margin);
    const int y1 = std::min(target->h, static_cast<int>(std::ceil(only->bottom * down)) + margin);
    box = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  // Unscaled, the frame covers the window's pixels: copied as they are, they are what painting
  // it over black gives (its pixels are premultiplied), with one pass over the window instead of
  // two.
  const bool covers =
      factor == 1 && frame_->pixelWidth() >= target->w && frame_->pixelHeight() >= target->h;
  const bool whole = box.x == 0 && box.y == 0 && box.w == target->w && box.h == target->h;
  // A resampled box of a frame shown before (an animated picture's cycle) is the same pixels
  // again. A frame of motion on the clock's own time is not shown twice: its box is not kept, and
  // the tree is not fingerprinted for it.
  std::optional<PresentedBoxes::Key> key;
  if (keepBox && !covers && !whole && box.w > 0 && box.h > 0) {
    if (const auto print = renderer_->frameFingerprint(*window_))
      key = PresentedBoxes::Key{*print, target->w, target->h, box.x, box.y, box.w, box.h};
  }
  SDL_LockSurface(target);
  auto* pixels = static_cast<unsigned char*>(target->pixels);
  const int bytes = target->format->BytesPerPixel;
  if (!key || !presentedBoxes_.restore(*key, pixels, target->pitch, bytes)) {
    paintWindowPixels(
        target, only ? std::optional<PresentedBox>({box.x, box.y, box.w, box.h}) : std::nullopt,
        covers);
    if (key)
      presentedBoxes_.keep(*key, pixels, target->pitch, bytes);
  }
  SDL_UnlockSurface(target);
  const int status = whole                    ? SDL_UpdateWindowSurface(sdl_)
                     : box.w > 0 && box.h > 0 ? SDL_UpdateWindowSurfaceRects(sdl_, &box, 1)
                                              : 0;
  presentedTo_ = status == 0 ? target : nullptr;
  lastPresented_ = {box.x, box.y, box.w, box.h};
  logFrame();
}

void DesktopWindow::paintWindowPixels(SDL_Surface* target,
                                      const std::optional<PresentedBox>& only,
                                      bool covers) {
  // Cairo paints into the window's own pixels when they have its layout (32-bit, x8r8g8b8);
  // otherwise into a buffer that SDL converts.
  const bool direct = target->format->BytesPerPixel == 4 && target->format->Rmask == 0x00ff0000 &&
                      target->format->Gmask == 0x0000ff00 && target->format->Bmask == 0x000000ff;
  Surface staging(direct ? 1 : target->w, direct ? 1 : target->h, zoom_);
  const CairoSurfacePtr out(direct ? cairo_image_surface_create_for_data(
                                         static_cast<unsigned char*>(target->pixels),
                                         CAIRO_FORMAT_RGB24, target->w, target->h, target->pitch)
                                   : cairo_surface_reference(staging.cairo()));
  CairoContextPtr context = contextOn(out.get());
  cairo_t* cr = context.get();
  const Rect bounds = window_->bounds();
  const double across = target->w / (bounds.width() * options_.scale);
  const double down = target->h / (bounds.height() * options_.scale);
  const PresentedBox box = only.value_or(PresentedBox{0, 0, target->w, target->h});
  if (only) {
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
  }
  if (covers) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame_->cairo(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  } else {
    ++resampledPresents_;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // Zoomed, the screen's points span the whole window, though a point count times the zoom
    // seldom makes whole pixels (375 at 1.25 is 468.75 in a window of 469): no column or row of
    // the window is left partly unpainted. The edge pixels are read out to the frame's border.
    cairo_scale(cr, across, down);
    cairo_set_source_surface(cr, frame_->cairo(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  }
  cairo_paint(cr);
  context.reset();
  cairo_surface_flush(out.get());
  if (!direct && box.w > 0 && box.h > 0) {
    const int bytes = target->format->BytesPerPixel;
    SDL_ConvertPixels(
        box.w, box.h, SDL_PIXELFORMAT_ARGB8888, staging.row(box.y) + box.x,
        cairo_image_surface_get_stride(staging.cairo()), target->format->format,
        static_cast<unsigned char*>(target->pixels) + box.y * target->pitch + box.x * bytes,
        target->pitch);
  }
}

Surface DesktopWindow::readPixels() const {
  SDL_Surface* source = sdl_ ? SDL_GetWindowSurface(sdl_) : nullptr;
  if (!source)
    return Surface(1, 1, zoom_);
  Surface out(source->w, source->h, zoom_);
  SDL_LockSurface(source);
  SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
                    SDL_PIXELFORMAT_ARGB8888, out.mutableRow(0),
                    cairo_image_surface_get_stride(out.cairo()));
  SDL_UnlockSurface(source);
  // The window has no transparency.
  for (int y = 0; y < out.pixelHeight(); ++y) {
    std::uint32_t* row = out.mutableRow(y);
    for (int x = 0; x < out.pixelWidth(); ++x)
      row[x] |= 0xff000000u;
  }
  out.markDirty();
  return out;
}

void DesktopWindow::releaseAudio() {
  if (audio_ && window_->audioOutput() == audio_)
    window_->setAudioOutput(nullptr);
  audio_.reset();
}

void DesktopWindow::close() {
  if (closed_)
    return;
  closed_ = true;
  cancelTouches();
  // The app hears that it ends; what it saves then (user defaults write through at once) and the
  // tasks it posts run before the loop returns.
  Application::shared().terminate();
  queue_->runUntilIdle();
  if (display_) {
    queue_->removeSource(display_.get());
    display_.reset();
  }
  if (textInput_)
    SDL_StopTextInput();
  releaseAudio();
  if (sdl_) {
    SDL_DestroyWindow(sdl_);
    sdl_ = nullptr;
  }
}

}  // namespace kit
