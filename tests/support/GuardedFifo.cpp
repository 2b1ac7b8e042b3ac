#include "tests/support/GuardedFifo.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace support {

GuardedFifo::GuardedFifo(std::filesystem::path path) : path_(std::move(path)) {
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

GuardedFifo::~GuardedFifo() {
  {
    std::lock_guard lock(mutex_);
    gone_ = true;
  }
  wake_.notify_all();
  guard_.join();
}

bool GuardedFifo::hadToRelease() {
  std::lock_guard lock(mutex_);
  return released_;
}

}  // namespace support
