#pragma once
// The app on a desktop: an SDL window showing a kit::Window of 375 x 812 points painted at scale
// 2, in which a person uses the app with mouse and keyboard. Its loop is the main queue's loop on
// the real clock: it sleeps until input arrives, a task is posted or the next timer falls due,
// runs what is ready, and repaints only after something ran, a spinner moved on or an animation
// shown moved on (the renderer paints views as their animations show them, 60 frames a second
// while one moves), and only where what it shows changed; a frame due only because time passed
// looks at the moving views alone (MotionFrames, Renderer::renderMotion). Mouse press, drag and release become one
// touch through the window's touch path (as the test driver's do), the wheel goes to the view under
// the pointer (a scroll view or a picker) through the window, and typing goes to the first
// responder (UTF-8 text, backspace, arrows, return, paste; the arrows also turn a focused picker).
// The gestures of two fingers come from the desktop's own: Control with the wheel (or a touchpad's
// pinch) pinches two touches apart or together around the pointer over a view that takes a pinch,
// until Control is let go (or the touchpad's fingers lift); a right click is a tap of two fingers
// over a view that takes one; a touch screen's fingers are touches of their own. The on-screen
// keyboard area is painted while a field has focus, and clicking its keys types them. Closing the
// window terminates the app (its delegate and observers hear it) and returns from run().

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/desktop/PresentedBoxes.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/ApplicationDelegate.hpp"
#include "platform/ui/Window.hpp"

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace kit {

class AudioOutput;
class MainQueue;
class Renderer;
class Touch;

class DesktopWindow {
 public:
  // When "1" or "true" (TAVLIN_WINDOW_PAINT_LOG), every painted frame is reported on standard
  // error once the window has handed it to the display, with the monotonic clock's time in
  // seconds then, when it was painted and when the loop last woke (or the window opened), and
  // the class of the root screen, for measuring start-up from outside the process. The first
  // frame is reported once the window showing it is mapped and the frame presented in it.
  static constexpr const char* kPaintLogSetting = "window.paint_log";

  // A pinch made with Control and the wheel starts with its two touches this far apart (points),
  // or less on a narrower view; each notch of the wheel spreads them by this factor (away from
  // the person) or draws them together by it (towards).
  static constexpr double kPinchSpan = 100;
  static constexpr double kPinchNotch = 1.25;

  struct Options {
    std::string title = "Tavlin";
    // Pixels per point of the painting.
    double scale = 2;
    // Screen pixels per point of the desktop window; 0 picks the scale when the display is tall
    // enough for the whole screen, else what fits.
    double zoom = 0;
  };

  explicit DesktopWindow(std::shared_ptr<Window> window);
  DesktopWindow(std::shared_ptr<Window> window, Options options);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // The app's entry point on a desktop: installs the text measure of the renderer, launches the
  // application with `delegate` on the real clock and shows its key window until it is closed;
  // `afterFirstFrame` runs once the window shows its first frame, before anything queued runs.
  // Returns the process's exit status (1 when there is no window or no display).
  static int runApplication(std::shared_ptr<ApplicationDelegate> delegate,
                            const LaunchOptions& options = {},
                            const std::function<void()>& afterFirstFrame = {});

  // Whether a display can show a window; the reason when not. Programs ask before they start
  // anything, so that without a display they can say so and stop.
  static std::optional<std::string> displayProblem();

  // Opens the desktop window; false (see error()) when there is no display.
  bool open();
  const std::string& error() const { return error_; }

  // Runs until the window is closed or quit() is called.
  void run();
  // One turn of the loop, waiting at most `maxWait` seconds for something to happen. Returns
  // false once the window was closed.
  bool runOnce(double maxWait);
  // Ends run() after the current turn (main thread).
  void quit() { quitting_ = true; }
  bool isClosed() const { return closed_; }

  // --- For tests and tools ---
  std::uint32_t windowID() const;
  double zoom() const { return zoom_; }
  // How many times the app was painted (presenting the same picture again does not count, and a
  // turn that changed nothing the window shows paints nothing).
  std::uint64_t paintCount() const { return paints_; }
  // The pixels the desktop window shows, as a surface at the window's zoom.
  Surface readPixels() const;
  // The box of the window's pixels the last present sent to the display.
  Rect lastPresentedBox() const {
    return Rect(lastPresented_.x, lastPresented_.y, lastPresented_.w, lastPresented_.h);
  }
  // How many presents resampled the frame to a zoomed window's size (those that copied a box
  // kept from an earlier present of the same frame not counted).
  std::uint64_t resampledPresents() const { return resampledPresents_; }
  // How often the window repaints by itself now, with nothing else to do: 60 times a second while
  // an animation moves a view it shows, twelve while an animating spinner is on screen; none when
  // neither is.
  std::optional<double> frameInterval() const;

 private:
  void handle(const SDL_Event& event);
  void close();
  // Takes the audio device back from the app's window and closes it.
  void releaseAudio();
  void paint();
  // Shows the frame in the window: only its pixels in `only` when those are all that changed
  // since the last present. `keepBox`: a resampled box may be kept for the same frame shown again
  // (not for a frame of motion, which follows the clock).
  void present(std::optional<PixelBox> only, bool keepBox = true);
  // Reports the frame just presented on standard error, when the paint log is on and it was not
  // reported yet.
  void logFrame();
  Point toPoints(double x, double y) const;
  // --- Gestures of two fingers ---
  // Turns of the wheel with Control held: pinches by `notches` around `at`.
  void pinchWheel(Point at, double notches);
  // A touchpad's pinch: its fingers' distance changed by `change` (a share of the pad's size).
  void pinchTouchpad(std::int64_t touchpad, double change);
  // Puts the pinch's two touches down around `at` on the view there that takes a pinch; false
  // (and nothing down) when no view there does.
  bool startPinch(Point at);
  void spreadPinch(double span);
  // Lifts the pinch's touches, if a pinch is going on.
  void endPinch();
  // A right click: two touches down and up at `at`, over a view that takes a two-finger tap.
  void twoFingerTap(Point at);
  // A touch screen's finger, at its place as a share of the window's width and height.
  void finger(const SDL_Event& event);
  // Cancels the touches of the mouse and of touch-screen fingers (the window lost the focus).
  void cancelTouches();
  void typeKey(int key, std::uint16_t modifiers);
  // A click in the keyboard area types the key under it; true when the point is in that area.
  bool clickKeyboard(Point point);
  void insertText(const std::string& text);
  void updateTextInput();

  std::shared_ptr<Window> window_;
  Options options_;
  std::shared_ptr<MainQueue> queue_;  // the main queue the window was opened on
  std::unique_ptr<Renderer> renderer_;
  double paintedOnClock_ = 0;  // the main queue's time of the last paint
  std::unique_ptr<Surface> frame_;
  SDL_Window* sdl_ = nullptr;
  // Lets the main queue's wait watch the display connection, so input, posted tasks, timers and
  // HTTP transfers all end one wait.
  std::shared_ptr<MainQueue::Source> display_;
  // The machine's audio device, given to the app's window while this one is open (none when
  // there is no device).
  std::shared_ptr<AudioOutput> audio_;
  double zoom_ = 1;
  std::string error_;
  std::shared_ptr<Touch> touch_;
  Point touchPoint_;
  // Where the mouse pointer was last seen.
  Point pointer_;
  // A Control key is held (as the key events said).
  bool control_ = false;
  // The two touches of a pinch made with Control and the wheel or on a touchpad.
  struct Pinch {
    std::shared_ptr<Touch> first;
    std::shared_ptr<Touch> second;
    Point centre;
    double span = 0;
    // The touchpad whose fingers make it; none for the wheel.
    std::optional<std::int64_t> touchpad;
  };
  std::optional<Pinch> pinch_;
  // A touch screen's fingers down, by device and finger.
  std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<Touch>> fingers_;
  bool dirty_ = true;
  // The frame due was asked for only by the clock: since the last paint nothing ran and no input
  // came, so only what moves by itself changed.
  bool onlyTimePassed_ = false;
  bool quitting_ = false;
  bool closed_ = false;
  bool videoReady_ = false;
  bool textInput_ = false;
  bool shifted_ = false;
  bool logPaints_ = false;
  // The window was shown: frames painted from now on are presented at once.
  bool shown_ = false;
  std::chrono::steady_clock::time_point wokeAt_;
  std::chrono::steady_clock::time_point paintedAt_;
  std::uint64_t paints_ = 0;
  // The last frame reported on standard error.
  std::uint64_t loggedFrame_ = 0;
  // The window surface the last present reached whole or in part, none when it failed.
  const void* presentedTo_ = nullptr;
  struct PresentedBox {
    int x = 0, y = 0, w = 0, h = 0;
  };
  PresentedBox lastPresented_;
  // Paints the frame into the window surface `target` (locked): only the box `only` of its pixels
  // when given. `covers`: the frame has the window's pixels, copied as they are; else it is
  // resampled to the window's size.
  void paintWindowPixels(SDL_Surface* target, const std::optional<PresentedBox>& only, bool covers);
  PresentedBoxes presentedBoxes_;
  std::uint64_t resampledPresents_ = 0;
};

}  // namespace kit
