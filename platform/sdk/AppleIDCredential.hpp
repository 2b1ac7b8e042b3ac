#pragma once
// Stand-in for the credential that Sign in with Apple hands the app after the user agreed: the
// stable user identifier, the e-mail and name (given only at the first sign-in), and the identity
// token the service can verify. The sign-in screens receive it and pass its values on; the app's
// settings or tests make it.

#include <optional>
#include <string>

namespace kit {

struct PersonNameComponents {
  std::optional<std::string> givenName{};
  std::optional<std::string> familyName{};
};

struct AppleIDCredential {
  std::string user{};
  std::optional<std::string> email{};
  std::optional<PersonNameComponents> fullName{};
  std::optional<std::string> identityToken{};
};

}  // namespace kit
