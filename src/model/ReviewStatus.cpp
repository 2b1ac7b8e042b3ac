/*
 * Turns stored vote numbers into ReviewStatus values. The field reader builds on the strict
 * mapping below but does not pass on its refusal of unknown numbers.
 */
#include "src/model/ReviewStatus.hpp"

#include "src/model/FieldRules.hpp"

namespace tavlin {

std::optional<ReviewStatus> reviewStatusFromRawValue(std::int64_t rawValue) {
  switch (rawValue) {
    case 0:
      return ReviewStatus::undetermined;
    case 1:
      return ReviewStatus::pass;
    case 2:
      return ReviewStatus::dazzo;
    default:
      return std::nullopt;
  }
}

std::optional<ReviewStatus> reviewStatusField(const nlohmann::json& object, std::string_view key) {
  auto value = trimmedCountField(object, key);
  if (!value)
    return std::nullopt;
  // Example: a readable 5 gives undetermined rather than none, so it replaces the caller's status.
  return reviewStatusFromRawValue(*value).value_or(ReviewStatus::undetermined);
}

}  // namespace tavlin
