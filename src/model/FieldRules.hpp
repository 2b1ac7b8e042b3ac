#pragma once
// The rules by which every reader of the service's replies takes one field from a JSON object:
// text, flag, count, trimmed count, time stamp and lists. A value of the wrong type counts as
// missing (none), so a reader leaves the field as it was. Used by every model reader.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlin {

// A JSON string, the empty string included; anything else is none.
std::optional<std::string> textField(const nlohmann::json& object, std::string_view key);
// As above; `fallbackKey` is read only when `key` yields nothing.
std::optional<std::string> textField(const nlohmann::json& object,
                                     std::string_view key,
                                     std::string_view fallbackKey);

// A string is true when it is "1" once white space and line breaks are trimmed, else false; an
// integral number (true/false count as 1/0, 1.0 is integral) is true when it is 1, else false.
// Fractional numbers and other types are none.
std::optional<bool> flagField(const nlohmann::json& object, std::string_view key);

// An integral number within 64 bits (true/false count as 1/0, 1.0 is integral), or a string that
// is exactly an optional sign and decimal digits within 64 bits; anything else is none.
std::optional<std::int64_t> countField(const nlohmann::json& object, std::string_view key);
// As countField, but a string is trimmed of white space and line breaks before it is parsed.
std::optional<std::int64_t> trimmedCountField(const nlohmann::json& object, std::string_view key);

// Any JSON number (true/false count as 1/0) as a double, or a string holding exactly one decimal
// floating-point number, read the same whatever the machine's locale.
std::optional<double> timestampField(const nlohmann::json& object, std::string_view key);

// The array when every element is an object (an empty array included), else nullptr.
const nlohmann::json* objectListField(const nlohmann::json& object, std::string_view key);
// The texts when the value is an array of strings only (an empty array included), else none.
std::optional<std::vector<std::string>> textListField(const nlohmann::json& object,
                                                      std::string_view key);

// The value under `key` when `object` is an object holding it, else nullptr. The rules above are
// built on it; readers use it for keys with rules of their own.
const nlohmann::json* fieldValue(const nlohmann::json& object, std::string_view key);

// The value of an integral JSON number as a 64-bit integer (true/false as 1/0, 1.0 as 1); none for
// text, fractions and numbers beyond 64 bits.
std::optional<std::int64_t> integralValue(const nlohmann::json& value);

// The steps every level of the category trees (gender and shop) shares: a non-empty
// "category_id", then "category_image" and "category_name", each empty text when missing.
template <typename Category>
std::shared_ptr<Category> readCategoryLevel(const nlohmann::json& rawData) {
  auto id = textField(rawData, "category_id");
  if (!id || id->empty())
    return nullptr;
  auto category = std::make_shared<Category>(std::move(*id));
  category->imageUrl = textField(rawData, "category_image").value_or("");
  category->name = textField(rawData, "category_name").value_or("");
  return category;
}

}  // namespace tavlin
