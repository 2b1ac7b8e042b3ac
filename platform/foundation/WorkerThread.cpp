/*
 * Runs one work function on its own thread and lets an owner go without waiting for it. letGo()
 * hands the thread to the background queue, which joins it if the work reports returning within
 * kJoinLimit and detaches it otherwise. End is the flag and condition that the thread sets and the
 * queue task waits on.
 */
#include "platform/foundation/WorkerThread.hpp"

#include <condition_variable>
#include <mutex>

#include "platform/foundation/BackgroundQueue.hpp"

namespace kit {

struct WorkerThread::End {
  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
};

WorkerThread::WorkerThread(std::function<void()> work) : end_(std::make_shared<End>()) {
  thread_ = std::thread([work = std::move(work), end = end_]() mutable {
    work();
    // The captures are destroyed before returned is set, so a join after the wait finds them
    // already gone.
    work = nullptr;
    std::lock_guard lock(end->mutex);
    end->returned = true;
    end->changed.notify_all();
  });
}

WorkerThread::~WorkerThread() {
  letGo();
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
  if (this != &other) {
    // The thread held now is handed off first, then the other object's thread is taken.
    letGo();
    thread_ = std::move(other.thread_);
    end_ = std::move(other.end_);
  }
  return *this;
}

void WorkerThread::letGo() {
  if (!thread_.joinable())
    return;
  auto thread = std::make_shared<std::thread>(std::move(thread_));
  BackgroundQueue::shared().async([thread, end = std::move(end_)] {
    // Joining a thread from itself would throw, so when the queue task runs on this very thread it
    // detaches instead.
    if (thread->get_id() == std::this_thread::get_id()) {
      thread->detach();  // let go on its own thread once the queue has finished
      return;
    }
    std::unique_lock lock(end->mutex);
    if (end->changed.wait_for(lock, kJoinLimit, [&] { return end->returned; })) {
      lock.unlock();
      thread->join();  // it has nothing left to do but end
    } else {
      thread->detach();
    }
  });
}

}  // namespace kit
