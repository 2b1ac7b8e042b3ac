#pragma once
// The app's small persistent store: flags, colour texts, the archived signed-in user, search
// history. Values are typed (flag, integer, double, text, bytes, arrays, dictionaries) and live in
// one JSON file that every change rewrites atomically, so a crash never leaves half a file.
// Main thread only.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Bytes.hpp"

namespace kit {

class UserDefaults {
 public:
  // The setting naming the standard store's file; its default lies under $XDG_DATA_HOME/tavlin
  // or $HOME/.local/share/tavlin.
  static constexpr const char* kFileSetting = "user_defaults.file";
  // The deepest nesting of arrays and dictionaries the file may hold, the store itself counting
  // as the first level (bytes and non-finite doubles take one more in the file). A deeper file
  // is unreadable, and a value that would make the file deeper is refused.
  static constexpr std::size_t kMaxDepth = 512;

  // The app's store, opened on first use from the file the setting names. The object lives for
  // the process, so callers may keep the reference; kit::resetAll() closes it, and its next use
  // opens the file the setting names then.
  static UserDefaults& standard();

  // Opens the store kept in `file`. A missing file is an empty store; a file that cannot be read
  // as a store is renamed to "<file>.corrupt-<seconds since 1970>" and the store starts empty.
  // Temporary files that a save cut short left beside it are removed.
  explicit UserDefaults(std::filesystem::path file);

  const std::filesystem::path& file() const;
  // The name the last unreadable file was set aside under, if any (for diagnostics and tests).
  const std::optional<std::filesystem::path>& setAsideFile() const;

  // Readers, as the platform has them. Each gives its kind's empty value when the key is absent.
  // A flag is true for a stored true, a non-zero number, or the text "true", "yes" or "1".
  bool boolForKey(std::string_view key) const;
  // Numbers convert (a double is truncated), a flag is 0 or 1, a text is parsed; otherwise 0.
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // A text, or a number or flag in text form; none for anything else.
  std::optional<std::string> stringForKey(std::string_view key) const;
  std::optional<Bytes> dataForKey(std::string_view key) const;
  // An array of texts only; none when any element is something else.
  std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
  // Any stored value; bytes come back as a JSON binary value.
  std::optional<nlohmann::json> objectForKey(std::string_view key) const;
  bool hasValueForKey(std::string_view key) const;

  // Writers: each change is saved to the file before it returns.
  void set(bool value, std::string_view key);
  template <std::integral T>
  requires(!std::same_as<T, bool>) void set(T value, std::string_view key) {
    setValue(nlohmann::json(static_cast<std::int64_t>(value)), key);
  }
  void set(double value, std::string_view key);
  void set(std::string_view value, std::string_view key);
  void set(const char* value, std::string_view key) { set(std::string_view(value), key); }
  void set(const std::string& value, std::string_view key) { set(std::string_view(value), key); }
  void set(const Bytes& value, std::string_view key);
  void set(const std::vector<std::string>& value, std::string_view key);
  // Arrays and dictionaries (JSON arrays and objects; bytes inside as JSON binary values). A JSON
  // null removes the key. A value nested beyond kMaxDepth is refused and reported.
  void set(const nlohmann::json& value, std::string_view key);
  void removeObject(std::string_view key);

 private:
  struct FollowSetting {};
  explicit UserDefaults(FollowSetting);

  void setValue(nlohmann::json value, std::string_view key);
  const nlohmann::json* find(std::string_view key) const;
  // The standard store opens lazily, so a test's settings apply to it.
  void ensureOpen() const;
  void close();
  void load() const;
  void removeLeftoverTemporaries() const;
  void save() const;

  bool followsSetting_ = false;
  mutable bool open_ = false;
  mutable std::filesystem::path file_;
  mutable nlohmann::json values_ = nlohmann::json::object();
  mutable std::optional<std::filesystem::path> setAside_;
};

}  // namespace kit
