#pragma once
// A FIFO for tests of code that must never wait on one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace support {

// A FIFO nobody writes to. Should anything wait on it (opening it or reading it), a guard lets
// that wait end after a long while by opening and closing its other end, again and again until
// the FIFO goes, and remembers it had to: the test then fails instead of hanging.
class GuardedFifo {
 public:
  explicit GuardedFifo(std::filesystem::path path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    guard_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (wake_.wait_for(lock, std::chrono::seconds(20), [this] { return gone_; }))
        return;
      released_ = true;
      while (!gone_) {
        // Opening for reading and writing never waits, and counts as a writer.
        const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0)
          ::close(fd);
        wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return gone_; });
      }
    });
  }
  ~GuardedFifo() {
    {
      std::lock_guard lock(mutex_);
      gone_ = true;
    }
    wake_.notify_all();
    guard_.join();
  }
  // Whether something waited on the FIFO until the guard let it go.
  bool hadToRelease() {
    std::lock_guard lock(mutex_);
    return released_;
  }

 private:
  std::filesystem::path path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool gone_ = false;
  bool released_ = false;
  std::thread guard_;
};

}  // namespace support
