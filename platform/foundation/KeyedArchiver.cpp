/*
 * Collects typed values into a JSON object keyed by name, each wrapped as a one-entry object that
 * names its kind, and dumps them with the class name, marker and version as one UTF-8 document.
 */
#include "platform/foundation/KeyedArchiver.hpp"

#include <cmath>

namespace kit {

using nlohmann::json;

KeyedArchiver::KeyedArchiver(std::string className) : className_(std::move(className)) {}

void KeyedArchiver::encode(std::string_view value, std::string_view key) {
  // Assigning replaces any earlier entry under the key, whatever kind it held.
  values_[std::string(key)] = json{{"string", std::string(value)}};
}

void KeyedArchiver::encode(bool value, std::string_view key) {
  values_[std::string(key)] = json{{"bool", value}};
}

void KeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) {
  values_[std::string(key)] = json{{"int64", value}};
}

void KeyedArchiver::encode(double value, std::string_view key) {
  json stored = value;
  // JSON has no number for NaN or infinity, so they become the texts that KeyedUnarchiver turns
  // back into doubles.
  if (std::isnan(value))
    stored = "nan";
  else if (std::isinf(value))
    stored = value > 0 ? "inf" : "-inf";
  values_[std::string(key)] = json{{"double", std::move(stored)}};
}

Bytes KeyedArchiver::encodedData() const {
  const json document = {
      {"$archiver", kMarker}, {"$version", kVersion}, {"$class", className_}, {"$values", values_}};
  // Texts that are not valid UTF-8 are stored with U+FFFD rather than failing the whole record.
  const std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
  return Bytes(text.begin(), text.end());
}

}  // namespace kit
