#include "tests/support/TestEnvironment.hpp"

#include <stdlib.h>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/ImageCache.hpp"

namespace support {

void TestEnvironment::SetUp() {
  clock_ = std::make_shared<kit::VirtualClock>();
  queue_ = std::make_shared<kit::MainQueue>(clock_);
  kit::MainQueue::install(queue_);

  std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    FAIL() << "cannot make a temporary folder";
  tempDir_ = pattern;
  // The log writes on its own thread; what the last test's fixture logged as it went must be
  // written before the environment changes under it.
  kelbrin::Log::flush();
  // Fresh user defaults in the temporary folder. The environment outlives kit::resetAll(), so a
  // test that resets midway still never touches the real store.
  setenv(kit::Settings::environmentVariable(kit::UserDefaults::kFileSetting).c_str(),
         (tempDir_ / "UserDefaults.json").c_str(), 1);
  // The image cache's files too.
  setenv(kit::Settings::environmentVariable(kit::ImageCache::kDirectorySetting).c_str(),
         (tempDir_ / "ImageCache").c_str(), 1);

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
  kelbrin::Log::flush();
  unsetenv(kit::Settings::environmentVariable(kit::UserDefaults::kFileSetting).c_str());
  unsetenv(kit::Settings::environmentVariable(kit::ImageCache::kDirectorySetting).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(tempDir_, ignored);
}

void TestEnvironment::waitFor(const std::function<bool()>& predicate, double timeout) {
  ASSERT_TRUE(queue_->runUntil(predicate, timeout)) << "timed out after " << timeout << " s";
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
