#pragma once
// One serial worker thread for work the main thread hands off and never waits for: writing the
// log and freeing large values (a parsed reply). Tasks run in the order they were posted, and each
// task, with everything it captured, is destroyed on the worker. Any thread may post.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kit {

class BackgroundQueue {
 public:
  using Task = std::function<void()>;

  // The longest finish() waits for what is queued to run.
  static constexpr std::chrono::milliseconds kFinishLimit{500};

  // Made on first use and never destroyed. When the process exits, what is still queued is run
  // and the worker is joined (finish()), so that no log line is lost and no thread of it is still
  // running while the process ends, unless a task is stuck; what is posted after that runs at
  // once.
  static BackgroundQueue& shared();

  BackgroundQueue();
  // Runs what is queued, then stops and joins the worker, however long that takes: the tasks of a
  // queue an object owns use that object, so none may outlive it.
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // Queues `task`; once the queue has finished, runs it at once on the caller's thread.
  void async(Task task);
  // Lets go of `object` on the worker, so that freeing it costs the caller nothing. On the worker
  // itself it is let go at once.
  void release(std::shared_ptr<const void> object);
  // Blocks until every task posted before the call has run (or the queue has given up on them,
  // below). Not from the worker.
  void waitUntilIdle();
  bool isWorkerThread() const;
  // Runs what is queued, then stops and joins the worker, waiting at most `limit` (none: as long
  // as it takes): a worker still busy then (a task stuck in a system call) is abandoned, not
  // joined, so that quitting always ends the process. It is left to end on its own and runs
  // nothing more; what was still queued never runs. Either way the queue has finished. Not from
  // the worker.
  void finish(std::optional<std::chrono::steady_clock::duration> limit = kFinishLimit);

  // What the queue and its worker share; the worker keeps it alive should it be abandoned.
  struct State;

 private:
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace kit
