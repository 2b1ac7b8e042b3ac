#pragma once
// The signed-in user: one optional User held for the whole app, kept across launches as a keyed
// archive in the standard user defaults under "kTavlinUser". Sign-in flows set and save it, the
// app delegate restores it at launch, sign-out clears it; every request about "me" reads it.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/UserDefaults.hpp"
#include "src/model/User.hpp"

namespace tavlin {

// None while nobody is signed in.
extern std::shared_ptr<User> currentUser;
// The visitor chose to explore without an account; read only while `currentUser` is none.
extern bool isGuestSession;

// The session: what happens between a sign-in and the sign-out that ends it. ApiRequest records
// the session a request belongs to and drops the reply of one that has ended, so that no late
// answer puts the previous person back into `currentUser` or their marks into the shared cache.
std::uint64_t currentSession();
// Ends the current session (sign-out calls it) and runs every step registered below, in order.
void endSession();
// Registers what must be let go when a session ends because its requests will never answer:
// a service's in-flight marks, say. Call at static initialisation, as kit::registerReset.
bool registerSessionEnd(std::function<void()> step);

// The standard user defaults, where the app keeps its own state.
kit::UserDefaults& defaults();

// Archives `user` under "kTavlinUser" (class name "User", also for a Designer), or removes the key
// when given none. Failures are not reported: the store keeps the value in memory.
void saveCurrentUser(const std::shared_ptr<User>& user);
// The user archived under "kTavlinUser", or none when nothing readable as a "User" archive is
// stored there.
std::shared_ptr<User> loadCurrentUser();

}  // namespace tavlin
