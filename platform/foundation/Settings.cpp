/*
 * Holds the process's settings in four maps plus the environment, all read and written under one
 * mutex. shared() builds the single instance, whose constructor reads the settings file, and
 * registers a reset that reads it again. value() looks a key up layer by layer and reads the
 * environment on every call. reload() parses the file outside the lock and then swaps the result
 * in, so a reader never sees a half-filled file layer.
 */
#include "platform/foundation/Settings.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/Resets.hpp"

namespace kit {

Settings& Settings::shared() {
  static Settings* settings = [] {
    auto made = new Settings();  // lives for the process: owners read it from static code
    // The reset only re-reads the file; registered defaults and pinned values survive it, since
    // reload() touches neither map.
    registerReset([made] { made->reload(); });
    return made;
  }();
  return *settings;
}

Settings::Settings() {
  reload();
}

bool Settings::registerDefault(std::string key, std::string value) {
  std::lock_guard lock(mutex_);
  defaults_[std::move(key)] = std::move(value);
  return true;
}

std::optional<std::string> Settings::value(std::string_view key) const {
  std::lock_guard lock(mutex_);
  if (auto found = overrides_.find(key); found != overrides_.end())
    return found->second;
  if (auto found = pinned_.find(key); found != pinned_.end())
    return found->second;
  // The environment is consulted on each lookup rather than copied at reload; e.g. key
  // "cache-dir2" looks up TAVLIN_CACHE_DIR2.
  if (const char* env = std::getenv(environmentVariable(key).c_str()))
    return std::string(env);
  if (auto found = file_.find(key); found != file_.end())
    return found->second;
  if (auto found = defaults_.find(key); found != defaults_.end())
    return found->second;
  return std::nullopt;
}

std::string Settings::string(std::string_view key) const {
  // An empty value and a missing one look the same to the caller here.
  return value(key).value_or(std::string());
}

void Settings::set(std::string key, std::string value) {
  std::lock_guard lock(mutex_);
  overrides_[std::move(key)] = std::move(value);
}

void Settings::pin(std::string key, std::string value) {
  std::lock_guard lock(mutex_);
  pinned_[std::move(key)] = std::move(value);
}

void Settings::unpin(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (auto found = pinned_.find(key); found != pinned_.end())
    pinned_.erase(found);
}

std::string Settings::environmentVariable(std::string_view key) {
  std::string name = "TAVLIN_";
  for (char c : key) {
    if (c >= 'a' && c <= 'z') {
      // Letters are mapped by ASCII arithmetic, so each byte of a multi-byte UTF-8 character
      // becomes its own '_'.
      name.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name.push_back(c);
    } else {
      name.push_back('_');
    }
  }
  return name;
}

void Settings::reload() {
  std::map<std::string, std::string, std::less<>> values;
  std::string problem;
  const char* path = std::getenv(kFileVariable);
  // When the variable is unset or empty no file is read: the file layer ends up empty and any
  // earlier problem is cleared.
  if (path && *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in)
      text << in.rdbuf();
    // Parsing with exceptions off gives a discarded value on bad JSON, which is not an object and
    // so gets the second message.
    const auto json = in ? nlohmann::json::parse(text.str(), nullptr, false) : nlohmann::json();
    if (!in) {
      problem = std::string("cannot read settings file ") + path;
    } else if (!json.is_object()) {
      problem = std::string("settings file is not a JSON object: ") + path;
    } else {
      // Good keys are kept even when others are rejected; each rejected key overwrites the
      // problem, so only the last one is reported.
      for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
          values[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
          // dump() writes JSON text: 30 becomes "30", 1.5 becomes "1.5", true becomes "true".
          values[key] = value.dump();
        } else {
          problem = "setting " + key + " in " + path + " is neither text, number nor flag";
        }
      }
    }
    // The platform layer has no log of its own; a broken configuration must not pass unseen.
    if (!problem.empty())
      std::fprintf(stderr, "settings: %s\n", problem.c_str());
  }
  // The lock is taken only for the swap, so file reading never blocks lookups.
  std::lock_guard lock(mutex_);
  file_ = std::move(values);
  overrides_.clear();
  fileProblem_ = std::move(problem);
}

std::string Settings::fileProblem() const {
  std::lock_guard lock(mutex_);
  return fileProblem_;
}

}  // namespace kit
