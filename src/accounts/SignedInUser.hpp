#pragma once
// What every way of signing in or up does with the service's answer: the reply must carry the new
// account's "id" as text; the user made from it becomes the signed-in user and is stored. Used by
// the landing screen, the sign-in form, the sign-up form and the social buttons.

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "src/model/User.hpp"

namespace tavlin {

// The user an accepted sign-in or sign-up reply describes: "id" (required, text), "username"
// (text, else empty) and "email" (text, else empty). None when the reply has no text "id" or is
// not an object; nothing is changed then.
std::shared_ptr<User> userFromSignInReply(const std::optional<nlohmann::json>& record);

// Makes `user` the signed-in user and stores it so it survives a restart.
void signInAs(const std::shared_ptr<User>& user);

// The common end of a successful sign-in: reads the reply, and when it names an account makes it
// the signed-in user, stores it and opens the main screen. Answers false when the reply has no
// text "id"; the caller then tells the person and logs "user id is nil..." under its own label.
bool finishSignIn(const std::optional<nlohmann::json>& record);

}  // namespace tavlin
