#pragma once
// Receives the answers of the e-mail availability check. The sign-up screen sets itself as
// AuthenticationService::emailCheckDelegate (held weakly) and ignores answers about an address
// it no longer shows.

#include <string>

#include "src/api/Availability.hpp"

namespace tavlin {

class EmailCheckDelegate {
 public:
  virtual ~EmailCheckDelegate() = default;
  virtual void didCheckEmail(const std::string& email, Availability availability) = 0;
};

}  // namespace tavlin
