#pragma once
// One running View::animate call: its timing, the views whose properties it changed and its
// completion. The new values are already applied (the model); the animation keeps, per view,
// what the view showed before the block changed it, so that the view's presentation can move
// from there to the new values over the duration (see View::presentation). Its completion runs
// with finished = true when delay + duration have passed on the main queue's clock, or with
// false when a changed view's animations are removed first.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/AnimationOptions.hpp"
#include "platform/ui/ViewPresentation.hpp"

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
  // Every view that an unfinished animation changed and that is still alive, each once, found
  // from the animations themselves (a handful) rather than by walking a view tree.
  static std::vector<std::shared_ptr<View>> animatedViews();

  ~Animation();
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  // Ends the animation early: the completion runs on the main queue with finished = false.
  void stop();

  // Where the motion is at `time` on the main queue's clock, after the curve: 0 shows the old
  // values, 1 the new ones. Before the start (call time + delay) it is 0; a repeating animation
  // starts over each duration, or, with autoreverse, goes back over every other one.
  double progress(double time) const;
  // Writes into `shown` the properties this animation changed on `view`, as they are at `time`
  // between the old values and the view's own ones (`model`).
  void present(const View& view,
               double time,
               const ViewPresentation& model,
               ViewPresentation& shown) const;
  // Whether what this animation shows of `view` still moves after `time`.
  bool moves(const View& view, double time) const;

 private:
  // The properties of a view a block changed, as bits.
  enum Property : unsigned {
    kBounds = 1u << 0,
    kCenter = 1u << 1,
    kTransform = 1u << 2,
    kAlpha = 1u << 3,
    kBackground = 1u << 4,
  };
  // One view the block changed: what it showed and held before, and which properties changed.
  struct Change {
    std::weak_ptr<View> view;
    const View* key = nullptr;
    ViewPresentation shownBefore;
    ViewPresentation modelBefore;
    unsigned properties = 0;
  };

  Animation() = default;
  void noteChanged(View& view);
  const Change* changeOf(const View& view) const;
  // Runs the completion once: at once, or on the main queue's next turn when `later`.
  void finish(bool finished, bool later);

  friend class View;

  double duration_ = 0;
  double delay_ = 0;
  double start_ = 0;  // on the main queue's clock
  AnimationOptions options_ = AnimationOptions::none;
  bool spring_ = false;
  bool finished_ = false;
  std::function<void(bool)> completion_;
  TaskHandle timer_;
  std::vector<Change> changes_;
};

}  // namespace kit
