#pragma once
// One serial worker thread for work the main thread hands off and never waits for: writing the
// log and freeing large values (a parsed reply). Tasks run in the order they were posted, and each
// task, with everything it captured, is destroyed on the worker. Any thread may post.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kit {

class BackgroundQueue {
 public:
  using Task = std::function<void()>;

  // Made on first use and never destroyed; what is still queued when the process exits is run
  // first, so no log line is lost.
  static BackgroundQueue& shared();

  BackgroundQueue();
  // Runs what is queued, then stops the worker.
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  void async(Task task);
  // Lets go of `object` on the worker, so that freeing it costs the caller nothing. On the worker
  // itself it is let go at once.
  void release(std::shared_ptr<const void> object);
  // Blocks until every task posted before the call has run. Not from the worker.
  void waitUntilIdle();
  bool isWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace kit
