/*
 * Implements the field rules on top of fieldValue, which returns a pointer into the parsed object
 * or nullptr. Count rules share integralValue's range checks for numbers, while flag, count and
 * time stamp strings go to the platform's text parsers.
 */
#include "src/model/FieldRules.hpp"

#include <cmath>
#include <limits>

#include "platform/foundation/Text.hpp"

namespace tavlin {

const nlohmann::json* fieldValue(const nlohmann::json& object, std::string_view key) {
  // Arrays, strings and null have no keys, so they give nullptr, the same as a missing key.
  if (!object.is_object())
    return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> integralValue(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::number_integer:
      return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
      auto number = value.get<std::uint64_t>();
      // An unsigned value above INT64_MAX, such as 18446744073709551615, would wrap negative in
      // the cast, so it is none.
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(number);
    }
    case nlohmann::json::value_t::number_float: {
      double number = value.get<double>();
      // 2^63 itself is out of range; every double below it in magnitude converts exactly.
      constexpr double limit = 9223372036854775808.0;
      // Example: 3.0 gives 3, 2.5 fails the trunc test, and NaN or infinity fail isfinite; -2^63
      // passes because it is exact and in range.
      if (!std::isfinite(number) || std::trunc(number) != number || number >= limit ||
          number < -limit) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(number);
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> textField(const nlohmann::json& object, std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value || !value->is_string())
    return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::string> textField(const nlohmann::json& object,
                                     std::string_view key,
                                     std::string_view fallbackKey) {
  // The fallback is read when `key` is missing or not a string, but not when it is an empty
  // string: "" under `key` is returned as it is.
  if (auto text = textField(object, key))
    return text;
  return textField(object, fallbackKey);
}

std::optional<bool> flagField(const nlohmann::json& object, std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value)
    return std::nullopt;
  if (value->is_string()) {
    // Example: " 1\n" is true, while "01" and "true" are false, not none.
    return kit::Text::trimmingWhitespacesAndNewlines(value->get_ref<const std::string&>()) == "1";
  }
  if (value->is_boolean())
    return value->get<bool>();
  if (value->is_number_unsigned())
    return value->get<std::uint64_t>() == 1;
  if (value->is_number_integer())
    return value->get<std::int64_t>() == 1;
  // A float flag is accepted only when it is integral, so 1.0 is true, 0.0 and 2.0 are false, and
  // 0.5 is none.
  if (value->is_number_float()) {
    double number = value->get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number)
      return std::nullopt;
    return number == 1.0;
  }
  return std::nullopt;
}

std::optional<std::int64_t> countField(const nlohmann::json& object, std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value)
    return std::nullopt;
  // Unlike trimmedCountField, the string goes to parseInt64 exactly as sent.
  if (value->is_string())
    return kit::Text::parseInt64(value->get_ref<const std::string&>());
  return integralValue(*value);
}

std::optional<std::int64_t> trimmedCountField(const nlohmann::json& object, std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value)
    return std::nullopt;
  if (value->is_string()) {
    return kit::Text::parseInt64(
        kit::Text::trimmingWhitespacesAndNewlines(value->get_ref<const std::string&>()));
  }
  return integralValue(*value);
}

std::optional<double> timestampField(const nlohmann::json& object, std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value)
    return std::nullopt;
  if (value->is_string())
    return kit::Text::parseDouble(value->get_ref<const std::string&>());
  if (value->is_boolean())
    return value->get<bool>() ? 1.0 : 0.0;
  // Unlike the count rules, a fractional number such as 1.5, or one beyond 64 bits, is returned as
  // a double.
  if (value->is_number())
    return value->get<double>();
  return std::nullopt;
}

const nlohmann::json* objectListField(const nlohmann::json& object, std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value || !value->is_array())
    return nullptr;
  // One element that is not an object, as in [{}, 3], rejects the whole list rather than being
  // skipped, so readers see nullptr.
  for (const auto& element : *value) {
    if (!element.is_object())
      return nullptr;
  }
  return value;
}

std::optional<std::vector<std::string>> textListField(const nlohmann::json& object,
                                                      std::string_view key) {
  const auto* value = fieldValue(object, key);
  if (!value || !value->is_array())
    return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(value->size());
  for (const auto& element : *value) {
    // One element that is not a string discards the texts gathered so far and gives none.
    if (!element.is_string())
      return std::nullopt;
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace tavlin
