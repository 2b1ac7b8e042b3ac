#pragma once
// The app's configuration: service addresses, the API token, SDK keys, file locations. The code
// that owns a setting registers its default; a settings file and then environment variables
// override it, so no address or key is a literal scattered through the code.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

class Settings {
 public:
  // The settings file is named by this environment variable and holds one JSON object of
  // setting names to values ({"api.token": "...", "api.timeout": 30}).
  static constexpr const char* kFileVariable = "TAVLIN_SETTINGS_FILE";

  // The process's settings, read on first use and again by kit::resetAll().
  static Settings& shared();

  // The owner's default for `key`, e.g. registerDefault("api.base_url", "https://...").
  // Returns true so it can initialise a static.
  bool registerDefault(std::string key, std::string value);

  // The value of `key`, from the first that has it: a value set with set(), a value pinned with
  // pin(), the environment variable environmentVariable(key), the settings file, the registered
  // default. None when none has it. Numbers and flags in the file read as their JSON text ("30",
  // "true").
  std::optional<std::string> value(std::string_view key) const;
  // The same, or empty text.
  std::string string(std::string_view key) const;

  // Overrides `key` for this run (tests, command-line tools); cleared by kit::resetAll().
  void set(std::string key, std::string value);
  // Overrides `key` until unpin(), through every kit::resetAll(): for a harness that gives each of
  // its runs a setting of its own (the test fixture's and the tour's temporary folders). This,
  // not the process environment, is how such code hands settings over: other threads read the
  // environment (the C library does, for time zones and locales), and writing it while they do
  // is a data race.
  void pin(std::string key, std::string value);
  void unpin(std::string_view key);

  // "api.token" is read from TAVLIN_API_TOKEN: ASCII letters upper-cased, every other character
  // but digits turned into '_', prefixed with TAVLIN_.
  static std::string environmentVariable(std::string_view key);

  // Drops set() values (pinned ones stay) and reads the settings file again.
  void reload();
  // What went wrong reading the settings file the last time, or empty text.
  std::string fileProblem() const;

 private:
  Settings();

  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> file_;
  std::map<std::string, std::string, std::less<>> overrides_;
  std::map<std::string, std::string, std::less<>> pinned_;
  std::string fileProblem_;
};

}  // namespace kit
