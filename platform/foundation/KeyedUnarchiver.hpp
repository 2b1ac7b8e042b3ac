#pragma once
// Reads an archive written by kit::KeyedArchiver. Stored bytes are outside input: anything that
// is not a complete, well-typed archive gives no unarchiver at all, never a crash or an exception.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/foundation/Bytes.hpp"

namespace kit {

class KeyedUnarchiver {
 public:
  // None for bytes that are not a readable archive: empty, not JSON, cut short, another marker or
  // version, a value of an unknown kind or whose content does not match its kind.
  static std::optional<KeyedUnarchiver> forReadingFrom(const Bytes& data);
  static std::optional<KeyedUnarchiver> forReadingFrom(std::string_view data);

  // The root object's class name as the archiver wrote it.
  const std::string& className() const { return className_; }
  bool containsValue(std::string_view key) const;

  // Each reader gives the value only when it was encoded as its kind; otherwise none, false, 0 or
  // 0.0 (a text stored under the key does not read as a number, nor a number as text).
  std::optional<std::string> decodeString(std::string_view key) const;
  bool decodeBool(std::string_view key) const;
  std::int64_t decodeInt64(std::string_view key) const;
  double decodeDouble(std::string_view key) const;

 private:
  using Value = std::variant<std::string, bool, std::int64_t, double>;

  KeyedUnarchiver() = default;
  const Value* find(std::string_view key) const;

  std::string className_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace kit
