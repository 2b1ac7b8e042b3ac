#include "src/model/CurrentUser.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<User> currentUser;
bool isGuestSession = false;

namespace {

const bool registered = kit::registerReset([] {
  currentUser.reset();
  isGuestSession = false;
});

}  // namespace

}  // namespace tavlin
