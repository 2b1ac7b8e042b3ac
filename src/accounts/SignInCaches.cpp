/*
 * Defines the two kept screens and releaseSignInCaches, which drops both; the release is handed to
 * kit::registerReset while this file's statics are initialised.
 */
#include "src/accounts/SignInCaches.hpp"

#include "platform/foundation/Resets.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignUpVC.hpp"

namespace tavlin {

std::shared_ptr<ResetPasswordVC> cachedResetPasswordVC;
std::shared_ptr<SignUpVC> cachedSignUpVC;

void releaseSignInCaches() {
  cachedResetPasswordVC = nullptr;
  cachedSignUpVC = nullptr;
}

namespace {

const bool registered = kit::registerReset([] { releaseSignInCaches(); });

}  // namespace

}  // namespace tavlin
