#pragma once
// The main thread's run loop. All app code runs on it: replies, timers and notifications arrive as
// tasks. Other threads hand work over with async(); everything else is main-thread only. Tests
// install a queue on a VirtualClock and drive it with runUntilIdle/runFor/runUntil. Besides tasks
// the loop waits on sources of its own thread (the HTTP client's sockets), in the same poll.

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "platform/foundation/Check.hpp"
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

  // Something besides tasks that the loop waits for on the main thread: file descriptors, and a
  // real-time limit on the wait (the HTTP client's transfers; a window's display connection).
  // Whenever the loop is about to wait, it asks each source what to watch, waits in one poll for
  // tasks, timers and all of them, then hands each source its descriptors back. A source's own
  // time limits run on the steady clock, never on the queue's clock, which is virtual in tests.
  class Source {
   public:
    virtual ~Source() = default;
    // Appends the descriptors to watch to `fds` and returns the longest the wait may last (zero
    // when the source has work now), or none for no limit of its own.
    virtual std::optional<std::chrono::steady_clock::duration> prepare(
        std::vector<pollfd>& fds) = 0;
    // Called after the wait with the entries this source appended, `revents` filled in (all
    // zero when the wait ended for another reason). Must not run app code directly: results
    // reach the app through async().
    virtual void dispatch(std::span<const pollfd> fds) = 0;
  };

  explicit MainQueue(std::shared_ptr<Clock> clock);
  ~MainQueue() override;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // The process's main queue. Made on first use with the real clock on the calling thread unless
  // one was installed.
  static MainQueue& main();
  static std::shared_ptr<MainQueue> shared();
  // Makes `queue` the main queue and the calling thread the main thread (app start, each test).
  // The queue it replaces drops the tasks and timers it still holds, unrun.
  static void install(std::shared_ptr<MainQueue> queue);

  const Clock& clock() const { return *clock_; }
  double now() const { return clock_->now(); }
  bool isMainThread() const { return std::this_thread::get_id() == thread_; }
  // Whether the calling thread is the main queue's; true while there is none yet (its first user
  // makes it on its own thread). Makes no queue.
  static bool onMainThread();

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

  // Main thread. The queue holds sources weakly: one that is destroyed simply drops out. Adding a
  // source twice has no effect.
  void addSource(const std::shared_ptr<Source>& source);
  void removeSource(const Source* source);
  // Main thread. Waits up to `seconds` real seconds for the sources and dispatches them without
  // running any task (for code that blocks the main thread, waiting on something other than the
  // queue, while transfers go on).
  void pollSources(double seconds);
  // Main thread. Blocks for at most `seconds` of real time until a task is posted, a timer on the
  // real clock falls due or a source is ready; then dispatches the sources. For loops that run
  // the tasks themselves between waits (the desktop window).
  void waitForWork(double seconds);
  // Any thread. Whether the main thread is in such a wait that a task posted now ends (tests
  // that post from another thread while the loop sleeps).
  bool isWaiting() const;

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
  // Waits on the sources (and, with `forTasks`, on posted tasks and due timers) for at most
  // `seconds`, then dispatches the sources.
  void wait(double seconds, bool forTasks);
  // Wakes a wait() in progress. Called with mutex_ held.
  void wakeLocked();

  std::shared_ptr<Clock> clock_;
  std::thread::id thread_;
  mutable std::mutex mutex_;
  // An eventfd a waiting loop polls: async() from any thread writes it only while a wait is on.
  int wakeFd_ = -1;
  bool waiting_ = false;
  std::deque<Task> immediate_;
  std::vector<Timed> timed_;  // a min-heap on (deadline, sequence)
  static constexpr std::size_t kFirstPurge = 64;
  std::size_t purgeAt_ = kFirstPurge;  // the heap's size at which cancelled tasks are dropped
  std::uint64_t sequence_ = 0;
  bool quit_ = false;

  // Main thread only.
  std::vector<std::weak_ptr<Source>> sources_;
  std::vector<pollfd> pollFds_;
  // Each source's first entry in pollFds_, held during a wait so that none is destroyed midway.
  std::vector<std::pair<std::shared_ptr<Source>, std::size_t>> liveSources_;
};

// Wall time from the main queue's clock.
struct Date {
  static double now() { return MainQueue::main().now(); }
};

}  // namespace kit

// States that the calling thread is the main queue's (checked in the sanitized build).
#define KIT_CHECK_MAIN_QUEUE() KIT_CHECK(::kit::MainQueue::onMainThread(), "used off the main queue")

