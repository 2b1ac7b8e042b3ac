#pragma once
// The signed-in user's vote on an item, a lookbook or a post. Items, lookbooks and posts read it
// from "is_reviewed"; the swipe deck and the vote services write it after a vote.

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavlin {

enum class ReviewStatus : int { undetermined = 0, pass = 1, dazzo = 2 };

// Made from a raw value only for 0, 1 and 2.
std::optional<ReviewStatus> reviewStatusFromRawValue(std::int64_t rawValue);

// The vote stored under `key`: a text trimmed of white space and line breaks and read as a
// decimal integer, or a JSON integer as it is; 1 is pass, 2 dazzo and any other integer
// undetermined. None when the value is missing or unreadable, so the caller keeps what it had.
std::optional<ReviewStatus> reviewStatusField(const nlohmann::json& object, std::string_view key);

}  // namespace tavlin
