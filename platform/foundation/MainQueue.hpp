#pragma once
// The main thread's run loop. All app code runs on it: replies, timers and notifications arrive as
// tasks. Other threads hand work over with async(); everything else is main-thread only. Tests
// install a queue on a VirtualClock and drive it with runUntilIdle/runFor/runUntil.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.hpp"

namespace kit {

// Cancels a task scheduled with asyncAfter. Copies share the task; a default handle is inert.
class TaskHandle {
 public:
  TaskHandle() = default;
  void cancel() const;
  bool isCancelled() const;
  explicit operator bool() const { return flag_ != nullptr; }

 private:
  friend class MainQueue;
  explicit TaskHandle(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

class MainQueue final : public VirtualClock::Listener {
 public:
  using Task = std::function<void()>;

  explicit MainQueue(std::shared_ptr<Clock> clock);
  ~MainQueue() override;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // The process's main queue. Made on first use with the real clock on the calling thread unless
  // one was installed.
  static MainQueue& main();
  static std::shared_ptr<MainQueue> shared();
  // Makes `queue` the main queue and the calling thread the main thread (app start, each test).
  static void install(std::shared_ptr<MainQueue> queue);

  const Clock& clock() const { return *clock_; }
  double now() const { return clock_->now(); }
  bool isMainThread() const { return std::this_thread::get_id() == thread_; }

  // Runs `task` on the main queue soon, after the tasks already posted. Any thread.
  void async(Task task);
  // Runs `task` on the main queue once `seconds` have passed on the clock. Any thread.
  TaskHandle asyncAfter(double seconds, Task task);

  // Tasks posted and not yet run nor cancelled, due now or later (tests check that a closed
  // screen left nothing behind).
  std::size_t pendingTaskCount() const;

  // Runs every task that is ready now, and those they make ready, without letting time pass.
  // Returns how many ran.
  std::size_t runUntilIdle();
  // Lets `seconds` pass, running tasks as they fall due: instantly on a virtual clock, by waiting
  // on a real one.
  void runFor(double seconds);
  // Runs tasks until `predicate` holds, waiting up to `timeout` real seconds for work posted by
  // other threads (a virtual clock does not move meanwhile). Returns whether it held.
  bool runUntil(const std::function<bool()>& predicate, double timeout);
  // The app's loop: runs tasks as they come until quit().
  void run();
  void quit();

  // VirtualClock::Listener
  std::optional<double> nextDeadline() const override;
  void runReady() override;

 private:
  struct Timed {
    double deadline;
    std::uint64_t sequence;
    std::shared_ptr<std::atomic<bool>> cancelled;
    Task task;
  };
  // Takes one ready task, or none. Immediate tasks first, then due timed tasks in time order.
  std::optional<Task> takeReady();
  // Blocks for at most `seconds` of real time or until a task is posted.
  void waitForWork(double seconds);

  std::shared_ptr<Clock> clock_;
  std::thread::id thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> immediate_;
  std::vector<Timed> timed_;  // a min-heap on (deadline, sequence)
  std::uint64_t sequence_ = 0;
  bool quit_ = false;
};

// Wall time from the main queue's clock.
struct Date {
  static double now() { return MainQueue::main().now(); }
};

}  // namespace kit
