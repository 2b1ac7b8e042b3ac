#include "tests/support/TestEnvironment.hpp"

#include <stdlib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/ImageCache.hpp"
#include "tools/walk/Slowdown.hpp"

namespace support {

void TestEnvironment::SetUp() {
  clock_ = std::make_shared<kit::VirtualClock>();
  queue_ = std::make_shared<kit::MainQueue>(clock_);
  kit::MainQueue::install(queue_);

  std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    FAIL() << "cannot make a temporary folder";
  tempDir_ = pattern;
  // Fresh user defaults in the temporary folder, pinned so that a test that resets midway still
  // never touches the real store; and the image cache's files there too. They are pinned in the
  // settings, never written to the process environment, which other threads read.
  auto& settings = kit::Settings::shared();
  settings.pin(kit::UserDefaults::kFileSetting, (tempDir_ / "UserDefaults.json").string());
  settings.pin(kit::ImageCache::kDirectorySetting, (tempDir_ / "ImageCache").string());

  kelbrin::Log::setSink([this](const kelbrin::Log::Entry& entry) { log_.push_back(entry); });
  kit::resetAll();
}

void TestEnvironment::TearDown() {
  kit::resetAll();
  server_.reset();
  queue_->runUntilIdle();
  kelbrin::Log::setSink(nullptr);
  kit::MainQueue::install(nullptr);
  queue_.reset();
  kit::Settings::shared().unpin(kit::UserDefaults::kFileSetting);
  kit::Settings::shared().unpin(kit::ImageCache::kDirectorySetting);
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

void TestEnvironment::waitFor(const std::function<bool()>& predicate, double timeout) {
  timeout = scaledWait(timeout);
  if (queue_->runUntil(predicate, timeout))
    return;
  // A failed assertion in a helper returns to the test, which would go on to use what it waited
  // for (an alert, a row, a screen) and crash the test program, and every test after it.
  ADD_FAILURE() << "timed out after " << timeout << " s";
  throw std::runtime_error("the test stops: what it waited for never came");
}

bool eventually(const std::function<bool()>& predicate, double timeout) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(scaledWait(timeout));
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    // Between looks, the others get the processor.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void TestEnvironment::waitForPictures() {
  waitFor([] {
    auto& cache = kit::ImageCache::shared();
    return cache.downloader().activeDownloadCount() == 0 && cache.waitingViewCount() == 0;
  });
}

LoopbackServer& TestEnvironment::server() {
  if (!server_)
    server_ = std::make_unique<LoopbackServer>();
  return *server_;
}

int TestEnvironment::logged(std::string_view message, std::string_view label) const {
  int count = 0;
  for (const auto& entry : log_) {
    if (entry.message == message && (label.empty() || entry.label == label))
      ++count;
  }
  return count;
}

}  // namespace support
