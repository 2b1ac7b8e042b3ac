#pragma once
// A quick reader for the JSON texts the service nearly always sends: objects, arrays, strings of
// printable ASCII without escapes, whole numbers, true, false and null, nested a little. For such
// a text it gives the value nlohmann::json::parse gives (types included: a number without a sign
// is unsigned, one with a minus sign is signed), for a fraction of the work. For any other text
// (escapes, other characters, fractions, exponents, long numbers, a key given twice, deep
// nesting, anything malformed) it gives nothing, having looked no further than the first thing it
// does not take, and the caller hands the text to the full parser, which decides.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace kit {

std::optional<nlohmann::json> parsePlainJson(std::string_view text);

// The compact text dump() writes for a value of that same plain kind (objects, arrays, strings of
// printable ASCII that need no escape, whole numbers, true, false and null, nested a little),
// written straight into one string; nothing for any other value, which the caller dumps.
std::optional<std::string> writePlainJson(const nlohmann::json& value);

}  // namespace kit
