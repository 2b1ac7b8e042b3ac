#pragma once
// Moves a value from 0 to 1 over a duration on the main queue's clock, calling a step function
// about sixty times a second, so that a component's motion (a drawer sliding, an overlay zooming,
// a banner dropping) is seen frame by frame in the desktop window and lands exactly on time under
// a virtual clock. The owner holds the tween; letting it go stops the motion where it is.

#include <functional>
#include <memory>

#include "platform/foundation/Timer.hpp"

namespace kit {

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  static constexpr double kFrameInterval = 1.0 / 60;

  enum class Curve { linear, easeOut, easeInOut };

  // `step` hears the eased progress (0 to 1, ending on exactly 1); `done` runs once after the
  // last step. A duration of 0 or less steps to 1 and finishes before returning.
  static std::shared_ptr<Tween> run(double duration,
                                    Curve curve,
                                    std::function<void(double)> step,
                                    std::function<void()> done = {});
  ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Jumps to the end: the last step and `done` run now.
  void finish();
  // Stops where it is; `done` never runs.
  void cancel();
  bool isRunning() const { return running_; }

 private:
  Tween(double duration, Curve curve, std::function<void(double)> step, std::function<void()> done);
  void tick();
  double eased(double t) const;

  double duration_;
  Curve curve_;
  double start_ = 0;
  bool running_ = true;
  std::function<void(double)> step_;
  std::function<void()> done_;
  std::shared_ptr<Timer> timer_;
  TaskHandle end_;  // lands the last step exactly on time, between two frames
};

}  // namespace kit
