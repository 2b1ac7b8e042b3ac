#include "platform/foundation/MainQueue.hpp"

#include <algorithm>
#include <chrono>

namespace kit {

namespace {

std::mutex gMainMutex;
std::shared_ptr<MainQueue> gMain;

// Orders the timed heap so that the earliest deadline, then the earliest posted, is on top.
constexpr auto later = [](const auto& a, const auto& b) {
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
    : clock_(std::move(clock)), thread_(std::this_thread::get_id()) {
  if (clock_->isVirtual()) static_cast<VirtualClock&>(*clock_).setListener(this);
}

MainQueue::~MainQueue() {
  if (clock_->isVirtual()) static_cast<VirtualClock&>(*clock_).setListener(nullptr);
}

MainQueue& MainQueue::main() {
  return *shared();
}

std::shared_ptr<MainQueue> MainQueue::shared() {
  std::lock_guard lock(gMainMutex);
  if (!gMain) gMain = std::make_shared<MainQueue>(std::make_shared<RealClock>());
  return gMain;
}

void MainQueue::install(std::shared_ptr<MainQueue> queue) {
  std::shared_ptr<MainQueue> previous;
  {
    std::lock_guard lock(gMainMutex);
    previous = std::move(gMain);
    gMain = std::move(queue);
    if (gMain) gMain->thread_ = std::this_thread::get_id();
  }
  // The old queue and the tasks it still holds go away outside the lock.
}

void MainQueue::async(Task task) {
  {
    std::lock_guard lock(mutex_);
    immediate_.push_back(std::move(task));
  }
  wake_.notify_all();
}

TaskHandle MainQueue::asyncAfter(double seconds, Task task) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard lock(mutex_);
    timed_.push_back(Timed{clock_->now() + std::max(0.0, seconds), sequence_++, flag,
                           std::move(task)});
    std::push_heap(timed_.begin(), timed_.end(), later);
  }
  wake_.notify_all();
  return TaskHandle(std::move(flag));
}

std::optional<double> MainQueue::nextDeadline() const {
  std::lock_guard lock(mutex_);
  if (timed_.empty()) return std::nullopt;
  return timed_.front().deadline;
}

std::optional<MainQueue::Task> MainQueue::takeReady() {
  std::lock_guard lock(mutex_);
  if (!immediate_.empty()) {
    Task task = std::move(immediate_.front());
    immediate_.pop_front();
    return task;
  }
  const double now = clock_->now();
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
  const auto live = std::count_if(timed_.begin(), timed_.end(),
                                  [](const Timed& t) { return !t.cancelled->load(); });
  return immediate_.size() + static_cast<std::size_t>(live);
}

std::size_t MainQueue::runUntilIdle() {
  std::size_t count = 0;
  while (auto task = takeReady()) {
    (*task)();
    ++count;
  }
  return count;
}

void MainQueue::waitForWork(double seconds) {
  std::unique_lock lock(mutex_);
  if (!immediate_.empty()) return;
  if (!clock_->isVirtual() && !timed_.empty()) {
    seconds = std::min(seconds, std::max(0.0, timed_.front().deadline - clock_->now()));
  }
  wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                 [this] { return !immediate_.empty() || quit_; });
}

void MainQueue::runFor(double seconds) {
  if (clock_->isVirtual()) {
    static_cast<VirtualClock&>(*clock_).advance(seconds);
    return;
  }
  const double end = clock_->now() + seconds;
  for (;;) {
    runUntilIdle();
    const double left = end - clock_->now();
    if (left <= 0) break;
    waitForWork(left);
  }
}

bool MainQueue::runUntil(const std::function<bool()>& predicate, double timeout) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    runUntilIdle();
    if (predicate()) return true;
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (waited >= timeout) return false;
    waitForWork(std::min(timeout - waited, 0.05));
  }
}

void MainQueue::run() {
  {
    std::lock_guard lock(mutex_);
    quit_ = false;
  }
  for (;;) {
    runUntilIdle();
    {
      std::lock_guard lock(mutex_);
      if (quit_) return;
    }
    waitForWork(clock_->isVirtual() ? 0.05 : 1.0);
  }
}

void MainQueue::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

}  // namespace kit
