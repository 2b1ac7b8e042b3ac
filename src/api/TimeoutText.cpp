/*
 * Builds time-out messages by putting the action into a fixed sentence. For example,
 * network("update profile") gives "Unable to update profile at the moment, please make sure you
 * have network connection."
 */
#include "src/api/TimeoutText.hpp"

namespace tavlin {

std::string TimeoutText::standard(std::string_view action) {
  return "Unable to " + std::string(action) +
         " at the moment, please make sure you have internet connection and try later";
}

std::string TimeoutText::network(std::string_view action) {
  return "Unable to " + std::string(action) +
         " at the moment, please make sure you have network connection.";
}

}  // namespace tavlin
