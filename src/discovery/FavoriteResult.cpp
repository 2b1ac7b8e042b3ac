/*
 * Maps an add-or-remove reply to the heart's next state, and leaves the heart alone on failure.
 */
#include "src/discovery/FavoriteResult.hpp"

namespace tavlin {

std::optional<bool> favoriteAfter(AddRemoveStatus status, bool selectedAtReply) {
  switch (status) {
    case AddRemoveStatus::added:
      return true;
    case AddRemoveStatus::removed:
      return false;
    case AddRemoveStatus::succeeded:
      return !selectedAtReply;
    case AddRemoveStatus::failed:
      // A failure falls through to the empty result.
      break;
  }
  return std::nullopt;
}

}  // namespace tavlin
