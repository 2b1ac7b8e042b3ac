#include "src/accounts/AccountsScreens.hpp"

#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerAccountsScreens() {
  ShellScreens::shared().newLogin = [] { return std::make_shared<NewLoginVC>(); };
  ShellScreens::shared().releaseSignInCaches = [] { releaseSignInCaches(); };
  ScreenSeams::shared().makeUserProfileVC = [](std::shared_ptr<User> user) {
    return std::make_shared<UserProfileVC>(std::move(user));
  };
  ScreenSeams::shared().makeBlockedAccountsVC = [](const std::string& userID) {
    return std::make_shared<UserTableVC>(UserTableType::blockedList(userID));
  };
}

}  // namespace tavlin
