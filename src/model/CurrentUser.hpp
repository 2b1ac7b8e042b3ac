#pragma once
// The signed-in user: one optional User held for the whole app, kept across launches as a keyed
// archive in the standard user defaults under "kTavlinUser". Sign-in flows set and save it, the
// app delegate restores it at launch, sign-out clears it; every request about "me" reads it.
// Main thread only.

#include <memory>

#include "src/model/User.hpp"

namespace tavlin {

// None while nobody is signed in.
extern std::shared_ptr<User> currentUser;
// The visitor chose to explore without an account; read only while `currentUser` is none.
extern bool isGuestSession;

}  // namespace tavlin
