#pragma once
// Whether an e-mail address or a user name can still be taken, as the availability checks of the
// sign-up screen report it: free, taken, or not known (no answer, an answer that says neither).

#include <optional>
#include <string_view>

namespace tavlin {

enum class Availability { unavailable, available, unknown };

// "unavailable", "available", "unknown".
std::string_view rawValue(Availability availability);
// The case with this raw value; none for any other text.
std::optional<Availability> availabilityFromRawValue(std::string_view text);

}  // namespace tavlin
