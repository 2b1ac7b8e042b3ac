#pragma once
// One running View::animate call: its timing, the views whose properties it changed and its
// completion. The new values are already applied; the animation only owes its completion, which
// runs with finished = true when delay + duration have passed on the main queue's clock, or with
// false when a changed view's animations are removed first.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/AnimationOptions.hpp"

namespace kit {

class View;

class Animation : public std::enable_shared_from_this<Animation> {
 public:
  double duration() const { return duration_; }
  double delay() const { return delay_; }
  AnimationOptions options() const { return options_; }
  bool isSpring() const { return spring_; }
  bool isFinished() const { return finished_; }

  // Runs `changes` as an animation (View::animate forwards here).
  static void run(double duration,
                  double delay,
                  AnimationOptions options,
                  bool spring,
                  const std::function<void()>& changes,
                  std::function<void(bool)> completion);
  static void runWithoutAnimation(const std::function<void()>& changes);
  // The animation whose block is running now, if any.
  static Animation* current();

  // Ends the animation early: the completion runs on the main queue with finished = false.
  void stop();

 private:
  Animation() = default;
  void noteChanged(View& view);
  // Runs the completion once: at once, or on the main queue's next turn when `later`.
  void finish(bool finished, bool later);

  friend class View;

  double duration_ = 0;
  double delay_ = 0;
  AnimationOptions options_ = AnimationOptions::none;
  bool spring_ = false;
  bool finished_ = false;
  std::function<void(bool)> completion_;
  TaskHandle timer_;
  std::vector<std::weak_ptr<View>> views_;
};

}  // namespace kit
