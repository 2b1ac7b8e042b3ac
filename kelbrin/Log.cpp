/*
 * Collects log entries and writes them either to a sink or, on a background queue, to standard
 * error. While `holding` runs, the calling thread's entries go into a thread-local list; `write`
 * later stamps and sends them. A set sink gets each entry synchronously on the caller's thread.
 * Message formatters run only when an entry is written, and every message has e-mail addresses
 * redacted. `flush` waits until the background queue is idle.
 */
#include "kelbrin/Log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/net/LogRedaction.hpp"

namespace kelbrin {

namespace {

// Where the calling thread's entries go instead of the log while Log::holding runs.
thread_local Log::HeldEntries* tHeld = nullptr;

// A function-local static, so the sink exists on first use; `setSink` replaces it.
Log::Sink& sink() {
  static Log::Sink current;
  return current;
}

// Members' e-mail addresses never reach the log, whichever message carries them.
void redact(std::string& message) {
  // Only messages containing '@' pay for redaction.
  if (message.find('@') != std::string::npos)
    message = kit::emailAddressesRedactedForLog(message);
}

// With a sink, the formatter runs on the caller's thread; without one, it runs on the background
// queue, off the caller's thread.
void writeEntry(Log::Entry entry, Log::Formatter message) {
  if (auto& s = sink()) {
    if (message)
      entry.message = message();
    redact(entry.message);
    s(entry);
    return;
  }
  kit::BackgroundQueue::shared().async(
      [entry = std::move(entry), message = std::move(message)]() mutable {
        if (message)
          entry.message = message();
        redact(entry.message);
        Log::writeToStandardError(entry);
      });
}

}  // namespace

void Log::log(std::string_view message, std::optional<Level> level, std::string_view label) {
  if (tHeld) {
    // A held entry is given time 0 here; `write` stamps the real time when the entry is sent.
    tHeld->emplace_back(Entry{0.0, level, std::string(label), std::string(message)}, nullptr);
    return;
  }
  writeEntry({kit::Date::now(), level, std::string(label), std::string(message)}, nullptr);
}

void Log::logLater(Formatter message, std::optional<Level> level, std::string_view label) {
  if (tHeld) {
    tHeld->emplace_back(Entry{0.0, level, std::string(label), {}}, std::move(message));
    return;
  }
  writeEntry({kit::Date::now(), level, std::string(label), {}}, std::move(message));
}

Log::HeldEntries Log::holding(const std::function<void()>& work) {
  HeldEntries held;
  // The outer list is saved so that nested `holding` calls restore it. Restore's destructor puts
  // it back even if `work` throws. Entries made inside the inner call go to the inner list only.
  HeldEntries* outer = tHeld;
  tHeld = &held;
  struct Restore {
    HeldEntries* outer;
    ~Restore() { tHeld = outer; }
  } restore{outer};
  work();
  return held;
}

void Log::write(HeldEntries entries) {
  for (auto& [entry, message] : entries) {
    // Held entries are timed when they are written, not when they were logged.
    entry.time = kit::Date::now();
    writeEntry(std::move(entry), std::move(message));
  }
}

void Log::printLater(Formatter line) {
  kit::BackgroundQueue::shared().async([line = std::move(line)] {
    std::string text = line ? line() : std::string();
    redact(text);
    // `printLater` goes to standard output, while entries without a sink go to standard error.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
}

void Log::flush() {
  // This waits only for queued work; entries sent to a sink were already written synchronously.
  kit::BackgroundQueue::shared().waitUntilIdle();
}

void Log::setSink(Sink s) {
  sink() = std::move(s);
}

void Log::writeToStandardError(const Entry& entry) {
  // The calendar is worked out here rather than with gmtime_r: the C library
  // reads TZ from the environment on every call, and this runs on the log's
  // own thread while others may be changing the environment.
  using namespace std::chrono;
  // The time is seconds since the epoch, with fractions dropped: 86461 prints as
  // 1970-01-02T00:01:01Z.
  const sys_seconds at{seconds{static_cast<long long>(entry.time)}};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{at - day};
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  // An entry without a level prints as level 0.
  const int level = entry.level ? static_cast<int>(*entry.level) : 0;
  std::fprintf(stderr, "%s [%d] %s: %s\n", stamp, level, entry.label.c_str(),
               entry.message.c_str());
}

}  // namespace kelbrin
