/*
 * Fills the shared register's factory slots with lambdas that build the account screens. Other
 * code can then create them through Screens. The blocked list, post likers and contest leaderboard
 * all use the same UserTableVC, chosen by a different UserTableType.
 */
#include "src/accounts/AccountsScreens.hpp"

#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/accounts/UserTableVC.hpp"

namespace tavlin {

void registerAccountsScreens(Screens& screens) {
  screens.newLogin = [] { return std::make_shared<NewLoginVC>(); };
  screens.releaseSignInCaches = [] { releaseSignInCaches(); };
  screens.makeUserProfileVC = [](std::shared_ptr<User> user) {
    return std::make_shared<UserProfileVC>(std::move(user));
  };
  screens.makeBlockedAccountsVC = [](const std::string& userID) {
    return std::make_shared<UserTableVC>(UserTableType::blockedList(userID));
  };
  // People: the user row and the lists of people.
  screens.makeUserTableCell = [] { return std::make_shared<UserTableCell>(); };
  screens.configUserTableCell = [](kit::TableViewCell& cell, const std::shared_ptr<User>& user,
                                   bool hideFollowLabel) {
    // A cell of any other type is left unconfigured.
    if (auto* row = dynamic_cast<UserTableCell*>(&cell))
      row->config(user, hideFollowLabel);
  };
  screens.makePostLikersVC = [](const std::string& postID) {
    return std::make_shared<UserTableVC>(UserTableType::postLikers(postID));
  };
  screens.makeContestLeaderboardVC = [](const std::string& contestID) {
    return std::make_shared<UserTableVC>(UserTableType::contestLeaderboard(contestID));
  };
}

}  // namespace tavlin
