#pragma once
// How the app's virtual clock moves while a walk or a journey waits on the app and its service.
// Each look of such a wait lets the transitions in flight finish at once, which moves the clock
// ahead of real time. But a request's watchdog runs on that clock too (ApiRequest's 50 s): on a
// busy machine, where a reply takes some real seconds, a clock running on at that pace would call
// it lost although it is on its way. So while a request of the app waits for its reply, the clock
// runs ahead of real time by kMostAhead at most, and then keeps pace with it: a reply is taken for
// a lost one only after 30 real seconds. While none waits, the clock moves ahead freely.
//
//   AppClockPace pace;
//   queue.runUntil([&] { pace.settle(driver); return arrived(); }, limit);

#include <chrono>
#include <optional>

#include "tools/walk/ControllerDriver.hpp"

namespace support {

class AppClockPace {
 public:
  // How far the app's clock may run ahead of real time while a request waits for its reply.
  static constexpr double kMostAhead = 20;

  // One look of a wait: lets the transitions, timers and replies due run, the clock moved as
  // above.
  void settle(ControllerDriver& driver);

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
  double ahead_ = 0;  // how far the clock has run ahead of real time while requests wait
};

}  // namespace support
