#pragma once
// How the app's virtual clock moves while a walk or a journey waits on the app and its service.
// Each look of such a wait lets the transitions in flight finish at once, which moves the clock
// ahead of real time. But a request's watchdog runs on that clock too (ApiRequest's 50 s): on a
// busy machine, where a reply takes some real seconds, a clock running ahead would call it lost
// although it is on its way. So while a request of the app waits for its reply, the clock moves
// no faster than real time, as on a phone; while none does, it moves ahead freely.
//
//   AppClockPace pace;
//   queue.runUntil([&] { pace.settle(driver); return arrived(); }, limit);

#include <chrono>
#include <optional>

#include "tools/walk/ControllerDriver.hpp"

namespace support {

class AppClockPace {
 public:
  // One look of a wait: lets the transitions, timers and replies due run, the clock moved as
  // above.
  void settle(ControllerDriver& driver);

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace support
