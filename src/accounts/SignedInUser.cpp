/*
 * finishSignIn chains three steps: it builds the user from the reply, signs in as that user and
 * then opens the main screen. It stops with false at the first step when no user can be built.
 */
#include "src/accounts/SignedInUser.hpp"

#include "src/model/CurrentUser.hpp"
#include "src/shell/AppUtil.hpp"

namespace tavlin {

std::shared_ptr<User> userFromSignInReply(const std::optional<nlohmann::json>& record) {
  // A missing reply becomes an empty object. That object has no "id", so it yields null just like
  // a reply that is not an object.
  const auto object = record.value_or(nlohmann::json::object());
  if (!object.is_object())
    return nullptr;
  const auto id = object.find("id");
  if (id == object.end() || !id->is_string())
    return nullptr;
  auto textOf = [&object](const char* key) {
    const auto found = object.find(key);
    // A key that is absent or holds something other than text gives an empty string. For example,
    // {"id":"7","username":3} makes a user whose name is empty.
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  auto user = User::make(id->get<std::string>(), textOf("username"));
  user->email = textOf("email");
  return user;
}

void signInAs(const std::shared_ptr<User>& user) {
  // The in-memory current user is set first and only then stored.
  currentUser = user;
  saveCurrentUser(user);
}

bool finishSignIn(const std::optional<nlohmann::json>& record) {
  auto user = userFromSignInReply(record);
  if (!user)
    return false;
  signInAs(user);
  AppUtil::showMainPageVC();
  return true;
}

}  // namespace tavlin
