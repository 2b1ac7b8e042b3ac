#pragma once
// A FIFO nobody writes to, for checking that nothing waits on one put where a file was expected.
// Should anything wait on it (opening it or reading it), a guard lets that wait end after a long
// while by opening and closing its other end, again and again until the FIFO goes, and remembers
// it had to: the test then fails instead of hanging.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace support {

class GuardedFifo {
 public:
  explicit GuardedFifo(std::filesystem::path path);
  ~GuardedFifo();
  GuardedFifo(const GuardedFifo&) = delete;
  GuardedFifo& operator=(const GuardedFifo&) = delete;

  // Whether something waited on the FIFO until the guard let it go.
  bool hadToRelease();

 private:
  std::filesystem::path path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool gone_ = false;
  bool released_ = false;
  std::thread guard_;
};

}  // namespace support
