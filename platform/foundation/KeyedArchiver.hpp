#pragma once
// Writes one record as a keyed archive: a root class name and typed values under text keys. The
// signed-in user is kept in user defaults this way and read back with kit::KeyedUnarchiver.
//
// Bytes: a UTF-8 JSON document
//   {"$archiver": "kit.KeyedArchiver", "$version": 1, "$class": "User",
//    "$values": {"id": {"string": "42"}, "isVerified": {"bool": true},
//                "numberOfPosts": {"int64": 12}, "rating": {"double": 4.5}}}
// Non-finite doubles are written as the texts "inf", "-inf" and "nan".

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.hpp"

namespace kit {

class KeyedArchiver {
 public:
  static constexpr std::string_view kMarker = "kit.KeyedArchiver";
  static constexpr int kVersion = 1;

  explicit KeyedArchiver(std::string className);

  // A later value under the same key replaces the earlier one.
  void encode(std::string_view value, std::string_view key);
  void encode(const std::string& value, std::string_view key) {
    encode(std::string_view(value), key);
  }
  void encode(const char* value, std::string_view key) { encode(std::string_view(value), key); }
  void encode(bool value, std::string_view key);
  template <std::integral T>
  requires(!std::same_as<T, bool>) void encode(T value, std::string_view key) {
    encodeInt64(static_cast<std::int64_t>(value), key);
  }
  void encode(double value, std::string_view key);

  const std::string& className() const { return className_; }
  Bytes encodedData() const;

 private:
  void encodeInt64(std::int64_t value, std::string_view key);

  std::string className_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace kit
