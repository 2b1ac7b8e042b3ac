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
#include <utility>
#include <vector>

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
  // Entries held back from the log: what a piece of work logged off the main thread on the main
  // thread's behalf, in order, each with the formatter of a logLater() call (or none).
  using HeldEntries = std::vector<std::pair<Entry, Formatter>>;
  // Runs `work` on the calling thread with everything it logs there held back instead of written
  // (no sink is called, no clock read), and returns the entries. For work such as reading a reply
  // on the HTTP client's worker thread, whose log lines belong to the main thread.
  static HeldEntries holding(const std::function<void()>& work);
  // Writes held entries in their order, timed now, as log() and logLater() would.
  static void write(HeldEntries entries);
  // Blocks until everything logged or printed so far is written.
  static void flush();

  // Replaces where entries go; an empty sink restores the default (one line per entry on
  // standard error, written by the background queue).
  static void setSink(Sink sink);
  static void writeToStandardError(const Entry& entry);
};

}  // namespace kelbrin
