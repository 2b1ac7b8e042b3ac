#include "platform/foundation/BackgroundQueue.hpp"

#include <cstdlib>


namespace kit {

BackgroundQueue& BackgroundQueue::shared() {
  // Leaked on purpose: static destructors of other objects may still post while the process ends.
  static BackgroundQueue* const queue = [] {
    auto* made = new BackgroundQueue();
    std::atexit([] { BackgroundQueue::shared().finish(); });
    return made;
  }();
  return *queue;
}

BackgroundQueue::BackgroundQueue() : worker_([this] { run(); }) {}

BackgroundQueue::~BackgroundQueue() {
  finish();
}

void BackgroundQueue::finish() {
  {
    std::lock_guard lock(mutex_);
    if (finished_)
      return;
    stopping_ = true;
  }
  wake_.notify_one();
  // A task that ends the process runs this on the worker, which stops after it.
  if (worker_.joinable() && !isWorkerThread())
    worker_.join();
}

void BackgroundQueue::async(Task task) {
  bool wasEmpty;
  {
    std::unique_lock lock(mutex_);
    if (finished_) {
      lock.unlock();
      task();
      return;
    }
    wasEmpty = tasks_.empty();
    tasks_.push_back(std::move(task));
  }
  // The worker only sleeps with nothing queued: a queue that had work needs no wake-up call.
  if (wasEmpty)
    wake_.notify_one();
}

void BackgroundQueue::release(std::shared_ptr<const void> object) {
  if (!object || isWorkerThread())
    return;
  async([object = std::move(object)] {});
}

void BackgroundQueue::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void BackgroundQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) {
      // Stopping, and everything has run: from now on posts run where they are made.
      finished_ = true;
      idle_.notify_all();
      return;
    }
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    lock.unlock();
    task();
    task = nullptr;  // what it captured dies here, on the worker
    lock.lock();
    busy_ = false;
    if (tasks_.empty())
      idle_.notify_all();
  }
}

}  // namespace kit
