/*
 * Defines the signed-in user and the guest flag, the session counter with its end-of-session
 * steps, and saving and loading of the user as a keyed archive tagged "User". The registered reset
 * clears the user and the guest flag but leaves the counter. endSession raises the counter before
 * running the steps, so the steps already see the new session.
 */
#include "src/model/CurrentUser.hpp"

#include <vector>

#include "platform/foundation/KeyedArchiver.hpp"
#include "platform/foundation/KeyedUnarchiver.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

std::shared_ptr<User> currentUser;
bool isGuestSession = false;

namespace {

constexpr char kArchiveClassName[] = "User";

const bool currentUserResetRegistered = kit::registerReset([] {
  currentUser.reset();
  isGuestSession = false;
});

// Only ever grows, also across resets: a request of an earlier test or session never matches.
std::uint64_t session = 0;

std::vector<std::function<void()>>& sessionEndSteps() {
  // A function-local static, so registrations made during the static initialisation of other files
  // find the vector already constructed.
  static std::vector<std::function<void()>> steps;
  return steps;
}

}  // namespace

std::uint64_t currentSession() {
  return session;
}

void endSession() {
  ++session;
  for (const auto& step : sessionEndSteps())
    step();
}

bool registerSessionEnd(std::function<void()> step) {
  sessionEndSteps().push_back(std::move(step));
  return true;
}

kit::UserDefaults& defaults() {
  return kit::UserDefaults::standard();
}

void saveCurrentUser(const std::shared_ptr<User>& user) {
  if (!user) {
    defaults().removeObject(UserDefaultsKey::kTavlinUser);
    return;
  }
  kit::KeyedArchiver archiver(kArchiveClassName);
  user->encode(archiver);
  defaults().set(archiver.encodedData(), UserDefaultsKey::kTavlinUser);
}

std::shared_ptr<User> loadCurrentUser() {
  auto data = defaults().dataForKey(UserDefaultsKey::kTavlinUser);
  if (!data)
    return nullptr;
  auto unarchiver = kit::KeyedUnarchiver::forReadingFrom(*data);
  // An archive stored under another class name is ignored rather than decoded as a User.
  if (!unarchiver || unarchiver->className() != kArchiveClassName)
    return nullptr;
  // A Designer saved here comes back as a plain User, since only User is ever constructed.
  return std::make_shared<User>(*unarchiver);
}

}  // namespace tavlin
