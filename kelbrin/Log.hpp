#pragma once
// The in-house log call. Every layer above the platform writes its traces, warnings and errors
// here with a level and a label (the calling function's name or a fixed tag). The caller only
// records the entry: formatting and writing happen on the background queue, in call order, so a
// large reply dump costs the main thread nothing. Tests swap the sink to read what was logged;
// a sink is called at once, on the caller's thread.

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
  // Makes a message when it is written; it must own what it reads (it runs on another thread).
  using Formatter = std::function<std::string()>;

  static void log(std::string_view message,
                  std::optional<Level> level = std::nullopt,
                  std::string_view label = {});
  // log() with a message made only when the entry is written: off the caller's thread unless a
  // sink is set.
  static void logLater(Formatter message,
                       std::optional<Level> level = std::nullopt,
                       std::string_view label = {});
  // A line for the console (standard output), made and written off the caller's thread, in order
  // with the log's own entries.
  static void printLater(Formatter line);
  // Blocks until everything logged or printed so far is written.
  static void flush();

  // Replaces where entries go; an empty sink restores the default (one line per entry on
  // standard error, written by the background queue).
  static void setSink(Sink sink);
  static void writeToStandardError(const Entry& entry);
};

}  // namespace kelbrin
