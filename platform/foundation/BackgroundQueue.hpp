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

  // Made on first use and never destroyed. When the process exits, what is still queued is run
  // and the worker is joined (finish()), so that no log line is lost and no thread of it is still
  // running while the process ends; what is posted after that runs at once.
  static BackgroundQueue& shared();

  BackgroundQueue();
  // Runs what is queued, then stops the worker.
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // Queues `task`; once the queue has finished, runs it at once on the caller's thread.
  void async(Task task);
  // Lets go of `object` on the worker, so that freeing it costs the caller nothing. On the worker
  // itself it is let go at once.
  void release(std::shared_ptr<const void> object);
  // Blocks until every task posted before the call has run. Not from the worker.
  void waitUntilIdle();
  bool isWorkerThread() const { return std::this_thread::get_id() == worker_.get_id(); }
  // Runs what is queued, then stops and joins the worker. Not from the worker.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  bool busy_ = false;
  bool stopping_ = false;
  // The worker has stopped: tasks run on the thread that posts them.
  bool finished_ = false;
  std::thread worker_;
};

}  // namespace kit
