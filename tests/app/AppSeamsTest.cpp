// After the app's hooks are installed, every entry of the register of screens is filled: every
// folder has registered the screens it owns and the shell its own, so no button of the app
// silently opens nothing and no root of the shell is a stand-in.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/app/AppHooks.hpp"
#include "src/shell/Screens.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::Screens;

class AppSeamsTest : public support::TestEnvironment {};

TEST_F(AppSeamsTest, InstallFillsEveryEntryOfTheRegister) {
  tavlin::AppHooks::install();
  const auto& s = Screens::shared();
  const std::vector<std::pair<const char*, bool>> entries = {
      {"introPage", bool(s.introPage)},
      {"mainTabBar", bool(s.mainTabBar)},
      {"newLogin", bool(s.newLogin)},
      {"menuContainer", bool(s.menuContainer)},
      {"userPostTable", bool(s.userPostTable)},
      {"sideDrawer", bool(s.sideDrawer)},
      {"showClothItem", bool(s.showClothItem)},
      {"releaseSignInCaches", bool(s.releaseSignInCaches)},
      {"makeClothItemDetailVC", bool(s.makeClothItemDetailVC)},
      {"makeDesignerVC", bool(s.makeDesignerVC)},
      {"makeUserProfileVC", bool(s.makeUserProfileVC)},
      {"makeBlockedAccountsVC", bool(s.makeBlockedAccountsVC)},
      {"makeContestVC", bool(s.makeContestVC)},
      {"makeRewardsVC", bool(s.makeRewardsVC)},
      {"makeShopTabVC", bool(s.makeShopTabVC)},
      {"makeCompleteSearchVC", bool(s.makeCompleteSearchVC)},
      {"makeGlobalSearchVC", bool(s.makeGlobalSearchVC)},
      {"makeUserTableCell", bool(s.makeUserTableCell)},
      {"configUserTableCell", bool(s.configUserTableCell)},
      {"makeEditPostVCForFolio", bool(s.makeEditPostVCForFolio)},
      {"currentContest", bool(s.currentContest)},
      {"makeUserPostTableVC", bool(s.makeUserPostTableVC)},
      {"makePastWinnersVC", bool(s.makePastWinnersVC)},
      {"makeContestLeaderboardVC", bool(s.makeContestLeaderboardVC)},
      {"makeContestFeedVC", bool(s.makeContestFeedVC)},
      {"makeCommentVC", bool(s.makeCommentVC)},
      {"makeHashtagPostVC", bool(s.makeHashtagPostVC)},
      {"makePostLikersVC", bool(s.makePostLikersVC)},
      {"makeVideoPlayerVC", bool(s.makeVideoPlayerVC)},
      {"makeMyFoliosVCForPost", bool(s.makeMyFoliosVCForPost)},
      {"makeFolioPostEditor", bool(s.makeFolioPostEditor)},
      {"makeFolioItemsView", bool(s.makeFolioItemsView)},
      {"addPostToHomeFeed", bool(s.addPostToHomeFeed)},
      {"makeEditPostVC", bool(s.makeEditPostVC)},
      {"showImageTagPrompt", bool(s.showImageTagPrompt)},
      {"makeFavoritesVC", bool(s.makeFavoritesVC)},
      {"makeMyFoliosVC", bool(s.makeMyFoliosVC)},
      {"makeSpotlightVC", bool(s.makeSpotlightVC)},
      {"makeHomeGlobalSearchVC", bool(s.makeHomeGlobalSearchVC)},
      {"makeQuickOptionsVC", bool(s.makeQuickOptionsVC)},
      {"makeCollectionsVC", bool(s.makeCollectionsVC)},
      {"makeDesignerListVC", bool(s.makeDesignerListVC)},
      {"makeCountryDesignerListVC", bool(s.makeCountryDesignerListVC)},
      {"currentEditFolioNav", bool(s.currentEditFolioNav)},
      {"currentEditFolioVC", bool(s.currentEditFolioVC)},
      {"editorOfCurrentEditFolioNav", bool(s.editorOfCurrentEditFolioNav)},
      {"showDesigner", bool(s.showDesigner)},
      {"showFolioDetail", bool(s.showFolioDetail)},
  };
  for (const auto& [name, set] : entries)
    EXPECT_TRUE(set) << "Screens::" << name << " is empty after install";
  for (std::size_t tab = 0; tab < s.tabs.size(); ++tab)
    EXPECT_TRUE(s.tabs[tab]) << "Screens::tabs[" << tab << "] gives a stand-in";
}

}  // namespace
