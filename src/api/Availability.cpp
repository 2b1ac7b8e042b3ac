/*
 * Maps each Availability case to its text and back; the reverse lookup tries all three cases
 * against rawValue, so both directions stay in step.
 */
#include "src/api/Availability.hpp"

namespace tavlin {

std::string_view rawValue(Availability availability) {
  switch (availability) {
    case Availability::unavailable:
      return "unavailable";
    case Availability::available:
      return "available";
    case Availability::unknown:
      return "unknown";
  }
  // Reached only for a value outside the three cases, which then reads as unknown.
  return "unknown";
}

std::optional<Availability> availabilityFromRawValue(std::string_view text) {
  for (auto candidate : {Availability::unavailable, Availability::available, Availability::unknown})
    if (rawValue(candidate) == text)
      return candidate;
  return std::nullopt;
}

}  // namespace tavlin
