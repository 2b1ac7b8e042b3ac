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
    driver.settle();
    return;
  }
  kit::MainQueue::main().runFor(std::min(real, kit::ViewController::kTransitionDuration));
}

}  // namespace support
