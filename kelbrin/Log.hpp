#pragma once
// The in-house log call. Every layer above the platform writes its traces, warnings and errors
// here with a level and a label (the calling function's name or a fixed tag). Tests swap the sink
// to read what was logged.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelbrin {

class Log {
 public:
  // Levels are cited by ordinal across the app: 8 traces, 4 warnings, 5 errors.
  enum class Level : int { warning = 4, error = 5, trace = 8 };

  struct Entry {
    double time;  // seconds since 1970, from the main queue's clock
    std::optional<Level> level;
    std::string label;
    std::string message;
  };
  using Sink = std::function<void(const Entry&)>;

  static void log(std::string_view message, std::optional<Level> level = std::nullopt,
                  std::string_view label = {});

  // Replaces where entries go; an empty sink restores the default (one line per entry on
  // standard error).
  static void setSink(Sink sink);
  static void writeToStandardError(const Entry& entry);
};

}  // namespace kelbrin
