/*
 * Parses the bytes as JSON without exceptions and checks the marker, version, class name and
 * values object. It then turns each one-entry value into a string, bool, int64 or double variant,
 * held in a map by key. One unreadable entry rejects the whole archive. The decode readers look a
 * key up and return the value only when the variant holds the kind asked for, otherwise none,
 * false, 0 or 0.0.
 */
#include "platform/foundation/KeyedUnarchiver.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/KeyedArchiver.hpp"

namespace kit {

namespace {

using nlohmann::json;

// The value of one entry, or none when its kind is unknown or its content does not match.
template <class Value>
std::optional<Value> readEntry(const json& entry) {
  // An entry must be exactly one kind name mapped to its content, as KeyedArchiver writes it; an
  // empty or two-key object is unreadable.
  if (!entry.is_object() || entry.size() != 1)
    return std::nullopt;
  const auto only = entry.begin();
  const std::string& kind = only.key();
  const json& content = only.value();
  if (kind == "string" && content.is_string())
    return Value(content.get<std::string>());
  if (kind == "bool" && content.is_boolean())
    return Value(content.get<bool>());
  if (kind == "int64") {
    // The parser keeps non-negative integers as unsigned, so each is checked to fit int64:
    // 9223372036854775808 is refused rather than wrapping to a negative number.
    if (content.is_number_unsigned()) {
      const auto n = content.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return Value(static_cast<std::int64_t>(n));
    }
    if (content.is_number_integer())
      return Value(content.get<std::int64_t>());
    return std::nullopt;
  }
  if (kind == "double") {
    // Any JSON number is read as a double, including one written without a fraction, such as 4.
    if (content.is_number())
      return Value(content.get<double>());
    // Only the three texts written for non-finite doubles are read; any other text under "double"
    // falls through to none.
    if (content == "inf")
      return Value(HUGE_VAL);
    if (content == "-inf")
      return Value(-HUGE_VAL);
    if (content == "nan")
      return Value(std::nan(""));
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyedUnarchiver> KeyedUnarchiver::forReadingFrom(const Bytes& data) {
  return forReadingFrom(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::forReadingFrom(std::string_view data) {
  try {
    // With exceptions off, malformed or truncated text yields a discarded value, which is not an
    // object and is refused just below.
    const json document = json::parse(data, nullptr, false);
    if (!document.is_object())
      return std::nullopt;
    const auto marker = document.find("$archiver");
    const auto version = document.find("$version");
    const auto className = document.find("$class");
    const auto values = document.find("$values");
    if (marker == document.end() || *marker != KeyedArchiver::kMarker)
      return std::nullopt;
    // The integer check keeps 1.0, which compares equal to 1, from passing as version 1.
    if (version == document.end() || !version->is_number_integer() ||
        *version != KeyedArchiver::kVersion) {
      return std::nullopt;
    }
    if (className == document.end() || !className->is_string())
      return std::nullopt;
    if (values == document.end() || !values->is_object())
      return std::nullopt;

    KeyedUnarchiver unarchiver;
    unarchiver.className_ = className->get<std::string>();
    // A single bad entry refuses the whole archive, so no partly filled unarchiver is ever
    // returned.
    for (const auto& [key, entry] : values->items()) {
      auto value = readEntry<Value>(entry);
      if (!value)
        return std::nullopt;
      unarchiver.values_.emplace(key, std::move(*value));
    }
    return unarchiver;
  } catch (const std::exception&) {
    // Stored bytes must never take the app down; whatever the JSON library objects to is simply
    // not an archive.
    return std::nullopt;
  }
}

const KeyedUnarchiver::Value* KeyedUnarchiver::find(std::string_view key) const {
  // The std::less<> comparator lets the map be searched with a string_view, without building a
  // std::string.
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

bool KeyedUnarchiver::containsValue(std::string_view key) const {
  return find(key) != nullptr;
}

std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key) const {
  const Value* value = find(key);
  if (auto text = value ? std::get_if<std::string>(value) : nullptr)
    return *text;
  return std::nullopt;
}

bool KeyedUnarchiver::decodeBool(std::string_view key) const {
  const Value* value = find(key);
  auto flag = value ? std::get_if<bool>(value) : nullptr;
  return flag ? *flag : false;
}

std::int64_t KeyedUnarchiver::decodeInt64(std::string_view key) const {
  const Value* value = find(key);
  auto number = value ? std::get_if<std::int64_t>(value) : nullptr;
  return number ? *number : 0;
}

double KeyedUnarchiver::decodeDouble(std::string_view key) const {
  const Value* value = find(key);
  auto number = value ? std::get_if<double>(value) : nullptr;
  return number ? *number : 0.0;
}

}  // namespace kit
