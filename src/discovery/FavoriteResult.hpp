#pragma once

#include <optional>

#include "src/api/AddRemoveStatus.hpp"

namespace tavlin {

// The favourite state a heart shows after the add-or-remove reply: added turns it on, removed
// turns it off, another success flips what the heart shows when the reply arrives, and a failure
// (a time-out included) changes nothing, which is the empty result.
std::optional<bool> favoriteAfter(AddRemoveStatus status, bool selectedAtReply);

}  // namespace tavlin
