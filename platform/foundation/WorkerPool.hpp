#pragma once
// A few worker threads for work the main thread splits up to have it done sooner (the pictures of
// one frame resampled side by side). Tasks start in the order they were posted, several at a
// time, and each, with everything it captured, is destroyed on the thread that ran it. Any thread
// may post. A caller that needs a task's result before the pool gets to it runs the work itself;
// the pool only lends threads.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

class WorkerPool {
 public:
  using Task = std::function<void()>;

  // Made on first use with one thread fewer than the processor has cores (at least one, at most
  // three: the main thread works too), never destroyed. When the process exits, what is still
  // queued runs and the threads are joined (finish()).
  static WorkerPool& shared();

  explicit WorkerPool(int threads);
  // Runs what is queued, then stops the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues `task`; once the pool has finished, runs it at once on the caller's thread.
  void async(Task task);
  // Queues `tasks` in their order, waking the threads once for all of them.
  void async(std::vector<Task> tasks);
  // Blocks until every task posted before the call has run. Not from a worker.
  void waitUntilIdle();
  // Runs what is queued, then stops and joins the threads. Not from a worker.
  void finish();
  int threadCount() const { return static_cast<int>(threads_.size()); }

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  int busy_ = 0;
  bool stopping_ = false;
  bool finished_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace kit
