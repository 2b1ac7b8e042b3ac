#pragma once
// One-off and repeating timers on the main queue. The queue keeps a scheduled timer alive until it
// fires for the last time or is invalidated, so callers may hold it weakly.

#include <functional>
#include <memory>

#include "platform/foundation/MainQueue.hpp"

namespace kit {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Block = std::function<void(Timer&)>;

  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

  void invalidate();
  bool isValid() const { return valid_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // Runs the block now, as if the timer fired; a one-off timer is then spent.
  void fire();

 private:
  Timer(double interval, bool repeats, Block block);
  void schedule(double delay);

  double interval_;
  bool repeats_;
  Block block_;
  bool valid_ = true;
  bool running_ = false;
  TaskHandle pending_;
};

}  // namespace kit
