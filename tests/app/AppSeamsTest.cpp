// After the app's hooks are installed, every screen the shell and the shared helpers open on the
// way is there: no seam is left empty, so no button of the app silently opens nothing. The two
// search screens are the exception until they exist.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "src/app/AppHooks.hpp"
#include "src/app/ShellScreens.hpp"
#include "src/discovery/ItemCardSeams.hpp"
#include "src/ui/ScreenSeams.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::ItemCardSeams;
using tavlin::ScreenSeams;
using tavlin::ShellScreens;

class AppSeamsTest : public support::TestEnvironment {};

TEST_F(AppSeamsTest, InstallFillsEverySeamButTheSearchScreens) {
  tavlin::AppHooks::install();
  const auto& s = ScreenSeams::shared();
  const std::vector<std::pair<const char*, bool>> screenSeams = {
      {"makeClothItemDetailVC", bool(s.makeClothItemDetailVC)},
      {"makeDesignerVC", bool(s.makeDesignerVC)},
      {"makeUserProfileVC", bool(s.makeUserProfileVC)},
      {"makeBlockedAccountsVC", bool(s.makeBlockedAccountsVC)},
      {"makeContestVC", bool(s.makeContestVC)},
      {"makeRewardsVC", bool(s.makeRewardsVC)},
      {"makeShopTabVC", bool(s.makeShopTabVC)},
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
      {"addPostToHomeFeed", bool(s.addPostToHomeFeed)},
      {"makeEditPostVC", bool(s.makeEditPostVC)},
      {"showImageTagPrompt", bool(s.showImageTagPrompt)},
  };
  for (const auto& [name, set] : screenSeams)
    EXPECT_TRUE(set) << "ScreenSeams::" << name << " is empty after install";

  const auto& cards = ItemCardSeams::shared();
  EXPECT_TRUE(cards.currentEditFolioVC) << "ItemCardSeams::currentEditFolioVC";
  EXPECT_TRUE(cards.editorOfCurrentEditFolioNav) << "ItemCardSeams::editorOfCurrentEditFolioNav";
  EXPECT_TRUE(cards.showDesigner) << "ItemCardSeams::showDesigner";
  EXPECT_TRUE(cards.showFolioDetail) << "ItemCardSeams::showFolioDetail";

  const auto& shell = ShellScreens::shared();
  EXPECT_TRUE(shell.newLogin) << "ShellScreens::newLogin";
  EXPECT_TRUE(shell.menuContainer) << "ShellScreens::menuContainer";
  for (std::size_t tab = 0; tab < shell.tabs.size(); ++tab)
    EXPECT_TRUE(shell.tabs[tab]) << "ShellScreens::tabs[" << tab << "] gives a stand-in";
  EXPECT_TRUE(shell.userPostTable) << "ShellScreens::userPostTable";
  EXPECT_TRUE(shell.showClothItem) << "ShellScreens::showClothItem";
  EXPECT_TRUE(shell.releaseSignInCaches) << "ShellScreens::releaseSignInCaches";
  EXPECT_TRUE(shell.sideDrawer) << "ShellScreens::sideDrawer";
}

}  // namespace
