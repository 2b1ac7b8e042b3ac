/*
 * Drives a tween from two main-queue sources: a repeating frame timer calls tick, which eases the
 * elapsed fraction and passes it to the step function, and a one-shot task set for the exact
 * duration calls finish, which gives the last step of 1 and then runs done. Both hold the tween
 * only weakly, so the owner's shared pointer alone keeps it alive. finish and cancel turn both
 * sources off, drop the callbacks and clear running_, so the last step and done run at most once.
 */
#include "platform/ui/Tween.hpp"

#include <algorithm>

#include "platform/foundation/MainQueue.hpp"

namespace kit {

Tween::Tween(double duration,
             Curve curve,
             std::function<void(double)> step,
             std::function<void()> done)
    : duration_(duration), curve_(curve), step_(std::move(step)), done_(std::move(done)) {}

// Both sources are stopped here so that neither can fire once the owner has let go.
Tween::~Tween() {
  if (timer_)
    timer_->invalidate();
  end_.cancel();
}

std::shared_ptr<Tween> Tween::run(double duration,
                                  Curve curve,
                                  std::function<void(double)> step,
                                  std::function<void()> done) {
  std::shared_ptr<Tween> tween(new Tween(duration, curve, std::move(step), std::move(done)));
  // Nothing is scheduled in this case: the single step of 1 and done both run before the caller
  // gets the tween back.
  if (duration <= 0) {
    tween->finish();
    return tween;
  }
  tween->start_ = MainQueue::main().now();
  std::weak_ptr<Tween> weak = tween;
  tween->timer_ = Timer::scheduled(kFrameInterval, true, [weak](Timer&) {
    if (auto self = weak.lock())
      self->tick();
  });
  tween->end_ = MainQueue::main().asyncAfter(duration, [weak] {
    if (auto self = weak.lock())
      self->finish();
  });
  // The first step gives progress 0 at once, before the timer's first tick.
  if (tween->step_)
    tween->step_(0);
  return tween;
}

double Tween::eased(double t) const {
  switch (curve_) {
    case Curve::linear:
      return t;
    case Curve::easeOut:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Curve::easeInOut:
      // Cubic ease in and out. At t = 0.25 it gives 4 × 0.25³ = 0.0625, and at t = 0.75 it gives 1
      // − 0.5³ / 2 = 0.9375.
      return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2;
  }
  return t;
}

void Tween::tick() {
  if (!running_)
    return;
  // With a duration of 0.3 s and 0.15 s gone, t is 0.5, and easeOut turns that into 1 − 0.5³ =
  // 0.875.
  const double t = (MainQueue::main().now() - start_) / duration_;
  if (t >= 1) {
    finish();
    return;
  }
  if (step_)
    step_(eased(std::clamp(t, 0.0, 1.0)));
}

void Tween::finish() {
  if (!running_)
    return;
  running_ = false;
  if (timer_)
    timer_->invalidate();
  end_.cancel();
  // Both may let go of the owner, and with it this tween: keep it until they are done.
  auto keepAlive = weak_from_this().lock();
  // The callbacks are moved out first, so a step or done that calls back into this tween finds it
  // already finished, with nothing left to run.
  auto step = std::move(step_);
  auto done = std::move(done_);
  step_ = nullptr;
  done_ = nullptr;
  if (step)
    step(1);
  if (done)
    done();
}

void Tween::cancel() {
  running_ = false;
  if (timer_)
    timer_->invalidate();
  end_.cancel();
  step_ = nullptr;
  done_ = nullptr;
}

}  // namespace kit
