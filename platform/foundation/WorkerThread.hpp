#pragma once
// A thread of its own for long work that whoever made it never waits for (decoding a video,
// reading the picker's files). Its owner tells the work to stop by its own means; destroying the
// WorkerThread then leaves joining the thread to the background queue, which waits for the work
// to return at most kJoinLimit. Work stuck past that (in a system call that nothing interrupts) is
// abandoned: the thread is detached and left to end on its own, so that it holds up neither the
// background queue nor the process's exit.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kit {

class WorkerThread {
 public:
  static constexpr std::chrono::seconds kJoinLimit{2};

  WorkerThread() = default;
  // Starts a thread that runs `work` (and destroys it, with what it captured, there).
  explicit WorkerThread(std::function<void()> work);
  ~WorkerThread();
  WorkerThread(WorkerThread&&) noexcept = default;
  WorkerThread& operator=(WorkerThread&& other) noexcept;

  bool started() const { return thread_.joinable(); }

  // Set once the work has returned; shared with the thread.
  struct End;

 private:
  // Hands the thread, if any, to the background queue to be joined.
  void letGo();

  std::thread thread_;
  std::shared_ptr<End> end_;
};

}  // namespace kit
