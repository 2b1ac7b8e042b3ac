#include "kelbrin/Log.hpp"

#include <cstdio>
#include <ctime>

#include "platform/foundation/MainQueue.hpp"

namespace kelbrin {

namespace {

Log::Sink& sink() {
  static Log::Sink current;
  return current;
}

}  // namespace

void Log::log(std::string_view message, std::optional<Level> level, std::string_view label) {
  Entry entry{kit::Date::now(), level, std::string(label), std::string(message)};
  if (auto& s = sink()) {
    s(entry);
  } else {
    writeToStandardError(entry);
  }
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
