/*
 * Keeps one function-local AuthenticationHooks for the process and registers a reset that assigns
 * it a default-constructed value, leaving every hook empty.
 */
#include "src/api/AuthenticationHooks.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

namespace {

const bool authenticationHooksResetRegistered =
    kit::registerReset([] { AuthenticationHooks::shared() = {}; });

}  // namespace

AuthenticationHooks& AuthenticationHooks::shared() {
  static AuthenticationHooks hooks;
  return hooks;
}

}  // namespace tavlin
