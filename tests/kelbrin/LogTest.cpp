// The log writes off the caller's thread, but every entry and console line keeps its place and
// its content.

#include "kelbrin/Log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/foundation/BackgroundQueue.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kelbrin::Log;

// Sends a standard stream to a temporary file for the life of the object.
class CapturedStream {
 public:
  CapturedStream(std::FILE* stream, int fd) : stream_(stream), fd_(fd) {
    std::fflush(stream_);
    saved_ = dup(fd_);
    std::snprintf(path_, sizeof path_, "/tmp/log-test-XXXXXX");
    const int file = mkstemp(path_);
    dup2(file, fd_);
    close(file);
  }
  ~CapturedStream() {
    std::fflush(stream_);
    dup2(saved_, fd_);
    close(saved_);
    unlink(path_);
  }
  std::string text() {
    std::fflush(stream_);
    std::ifstream file(path_);
    std::stringstream read;
    read << file.rdbuf();
    return read.str();
  }

 private:
  std::FILE* stream_;
  int fd_;
  int saved_ = -1;
  char path_[32];
};

class LogTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    Log::setSink(nullptr);  // the default writer, not the test's capture
  }
};

TEST_F(LogTest, DefaultWriterKeepsOrderAndContentOffTheCallersThread) {
  CapturedStream errors(stderr, STDERR_FILENO);
  std::thread::id formattedOn;
  Log::log("first", Log::Level::trace, "one");
  Log::logLater(
      [&] {
        formattedOn = std::this_thread::get_id();
        return std::string(100'000, 'x');
      },
      Log::Level::warning, "two");
  Log::log("third", std::nullopt, "three");
  Log::flush();

  EXPECT_NE(formattedOn, std::this_thread::get_id());
  const auto text = errors.text();
  const auto first = text.find("[8] one: first\n");
  const auto second = text.find("[4] two: " + std::string(100'000, 'x') + "\n");
  const auto third = text.find("[0] three: third\n");
  ASSERT_NE(first, std::string::npos) << text.substr(0, 200);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST_F(LogTest, ConsoleLinesAreMadeAndPrintedInOrder) {
  CapturedStream output(stdout, STDOUT_FILENO);
  for (int i = 0; i < 50; ++i)
    Log::printLater([i] { return "line " + std::to_string(i); });
  Log::flush();

  std::string expected;
  for (int i = 0; i < 50; ++i)
    expected += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(output.text(), expected);
}

// The stamp is UTC, worked out without the C library's time zone code: that code reads TZ
// from the environment the first time it runs, on the log's thread, while another thread may
// be changing the environment (a crash seen once under the sanitizers).
TEST_F(LogTest, StampIsUtcOnEveryCalendarEdge) {
  CapturedStream errors(stderr, STDERR_FILENO);
  for (const double time : {0.0, 951782400.75, 1796947199.0, 4107542400.0}) {
    Log::Entry entry{};
    entry.time = time;
    entry.label = "stamp";
    entry.message = "m";
    Log::writeToStandardError(entry);
  }
  EXPECT_EQ(errors.text(),
            "1970-01-01T00:00:00Z [0] stamp: m\n"
            "2000-02-29T00:00:00Z [0] stamp: m\n"
            "2026-12-10T23:59:59Z [0] stamp: m\n"
            "2100-03-01T00:00:00Z [0] stamp: m\n");
}

TEST_F(LogTest, WithASinkTheEntryIsMadeAtOnce) {
  std::vector<Log::Entry> entries;
  Log::setSink([&](const Log::Entry& entry) { entries.push_back(entry); });
  Log::logLater([] { return std::string("made now"); }, Log::Level::error, "label");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, "made now");
  EXPECT_EQ(entries[0].label, "label");
  EXPECT_EQ(entries[0].level, Log::Level::error);
}

TEST(BackgroundQueueTest, RunsInOrderAndLetsGoOfWhatTasksHeldOnItsThread) {
  kit::BackgroundQueue queue;
  std::vector<int> order;
  std::thread::id freedOn;
  struct Tracked {
    std::thread::id* freedOn;
    ~Tracked() { *freedOn = std::this_thread::get_id(); }
  };
  std::shared_ptr<Tracked> tracked(new Tracked{&freedOn});
  for (int i = 0; i < 100; ++i)
    queue.async([&order, i] { order.push_back(i); });
  queue.release(std::move(tracked));
  queue.waitUntilIdle();

  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(order[i], i);
  EXPECT_NE(freedOn, std::thread::id());
  EXPECT_NE(freedOn, std::this_thread::get_id());
}

}  // namespace
