#include "src/accounts/AccountsScreens.hpp"

#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/app/ShellScreens.hpp"

namespace tavlin {

void registerAccountsScreens() {
  ShellScreens::shared().newLogin = [] { return std::make_shared<NewLoginVC>(); };
  ShellScreens::shared().releaseSignInCaches = [] { releaseSignInCaches(); };
}

}  // namespace tavlin
