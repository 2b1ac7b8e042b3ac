#pragma once
// Number readings of single JSON values that some records need beside the common field rules
// (values under fieldValue), and a double written as the platform writes it.
// JSON true and false count as the numbers 1 and 0, as the phone's JSON reader hands them over.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavlin {

struct JsonNumber {
  // Any JSON number (or true/false) as a double; none for every other type.
  static std::optional<double> value(const nlohmann::json* value);
  // A JSON number as it is, or a text holding one plain decimal number ("0.75"), read the same
  // way on every machine whatever its locale.
  static std::optional<double> decimal(const nlohmann::json* value);

  // The shortest text that reads back as the same double, whole numbers with one decimal place
  // (0.0, 12.5, 100.0), very large and very small magnitudes with an exponent (1e-05).
  static std::string text(double value);
};

}  // namespace tavlin
