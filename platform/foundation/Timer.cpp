#include "platform/foundation/Timer.hpp"

namespace kit {

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block) {
  std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(block)));
  timer->schedule(interval);
  return timer;
}

void Timer::schedule(double delay) {
  // A repeating timer with no interval would spin the queue; the platform uses a tenth of a
  // millisecond as its floor.
  if (repeats_ && delay < 0.0001) delay = 0.0001;
  pending_ = MainQueue::main().asyncAfter(delay, [self = shared_from_this()] { self->fire(); });
}

void Timer::fire() {
  if (!valid_) return;
  pending_.cancel();
  if (repeats_) {
    schedule(interval_);
  } else {
    valid_ = false;
  }
  auto keepAlive = shared_from_this();
  running_ = true;
  if (block_) block_(*this);
  running_ = false;
  if (!valid_) block_ = nullptr;  // drop what the block captured once the timer is spent
}

void Timer::invalidate() {
  valid_ = false;
  pending_.cancel();
  // The block may capture its owner; releasing it here breaks that cycle. While it runs, fire()
  // releases it afterwards.
  if (!running_) block_ = nullptr;
}

}  // namespace kit
