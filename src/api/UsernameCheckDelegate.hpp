#pragma once
// Receives the answers of the user-name availability check. The sign-up screen sets itself as
// AuthenticationService::usernameCheckDelegate (held weakly) and ignores answers about a name it
// no longer shows.

#include <string>

#include "src/api/Availability.hpp"

namespace tavlin {

class UsernameCheckDelegate {
 public:
  virtual ~UsernameCheckDelegate() = default;
  virtual void didCheckUsername(const std::string& username, Availability availability) = 0;
};

}  // namespace tavlin
