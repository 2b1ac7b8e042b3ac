#include "platform/foundation/UserDefaults.hpp"

#include "platform/foundation/JsonDepth.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/HeldTemporary.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/foundation/Text.hpp"

namespace kit {

namespace {

using nlohmann::json;

// File format: one JSON object of key to value. JSON has no bytes and no infinities, so those
// are written as {"$bytes": "<base64>"} and {"$double": "inf" | "-inf" | "nan"}; a dictionary key
// that begins with '$' gets one more '$' in the file, so such markers never clash with the app's
// own keys.
constexpr std::string_view kBytesMarker = "$bytes";
constexpr std::string_view kDoubleMarker = "$double";

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const Bytes& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift : {18, 12, 6, 0})
      out.push_back(kBase64[(n >> shift) & 63]);
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t n = bytes[i] << 16;
    out += {kBase64[(n >> 18) & 63], kBase64[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += {kBase64[(n >> 18) & 63], kBase64[(n >> 12) & 63], kBase64[(n >> 6) & 63], '='};
  }
  return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z')
      return c - 'A';
    if (c >= 'a' && c <= 'z')
      return c - 'a' + 26;
    if (c >= '0' && c <= '9')
      return c - '0' + 52;
    if (c == '+')
      return 62;
    if (c == '/')
      return 63;
    return -1;
  };
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (padding == 1 && text[i + 2] == '=')
      return std::nullopt;
    std::uint32_t n = 0;
    for (int j = 0; j < 4 - padding; ++j) {
      const int d = digit(text[i + j]);
      if (d < 0)
        return std::nullopt;
      n |= static_cast<std::uint32_t>(d) << (18 - 6 * j);
    }
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (padding < 2)
      out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (padding < 1)
      out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

json toFile(const json& value) {
  if (value.is_binary())
    return json{{kBytesMarker, base64Encode(value.get_binary())}};
  if (value.is_number_float() && !std::isfinite(value.get<double>())) {
    const double d = value.get<double>();
    return json{{kDoubleMarker, std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf"}};
  }
  if (value.is_array()) {
    json out = json::array();
    for (const auto& element : value)
      out.push_back(toFile(element));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [key, element] : value.items()) {
      out[key.starts_with('$') ? "$" + key : key] = toFile(element);
    }
    return out;
  }
  return value;
}

bool fromFile(const json& value, json& out);

// A dictionary's keys as the file has them: one '$' more on keys that begin with '$', and no
// other key beginning with '$'.
bool fromFileDictionary(const json& value, json& out) {
  out = json::object();
  for (const auto& [key, element] : value.items()) {
    if (key.starts_with('$') && !key.starts_with("$$"))
      return false;
    if (!fromFile(element, out[key.starts_with('$') ? key.substr(1) : key]))
      return false;
  }
  return true;
}

// Gives false when the file holds something no store writes. The file's nesting is checked
// before it is parsed, so this recursion is bounded.
bool fromFile(const json& value, json& out) {
  if (value.is_object()) {
    if (value.size() == 1 && value.contains(kBytesMarker)) {
      const auto& text = value.at(kBytesMarker);
      if (!text.is_string())
        return false;
      auto bytes = base64Decode(text.get<std::string>());
      if (!bytes)
        return false;
      out = json::binary(std::move(*bytes));
      return true;
    }
    if (value.size() == 1 && value.contains(kDoubleMarker)) {
      const auto& text = value.at(kDoubleMarker);
      if (text == "nan")
        out = std::nan("");
      else if (text == "inf")
        out = HUGE_VAL;
      else if (text == "-inf")
        out = -HUGE_VAL;
      else
        return false;
      return true;
    }
    return fromFileDictionary(value, out);
  }
  if (value.is_array()) {
    out = json::array();
    for (const auto& element : value) {
      out.push_back(nullptr);
      if (!fromFile(element, out.back()))
        return false;
    }
    return true;
  }
  out = value;
  return true;
}

// The depth `value` takes in the file when it sits at `level` (the store is level 1), walked
// without recursion. Stops once past `limit`.
std::size_t fileDepth(const json& value, std::size_t level, std::size_t limit) {
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> pending{{&value, level}};
  while (!pending.empty() && deepest <= limit) {
    const auto [current, at] = pending.back();
    pending.pop_back();
    const bool marker = current->is_binary() ||
                        (current->is_number_float() && !std::isfinite(current->get<double>()));
    if (marker || current->is_structured())
      deepest = std::max(deepest, at + 1);
    if (current->is_structured()) {
      for (const auto& element : *current)
        pending.emplace_back(&element, at + 1);
    }
  }
  return deepest;
}

std::filesystem::path defaultFile() {
  std::filesystem::path folder;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && *dataHome == '/') {
    folder = dataHome;
  } else if (home && *home) {
    folder = std::filesystem::path(home) / ".local" / "share";
  } else {
    folder = std::filesystem::temp_directory_path();
  }
  return folder / "tavlin" / "UserDefaults.json";
}

// Writes `text` to a temporary file beside `file`, makes it durable, then renames it over `file`:
// a reader sees the old file or the new one, never a mix. False when any step failed.
bool writeWhole(const std::filesystem::path& file, const std::string& text) {
  std::string temporary = file.string() + ".tmp-XXXXXX";
  const int fd = makeHeldTemporary(temporary);
  if (fd < 0)
    return false;
  bool ok = true;
  for (std::size_t written = 0; ok && written < text.size();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    ok = n > 0;
    if (ok)
      written += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // Renamed while still held, so that no sweep by another copy of the app takes it first.
  ok = ok && std::rename(temporary.c_str(), file.c_str()) == 0;
  if (!ok)
    discardHeldTemporary(fd, temporary);
  return ::close(fd) == 0 && ok;
}

void report(const std::string& what) {
  // The platform layer has no log of its own; a store that cannot be saved must not pass unseen.
  std::fprintf(stderr, "user defaults: %s\n", what.c_str());
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  static UserDefaults* store = [] {
    Settings::shared().registerDefault(kFileSetting, defaultFile().string());
    auto made = new UserDefaults(FollowSetting{});  // lives for the process; callers keep it
    registerReset([made] { made->close(); });
    return made;
  }();
  store->ensureOpen();
  return *store;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  ensureOpen();
}

UserDefaults::UserDefaults(FollowSetting) : followsSetting_(true) {}

void UserDefaults::ensureOpen() const {
  KIT_CHECK_MAIN_QUEUE();
  if (open_)
    return;
  if (followsSetting_)
    file_ = Settings::shared().string(kFileSetting);
  open_ = true;
  load();
}

void UserDefaults::close() {
  open_ = false;
  values_ = json::object();
  setAside_.reset();
}

const std::filesystem::path& UserDefaults::file() const {
  ensureOpen();
  return file_;
}

const std::optional<std::filesystem::path>& UserDefaults::setAsideFile() const {
  ensureOpen();
  return setAside_;
}

void UserDefaults::removeLeftoverTemporaries() const {
  // save() writes "<file>.tmp-XXXXXX" (six letters or digits) and renames it; a process killed in
  // between leaves it behind.
  const std::string prefix = file_.filename().string() + ".tmp-";
  const std::filesystem::path folder = file_.parent_path().empty() ? "." : file_.parent_path();
  std::error_code error;
  std::vector<std::filesystem::path> leftovers;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](unsigned char c) { return std::isalnum(c); }) &&
        it->is_regular_file(error)) {
      leftovers.push_back(it->path());
    }
  }
  // One that another copy of the app (a second window) is writing is held, and stays.
  for (const auto& leftover : leftovers)
    removeLeftoverTemporary(leftover);
}

void UserDefaults::load() const {
  values_ = json::object();
  removeLeftoverTemporaries();
  std::error_code error;
  if (!std::filesystem::exists(file_, error) && !error)
    return;

  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (in)
    text << in.rdbuf();
  bool readable = in && !in.bad();
  if (readable) {
    const std::string content = text.str();
    // The store is a dictionary of keys (never a value marker), nested no deeper than a store
    // ever writes; the depth is checked before parsing, as reading deeper would recurse.
    const json parsed = jsonTextDepth(content, kMaxDepth) > kMaxDepth
                            ? json(json::value_t::discarded)
                            : json::parse(content, nullptr, false);
    json values;
    readable = parsed.is_object() && fromFileDictionary(parsed, values);
    if (readable) {
      for (auto& [key, value] : values.items()) {
        if (!value.is_null())
          values_[key] = std::move(value);
      }
      return;
    }
  }

  // Keep the bad file for whoever wants to look at it, and start afresh.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  std::filesystem::path aside = file_.string() + ".corrupt-" + std::to_string(seconds);
  for (int n = 2; std::filesystem::exists(aside, error); ++n) {
    aside = file_.string() + ".corrupt-" + std::to_string(seconds) + "-" + std::to_string(n);
  }
  std::filesystem::rename(file_, aside, error);
  if (error) {
    report("cannot set aside unreadable " + file_.string() + ": " + error.message());
  } else {
    setAside_ = aside;
    report("set aside unreadable " + file_.string() + " as " + aside.string());
  }
}

void UserDefaults::save() const {
  const std::string text =
      toFile(values_).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  const std::filesystem::path folder = file_.parent_path();
  std::error_code error;
  if (!folder.empty())
    std::filesystem::create_directories(folder, error);

  // A write can fail for a moment (its temporary removed by something that heeds no lock), so a
  // failed one is tried again before it is reported.
  constexpr int kAttempts = 3;
  bool saved = false;
  for (int attempt = 0; attempt < kAttempts && !saved; ++attempt)
    saved = writeWhole(file_, text);
  if (!saved) {
    report("cannot write " + file_.string());
    return;
  }
  // The rename itself is durable once the folder is synced.
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

const nlohmann::json* UserDefaults::find(std::string_view key) const {
  ensureOpen();
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : &*found;
}

bool UserDefaults::boolForKey(std::string_view key) const {
  const json* value = find(key);
  if (!value)
    return false;
  if (value->is_boolean())
    return value->get<bool>();
  if (value->is_number_integer())
    return value->get<std::int64_t>() != 0;
  if (value->is_number())
    return value->get<double>() != 0.0;
  if (value->is_string()) {
    const std::string text = Text::lowercased(value->get<std::string>());
    return text == "true" || text == "yes" || text == "1";
  }
  return false;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
  const json* value = find(key);
  if (!value)
    return 0;
  if (value->is_boolean())
    return value->get<bool>() ? 1 : 0;
  if (value->is_number_unsigned()) {
    const auto n = value->get<std::uint64_t>();
    return n > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(n);
  }
  if (value->is_number_integer())
    return value->get<std::int64_t>();
  std::optional<double> number;
  if (value->is_number_float())
    number = value->get<double>();
  if (value->is_string()) {
    if (auto integer = Text::parseInt64(value->get<std::string>()))
      return *integer;
    number = Text::parseDouble(value->get<std::string>());
  }
  // Truncate within range; NaN and out-of-range values would be undefined as a cast.
  if (!number || std::isnan(*number))
    return 0;
  if (*number >= 9223372036854775807.0)
    return INT64_MAX;
  if (*number <= -9223372036854775808.0)
    return INT64_MIN;
  return static_cast<std::int64_t>(*number);
}

double UserDefaults::doubleForKey(std::string_view key) const {
  const json* value = find(key);
  if (!value)
    return 0.0;
  if (value->is_boolean())
    return value->get<bool>() ? 1.0 : 0.0;
  if (value->is_number())
    return value->get<double>();
  if (value->is_string())
    return Text::parseDouble(value->get<std::string>()).value_or(0.0);
  return 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  const json* value = find(key);
  if (!value)
    return std::nullopt;
  if (value->is_string())
    return value->get<std::string>();
  if (value->is_boolean())
    return value->get<bool>() ? "1" : "0";
  if (value->is_number())
    return value->dump();
  return std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(std::string_view key) const {
  const json* value = find(key);
  if (!value || !value->is_binary())
    return std::nullopt;
  const auto& binary = value->get_binary();
  return Bytes(binary.begin(), binary.end());
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(
    std::string_view key) const {
  const json* value = find(key);
  if (!value || !value->is_array())
    return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& element : *value) {
    if (!element.is_string())
      return std::nullopt;
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(std::string_view key) const {
  const json* value = find(key);
  if (!value)
    return std::nullopt;
  return *value;
}

bool UserDefaults::hasValueForKey(std::string_view key) const {
  return find(key) != nullptr;
}

void UserDefaults::set(bool value, std::string_view key) {
  setValue(json(value), key);
}

void UserDefaults::set(double value, std::string_view key) {
  setValue(json(value), key);
}

void UserDefaults::set(std::string_view value, std::string_view key) {
  setValue(json(std::string(value)), key);
}

void UserDefaults::set(const Bytes& value, std::string_view key) {
  setValue(json::binary(value), key);
}

void UserDefaults::set(const std::vector<std::string>& value, std::string_view key) {
  setValue(json(value), key);
}

void UserDefaults::set(const nlohmann::json& value, std::string_view key) {
  if (fileDepth(value, 1, kMaxDepth) > kMaxDepth) {
    report("refused a value nested deeper than " + std::to_string(kMaxDepth) + " levels under " +
           std::string(key));
    return;
  }
  setValue(value, key);
}

void UserDefaults::removeObject(std::string_view key) {
  setValue(nullptr, key);
}

void UserDefaults::setValue(nlohmann::json value, std::string_view key) {
  ensureOpen();
  if (value.is_null()) {
    auto found = values_.find(key);
    if (found == values_.end())
      return;
    values_.erase(found);
  } else {
    values_[std::string(key)] = std::move(value);
  }
  save();
}

}  // namespace kit
