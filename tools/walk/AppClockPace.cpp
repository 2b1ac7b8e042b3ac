/*
 * Moves the app's clock for one look of a wait, holding its lead over real time within kMostAhead
 * while any request of the app waits for its reply.
 */
#include "tools/walk/AppClockPace.hpp"

#include <algorithm>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/ApiRequest.hpp"

namespace support {

void AppClockPace::settle(ControllerDriver& driver) {
  const auto now = std::chrono::steady_clock::now();
  const double real = last_ ? std::chrono::duration<double>(now - *last_).count() : 0.0;
  last_ = now;
  if (tavlin::ApiRequest::awaitingReplies() == 0) {
    ahead_ = 0;
    driver.settle();
    return;
  }
  // Real time passed since the last look pays the lead down first. Example: 18 s ahead, 3 real
  // seconds later gives 15, so the step is min(5, one transition).
  ahead_ = std::max(0.0, ahead_ - real);
  const double step =
      std::clamp(kMostAhead - ahead_, 0.0, kit::ViewController::kTransitionDuration);
  ahead_ += step;
  kit::MainQueue::main().runFor(step);
}

}  // namespace support
