#pragma once
// The one password-reset screen and the one sign-up form the sign-in form presents: made on first
// use, the same instance on every later opening (so what was typed survives closing), dropped
// when somebody signs in.

#include <memory>

namespace tavlin {

class ResetPasswordVC;
class SignUpVC;

extern std::shared_ptr<ResetPasswordVC> cachedResetPasswordVC;
extern std::shared_ptr<SignUpVC> cachedSignUpVC;

// Drops both kept screens.
void releaseSignInCaches();

}  // namespace tavlin
