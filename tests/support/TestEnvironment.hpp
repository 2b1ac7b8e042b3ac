#pragma once
// The fixture every test derives from. Each test gets a fresh main queue on a virtual clock, a
// temporary folder removed afterwards, every registered global reset, and the log captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace support {

// Waits on the real clock, running no main queue, until `predicate` holds: for work that other
// threads or processes finish on their own (also in a TearDown after the queue is gone). Returns
// false when it does not within `timeout` seconds (the plain build's; the sanitized build waits
// longer, see tools/walk/Slowdown.hpp); callers fail the test then.
bool eventually(const std::function<bool()>& predicate, double timeout = 30.0);

class TestEnvironment : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  kit::VirtualClock& clock() { return *clock_; }
  kit::MainQueue& queue() { return *queue_; }
  const std::filesystem::path& tempDir() const { return tempDir_; }

  // Runs the main queue until `predicate` holds, waiting up to `timeout` real seconds for replies
  // from other threads (the plain build's seconds: the sanitized build, which runs slower, waits
  // as many times longer, see tools/walk/Slowdown.hpp); when it does not, fails the test and ends
  // it (by an exception), so that nothing uses what never came. The default is long enough for a
  // machine busy with other builds: a wait ends as soon as it is met.
  void waitFor(const std::function<bool()>& predicate, double timeout = 30.0);
  // Waits, as waitFor does, until no picture download is in flight and no view waits for a
  // picture (the virtual clock stands still meanwhile).
  void waitForPictures();

  // Everything logged since the test began.
  const std::vector<kelbrin::Log::Entry>& logEntries() const { return log_; }
  // How many entries carry exactly this message (and this label, when given).
  int logged(std::string_view message, std::string_view label = {}) const;
  void clearLog() { log_.clear(); }

  // A loopback HTTP server, started on first use and stopped after the HTTP client is reset.
  LoopbackServer& server();

 private:
  std::shared_ptr<kit::VirtualClock> clock_;
  std::shared_ptr<kit::MainQueue> queue_;
  std::filesystem::path tempDir_;
  std::vector<kelbrin::Log::Entry> log_;
  std::unique_ptr<LoopbackServer> server_;
};

}  // namespace support
