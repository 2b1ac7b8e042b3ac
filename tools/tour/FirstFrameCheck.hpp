#pragma once
// The tour's look at each screen's first frame: every screen that comes into the window, a tap's
// and a reply's alike, is looked at in the first frame the window paints with it and again once
// its transition has run, and what differs is reported. The window paints a screen at once,
// before its push or presentation has run (and so before it has appeared): that first frame is to
// show the state it settles in.
//
// The check stands between the virtual clock and the main queue: each run of the tasks due at the
// clock's time (a reply's, a timer's, an animation's) is a frame the window would paint, and the
// check looks at the window after it. A tap's frame is looked at by look(), around the tap.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "tools/tour/TourChecks.hpp"

namespace kit {
class MainQueue;
class ViewController;
class Window;
}  // namespace kit

namespace tour {

// The screens whose views are in the window, presented ones included, leaves of their
// containers only, each once.
std::vector<std::shared_ptr<kit::ViewController>> shownScreens(
    const std::shared_ptr<kit::ViewController>& root);
// The screen's class, without its namespace.
std::string screenKind(const kit::ViewController& screen);

class FirstFrameCheck final : public kit::VirtualClock::Listener {
 public:
  // Listens to `clock` in `queue`'s place until it goes, when the queue listens again.
  FirstFrameCheck(std::shared_ptr<kit::Window> window,
                  kit::VirtualClock& clock,
                  kit::MainQueue& queue,
                  std::function<void(Finding)> report);
  ~FirstFrameCheck() override;
  FirstFrameCheck(const FirstFrameCheck&) = delete;
  FirstFrameCheck& operator=(const FirstFrameCheck&) = delete;

  // The window as it would be painted now: the first frame of each screen new in it is taken,
  // and each screen whose transition has run since its first frame is compared with it. Returns
  // whether a screen was new.
  bool look();

  // The screen the tour pictured last, which findings name.
  std::string pictured = "the launch";

  // kit::VirtualClock::Listener: the queue runs the tasks due, then the frame is looked at.
  std::optional<double> nextDeadline() const override;
  void runReady() override;

 private:
  struct Opened {
    std::weak_ptr<kit::ViewController> screen;
    double at;
    FrameState first;
    std::string after;
  };
  std::shared_ptr<kit::Window> window_;
  kit::VirtualClock& clock_;
  kit::MainQueue& queue_;
  std::function<void(Finding)> report_;
  // The screens in the window at the last look.
  std::vector<std::weak_ptr<kit::ViewController>> shown_;
  // Those whose transition has still to run.
  std::vector<Opened> opened_;
};

}  // namespace tour
