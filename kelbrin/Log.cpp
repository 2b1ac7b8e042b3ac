#include "kelbrin/Log.hpp"

#include <cstdio>
#include <ctime>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"

namespace kelbrin {

namespace {

Log::Sink& sink() {
  static Log::Sink current;
  return current;
}

void write(Log::Entry entry, Log::Formatter message) {
  if (auto& s = sink()) {
    if (message)
      entry.message = message();
    s(entry);
    return;
  }
  kit::BackgroundQueue::shared().async(
      [entry = std::move(entry), message = std::move(message)]() mutable {
        if (message)
          entry.message = message();
        Log::writeToStandardError(entry);
      });
}

}  // namespace

void Log::log(std::string_view message, std::optional<Level> level, std::string_view label) {
  write({kit::Date::now(), level, std::string(label), std::string(message)}, nullptr);
}

void Log::logLater(Formatter message, std::optional<Level> level, std::string_view label) {
  write({kit::Date::now(), level, std::string(label), {}}, std::move(message));
}

void Log::printLater(Formatter line) {
  kit::BackgroundQueue::shared().async([line = std::move(line)] {
    const std::string text = line ? line() : std::string();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
}

void Log::flush() {
  kit::BackgroundQueue::shared().waitUntilIdle();
}

void Log::setSink(Sink s) {
  sink() = std::move(s);
}

void Log::writeToStandardError(const Entry& entry) {
  std::time_t seconds = static_cast<std::time_t>(entry.time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  const int level = entry.level ? static_cast<int>(*entry.level) : 0;
  std::fprintf(stderr, "%s [%d] %s: %s\n", stamp, level, entry.label.c_str(),
               entry.message.c_str());
}

}  // namespace kelbrin
