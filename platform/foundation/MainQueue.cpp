/*
 * Keeps immediate tasks in a FIFO and timed tasks in a heap ordered by deadline and then by post
 * order, both under one mutex so that any thread can post. The main thread drains them through
 * takeReady. When nothing is ready, it waits in a single ppoll on an eventfd plus the descriptors
 * its sources add, and a post writes the eventfd only while that wait is on. A process-wide queue
 * lives behind a global lock. On a virtual clock, timed tasks are reached through the listener
 * interface instead of by real waiting.
 */
#include "platform/foundation/MainQueue.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace kit {

namespace {

std::mutex gMainMutex;
// The main queue. Never destroyed: screens that globals of other files hold log through it as
// the process exits, in whatever order those globals go.
std::shared_ptr<MainQueue>& mainHolder() {
  static auto* holder = new std::shared_ptr<MainQueue>();
  return *holder;
}

// Orders the timed heap so that the earliest deadline, then the earliest posted, is on top.
constexpr auto later = [](const auto& a, const auto& b) {
  // For example, two tasks both due at 5.0 with sequences 3 and 7: 3 counts as earlier and runs
  // first, so equal deadlines keep post order.
  return a.deadline != b.deadline ? a.deadline > b.deadline : a.sequence > b.sequence;
};

}  // namespace

void TaskHandle::cancel() const {
  if (flag_) flag_->store(true);
}

bool TaskHandle::isCancelled() const {
  return flag_ && flag_->load();
}

MainQueue::MainQueue(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)),
      thread_(std::this_thread::get_id()),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  // Registering lets the virtual clock query the next deadline and run ready tasks. The destructor
  // unregisters, so the clock never points at a dead queue.
  if (clock_->isVirtual()) static_cast<VirtualClock&>(*clock_).setListener(this);
}

MainQueue::~MainQueue() {
  if (clock_->isVirtual()) static_cast<VirtualClock&>(*clock_).setListener(nullptr);
  if (wakeFd_ >= 0) close(wakeFd_);
}

MainQueue& MainQueue::main() {
  return *shared();
}

std::shared_ptr<MainQueue> MainQueue::shared() {
  std::lock_guard lock(gMainMutex);
  auto& main = mainHolder();
  if (!main) main = std::make_shared<MainQueue>(std::make_shared<RealClock>());
  return main;
}

bool MainQueue::onMainThread() {
  std::lock_guard lock(gMainMutex);
  const auto& main = mainHolder();
  return !main || main->isMainThread();
}

void MainQueue::install(std::shared_ptr<MainQueue> queue) {
  std::shared_ptr<MainQueue> previous;
  {
    std::lock_guard lock(gMainMutex);
    auto& main = mainHolder();
    previous = std::move(main);
    main = std::move(queue);
    if (main) main->thread_ = std::this_thread::get_id();
    // Installing the queue that is already main only rebinds its thread and keeps its tasks.
    if (previous == main) return;
  }
  if (!previous) return;
  // The old queue runs nothing more, so the tasks it still holds go, outside both locks: one may
  // hold what holds the queue (a request waiting on its reply), which would otherwise keep both.
  std::deque<Task> immediate;
  // The swapped-out tasks are destroyed when these locals leave scope at the function's end; none
  // of them runs.
  std::vector<Timed> timed;
  {
    std::lock_guard lock(previous->mutex_);
    immediate.swap(previous->immediate_);
    timed.swap(previous->timed_);
  }
}

void MainQueue::wakeLocked() {
  // wait() checks immediate_ and sets waiting_ under this same mutex, so a post either is seen
  // before the loop sleeps or finds waiting_ set here.
  if (!waiting_) return;
  // One write ends the wait; later posts need none until the loop waits again.
  waiting_ = false;
  const std::uint64_t one = 1;
  // Only EINTR is retried. EAGAIN means the counter is already nonzero, so the loop wakes anyway.
  while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void MainQueue::async(Task task) {
  std::lock_guard lock(mutex_);
  immediate_.push_back(std::move(task));
  wakeLocked();
}

TaskHandle MainQueue::asyncAfter(double seconds, Task task) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(mutex_);
    // Negative delays are clamped to now, and sequence_ gives tasks with equal deadlines a stable
    // order.
    timed_.push_back(Timed{clock_->now() + std::max(0.0, seconds), sequence_++, flag,
                           std::move(task)});
    std::push_heap(timed_.begin(), timed_.end(), later);
    // Cancelled tasks otherwise stay until their deadline: every request's watchdog is
    // cancelled long before its 50 seconds, and a busy app would keep thousands. Dropping them
    // whenever the heap has doubled costs a constant per task and frees what they hold sooner.
    if (timed_.size() >= purgeAt_) {
      std::erase_if(timed_, [](const Timed& timed) { return timed.cancelled->load(); });
      std::make_heap(timed_.begin(), timed_.end(), later);
      // For example, 64 entries with 40 cancelled leave 24, and the next purge waits for max(64,
      // 48) = 64 entries.
      purgeAt_ = std::max<std::size_t>(kFirstPurge, 2 * timed_.size());
    }
    wakeLocked();
  }
  return TaskHandle(std::move(flag));
}

std::optional<double> MainQueue::nextDeadline() const {
  std::lock_guard lock(mutex_);
  if (timed_.empty()) return std::nullopt;
  return timed_.front().deadline;
}

std::optional<MainQueue::Task> MainQueue::takeReady() {
  std::lock_guard lock(mutex_);
  // Immediate tasks always go before any due timer, so a steady stream of async posts holds timers
  // back.
  if (!immediate_.empty()) {
    Task task = std::move(immediate_.front());
    immediate_.pop_front();
    return task;
  }
  const double now = clock_->now();
  // Cancelled timers are discarded as they reach the top, and the loop moves on to the next due
  // one rather than returning none.
  while (!timed_.empty() && timed_.front().deadline <= now) {
    std::pop_heap(timed_.begin(), timed_.end(), later);
    Timed timed = std::move(timed_.back());
    timed_.pop_back();
    if (!timed.cancelled->load()) return std::move(timed.task);
  }
  return std::nullopt;
}

void MainQueue::runReady() {
  runUntilIdle();
}

std::size_t MainQueue::pendingTaskCount() const {
  std::lock_guard lock(mutex_);
  // Cancelled timers still sitting in the heap are left out of the count.
  const auto live = std::count_if(timed_.begin(), timed_.end(),
                                  [](const Timed& t) { return !t.cancelled->load(); });
  return immediate_.size() + static_cast<std::size_t>(live);
}

std::size_t MainQueue::runUntilIdle() {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  std::size_t count = 0;
  // Tasks posted by a running task are taken in the same drain. This returns only when nothing is
  // ready, so a task that reposts itself with async keeps it running.
  while (auto task = takeReady()) {
    (*task)();
    ++count;
  }
  return count;
}

void MainQueue::addSource(const std::shared_ptr<Source>& source) {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  for (const auto& known : sources_) {
    if (known.lock() == source) return;
  }
  sources_.push_back(source);
}

void MainQueue::removeSource(const Source* source) {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  std::erase_if(sources_, [&](const auto& known) {
    auto held = known.lock();
    // Expired entries are dropped in the same pass as the source being removed.
    return !held || held.get() == source;
  });
}

void MainQueue::pollSources(double seconds) {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  wait(seconds, /*forTasks=*/false);
}

void MainQueue::waitForWork(double seconds) {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  wait(seconds, /*forTasks=*/true);
}

bool MainQueue::isWaiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void MainQueue::wait(double seconds, bool forTasks) {
  seconds = std::max(0.0, seconds);
  pollFds_.clear();
  // The wake eventfd always takes slot 0, so each source's entries start after it.
  pollFds_.push_back({wakeFd_, POLLIN, 0});
  auto& live = liveSources_;
  std::erase_if(sources_, [](const auto& known) { return known.expired(); });
  for (const auto& known : sources_) {
    auto source = known.lock();
    const std::size_t first = pollFds_.size();
    // Each source's entries run from its recorded start to the next source's start. A limit it
    // returns can only shorten the wait, never lengthen it.
    if (auto limit = source->prepare(pollFds_)) {
      seconds = std::min(seconds, std::max(0.0, std::chrono::duration<double>(*limit).count()));
    }
    live.emplace_back(std::move(source), first);
  }

  {
    std::lock_guard lock(mutex_);
    if (forTasks) {
      if (!immediate_.empty() || quit_) seconds = 0.0;
      // On a virtual clock, timers fall due only as the clock is advanced, so their deadlines must
      // not shorten a real wait.
      if (!clock_->isVirtual() && !timed_.empty()) {
        seconds = std::min(seconds, std::max(0.0, timed_.front().deadline - clock_->now()));
      }
    }
    // A post after this lock is released sees waiting_ set and writes the eventfd, which ends the
    // ppoll below.
    waiting_ = forTasks && seconds > 0.0;
  }
  const bool watchWake = forTasks;
  // Without forTasks, slot 0 is skipped, so posted tasks do not end a pollSources wait.
  pollfd* fds = pollFds_.data() + (watchWake ? 0 : 1);
  const std::size_t count = pollFds_.size() - (watchWake ? 0 : 1);
  // A zero wait still polls once, as a non-blocking check, when sources have descriptors. Only
  // with nothing to watch is the poll skipped.
  if (seconds > 0.0 || count > (watchWake ? 1u : 0u)) {
    const double whole = std::floor(seconds);
    // For example, 1.25 seconds becomes {1, 250000000}.
    timespec limit{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    if (ppoll(fds, count, &limit, nullptr) < 0) {
      // After a failed poll (such as EINTR), every revents is cleared so that no source acts on
      // stale results.
      for (auto& fd : pollFds_) fd.revents = 0;
    }
  } else {
    for (auto& fd : pollFds_) fd.revents = 0;
  }
  {
    std::lock_guard lock(mutex_);
    waiting_ = false;
  }
  // Reading resets the eventfd counter to zero, so the next wait blocks instead of returning at
  // once.
  if (watchWake && pollFds_[0].revents != 0) {
    std::uint64_t posts = 0;
    while (read(wakeFd_, &posts, sizeof posts) < 0 && errno == EINTR) {
    }
  }

  for (std::size_t i = 0; i < live.size(); ++i) {
    const std::size_t first = live[i].second;
    // For example, with A's entries starting at 1 and B's at 3, A gets entries 1 and 2 and B gets
    // 3 through the end.
    const std::size_t end = i + 1 < live.size() ? live[i + 1].second : pollFds_.size();
    live[i].first->dispatch(std::span<const pollfd>(pollFds_.data() + first, end - first));
  }
  // Clearing drops the strong references taken for this wait.
  live.clear();
}

void MainQueue::runFor(double seconds) {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  if (clock_->isVirtual()) {
    // No real time passes on a virtual clock; advancing it is left to the VirtualClock, which this
    // queue listens to.
    static_cast<VirtualClock&>(*clock_).advance(seconds);
    return;
  }
  const double end = clock_->now() + seconds;
  for (;;) {
    runUntilIdle();
    const double left = end - clock_->now();
    if (left <= 0) break;
    // waitForWork can return early on a post, a due timer or a ready source, so the time left is
    // measured again each turn.
    waitForWork(left);
  }
}

bool MainQueue::runUntil(const std::function<bool()>& predicate, double timeout) {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    runUntilIdle();
    if (predicate()) return true;
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited >= timeout) return false;
    // Waits are capped at 50 ms, so the predicate is checked again even when nothing posts or
    // wakes the loop.
    waitForWork(std::min(timeout - waited, 0.05));
  }
}

void MainQueue::run() {
  KIT_CHECK(isMainThread(), "a main queue run or polled off its thread");
  {
    std::lock_guard lock(mutex_);
    // Clearing quit_ lets run() start again after an earlier quit().
    quit_ = false;
  }
  for (;;) {
    runUntilIdle();
    {
      std::lock_guard lock(mutex_);
      if (quit_) return;
    }
    // The wait ends sooner on any post, due real-clock timer, ready source or quit(); the cap only
    // bounds an idle sleep.
    waitForWork(clock_->isVirtual() ? 0.05 : 1.0);
  }
}

void MainQueue::quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  wakeLocked();
}

}  // namespace kit
