/*
 * Reads wall time as fractional seconds, and steps a virtual clock through each listener deadline
 * up to a target, running ready tasks at each.
 */
#include "platform/foundation/Clock.hpp"

#include <chrono>

namespace kit {

double RealClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void VirtualClock::advance(double seconds) {
  // A negative or zero step moves no time.
  const double target = now_ + (seconds > 0 ? seconds : 0);
  if (listener_) listener_->runReady();
  while (listener_) {
    auto next = listener_->nextDeadline();
    if (!next || *next > target) break;
    if (*next > now_) now_ = *next;
    listener_->runReady();
  }
  now_ = target;
  if (listener_) listener_->runReady();
}

}  // namespace kit
