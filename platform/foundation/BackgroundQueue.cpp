#include "platform/foundation/BackgroundQueue.hpp"

#include <cstdlib>

namespace kit {

struct BackgroundQueue::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Task> tasks;
  std::thread::id worker;
  bool busy = false;
  bool stopping = false;
  // The worker has stopped, or been abandoned: tasks run on the thread that posts them.
  bool finished = false;
  bool abandoned = false;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !tasks.empty(); });
      if (abandoned)
        return;
      if (tasks.empty()) {
        // Stopping, and everything has run: from now on posts run where they are made.
        finished = true;
        idle.notify_all();
        return;
      }
      Task task = std::move(tasks.front());
      tasks.pop_front();
      busy = true;
      lock.unlock();
      task();
      task = nullptr;  // what it captured dies here, on the worker
      lock.lock();
      busy = false;
      if (tasks.empty())
        idle.notify_all();
    }
  }
};

BackgroundQueue& BackgroundQueue::shared() {
  // Leaked on purpose: static destructors of other objects may still post while the process ends.
  static BackgroundQueue* const queue = [] {
    auto* made = new BackgroundQueue();
    std::atexit([] { BackgroundQueue::shared().finish(); });
    return made;
  }();
  return *queue;
}

BackgroundQueue::BackgroundQueue() : state_(std::make_shared<State>()) {
  std::lock_guard lock(state_->mutex);
  worker_ = std::thread([state = state_] { state->run(); });
  state_->worker = worker_.get_id();
}

BackgroundQueue::~BackgroundQueue() {
  // The tasks of a queue an object owns use that object: they all end before it goes.
  finish(std::nullopt);
}

bool BackgroundQueue::isWorkerThread() const {
  std::lock_guard lock(state_->mutex);
  return std::this_thread::get_id() == state_->worker;
}

void BackgroundQueue::finish(std::optional<std::chrono::steady_clock::duration> limit) {
  std::unique_lock lock(state_->mutex);
  if (!state_->finished) {
    state_->stopping = true;
    state_->wake.notify_one();
    // A task that ends the process runs this on the worker, which stops after it.
    if (std::this_thread::get_id() == state_->worker)
      return;
    const auto ended = [this] { return state_->finished; };
    if (!limit)
      state_->idle.wait(lock, ended);
    else if (!state_->idle.wait_for(lock, *limit, ended)) {
      state_->abandoned = true;
      state_->finished = true;
      state_->idle.notify_all();
    }
  }
  const bool abandoned = state_->abandoned;
  lock.unlock();
  if (!worker_.joinable() || std::this_thread::get_id() == worker_.get_id())
    return;
  if (abandoned)
    worker_.detach();  // it holds the state it still reads
  else
    worker_.join();
}

void BackgroundQueue::async(Task task) {
  bool wasEmpty;
  {
    std::unique_lock lock(state_->mutex);
    if (state_->finished) {
      lock.unlock();
      task();
      return;
    }
    wasEmpty = state_->tasks.empty();
    state_->tasks.push_back(std::move(task));
  }
  // The worker only sleeps with nothing queued: a queue that had work needs no wake-up call.
  if (wasEmpty)
    state_->wake.notify_one();
}

void BackgroundQueue::release(std::shared_ptr<const void> object) {
  if (!object || isWorkerThread())
    return;
  async([object = std::move(object)] {});
}

void BackgroundQueue::waitUntilIdle() {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(
      lock, [this] { return state_->abandoned || (state_->tasks.empty() && !state_->busy); });
}

}  // namespace kit
