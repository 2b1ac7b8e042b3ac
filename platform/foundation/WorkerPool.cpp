/*
 * Runs posted tasks on a fixed set of threads that all take from one deque under one mutex.
 * async() appends and wakes a thread, and run() pops from the front and runs the task outside the
 * lock. busy_ and the idle_ condition let waitUntilIdle() see when the queue is drained and
 * nothing is running. finish() sets stopping_, and each worker keeps taking tasks until the queue
 * is empty before it returns, so nothing queued before the stop is lost; tasks posted afterwards
 * run inline on the caller.
 */
#include "platform/foundation/WorkerPool.hpp"

#include <algorithm>
#include <cstdlib>

namespace kit {

WorkerPool& WorkerPool::shared() {
  // Leaked on purpose, as the background queue is: static destructors may still post.
  static WorkerPool* const pool = [] {
    // hardware_concurrency() may report 0, and the clamp still gives one thread; 8 cores give 7,
    // clamped to 3.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    auto* made = new WorkerPool(std::clamp(cores - 1, 1, 3));
    std::atexit([] { WorkerPool::shared().finish(); });
    return made;
  }();
  return *pool;
}

WorkerPool::WorkerPool(int threads) {
  // A request for fewer than one thread still starts one, so WorkerPool(0) has a worker.
  threads_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
  for (int i = 0; i < std::max(threads, 1); ++i)
    threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
  finish();
}

void WorkerPool::finish() {
  {
    std::lock_guard lock(mutex_);
    if (finished_)
      return;
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    // A worker that calls finish() cannot join itself, so its own thread is skipped.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
      thread.join();
  }
  std::lock_guard lock(mutex_);
  finished_ = true;
}

void WorkerPool::async(Task task) {
  {
    std::unique_lock lock(mutex_);
    if (!finished_ && !stopping_) {
      tasks_.push_back(std::move(task));
      lock.unlock();
      wake_.notify_one();
      return;
    }
  }
  // Once the pool has stopped, the task runs here on the caller instead of being dropped.
  task();
}

void WorkerPool::async(std::vector<Task> tasks) {
  {
    std::unique_lock lock(mutex_);
    if (!finished_ && !stopping_) {
      for (Task& task : tasks)
        tasks_.push_back(std::move(task));
      lock.unlock();
      wake_.notify_all();
      return;
    }
  }
  for (Task& task : tasks)
    task();
}

void WorkerPool::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return finished_ || (tasks_.empty() && busy_ == 0); });
}

void WorkerPool::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    // The queue is empty here only when stopping is set, so a worker exits only after the queue
    // has drained.
    if (tasks_.empty()) {
      idle_.notify_all();
      return;
    }
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    ++busy_;
    lock.unlock();
    task();
    task = nullptr;  // what it captured dies here, on the worker
    lock.lock();
    --busy_;
    if (tasks_.empty() && busy_ == 0)
      idle_.notify_all();
  }
}

}  // namespace kit
