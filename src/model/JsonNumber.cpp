/*
 * Turns single JSON values into doubles, and doubles back into text. value takes numbers and
 * booleans. decimal also parses strings through kit::Text::parseDouble before falling back to
 * value. text names the special values and picks fixed or scientific notation by magnitude.
 */
#include "src/model/JsonNumber.hpp"

#include <charconv>
#include <cmath>

#include "platform/foundation/Text.hpp"

namespace tavlin {

std::optional<double> JsonNumber::value(const nlohmann::json* value) {
  if (!value)
    return std::nullopt;
  if (value->is_boolean())
    return value->get<bool>() ? 1.0 : 0.0;
  if (value->is_number())
    return value->get<double>();
  return std::nullopt;
}

std::optional<double> JsonNumber::decimal(const nlohmann::json* value) {
  // Only a string goes to the text parser. A null pointer or any other type falls through to
  // value, which gives none for null.
  if (value && value->is_string())
    return kit::Text::parseDouble(value->get_ref<const std::string&>());
  return JsonNumber::value(value);
}

std::string JsonNumber::text(double value) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";
  // signbit keeps -0.0 apart from 0.0, since the two compare equal.
  if (value == 0)
    return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  const double magnitude = std::fabs(value);
  // Whole numbers up to 2^53 are exact, so they are written out in full like any other amount.
  const bool plain = magnitude >= 1e-4 && magnitude < 9007199254740992.0;
  auto result =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  // Only fixed notation gets the ".0"; scientific text is returned as to_chars wrote it.
  if (plain && text.find('.') == std::string::npos)
    text += ".0";
  return text;
}

}  // namespace tavlin
