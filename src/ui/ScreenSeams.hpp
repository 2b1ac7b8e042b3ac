#pragma once
// The screens of later feature folders that the shared helpers and the shell's screens open:
// the item detail, the designer page, a profile and the blocked-accounts list. Each of those
// screens registers its maker here when it is built (from AppHooks::install), so that nothing in
// src/ui or src/app includes a feature folder's screen. A seam left empty opens nothing.
//
// Which registry: the shell's roots, tabs, menu and drawer are ShellScreens (src/app), which
// always gives a screen; this one holds the screens opened on the way, from anywhere.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class ClothItem;
class Contest;
class Designer;
class FolioItem;
class Post;
class PostImageTag;
class User;
struct LiveStream;

struct ScreenSeams {
  // ClothItemDetailVC(clothItem:).
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<ClothItem>)>
      makeClothItemDetailVC;
  // DesignerVC(designer:).
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<Designer>)> makeDesignerVC;
  // The profile screen ("UserProfileVC") showing `user` unless it already names one; none when
  // the screen made is not a profile screen.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<User>)> makeUserProfileVC;
  // UserTableVC for the blocked list of the user with this identifier (title "Blocked Accounts").
  std::function<std::shared_ptr<kit::ViewController>(const std::string& userID)>
      makeBlockedAccountsVC;
  // ContestVC() and RewardsVC(), opened from the side menu.
  std::function<std::shared_ptr<kit::ViewController>()> makeContestVC;
  std::function<std::shared_ptr<kit::ViewController>()> makeRewardsVC;
  // ShopTabVC() (the filter of the item collection screen opens a second copy), and the two
  // search screens the shop opens: CompleteSearchVC() and GlobalSearchVC(hideTabbarView:).
  std::function<std::shared_ptr<kit::ViewController>()> makeShopTabVC;
  std::function<std::shared_ptr<kit::ViewController>()> makeCompleteSearchVC;
  std::function<std::shared_ptr<kit::ViewController>(bool hideTabbarView)> makeGlobalSearchVC;

  // The user row (UserTableCell) for lists of people that other folders show (the mention
  // suggestions of a comment thread): makes a row, and shows a user in one, its right-hand label
  // hidden or not. Until it is filled such lists show plain rows with the user name.
  std::function<std::shared_ptr<kit::TableViewCell>()> makeUserTableCell;
  std::function<void(kit::TableViewCell& cell, const std::shared_ptr<User>& user,
                     bool hideFollowLabel)>
      configUserTableCell;
  // EditPostVC(folioItem:), the post composer for a lookbook post.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<FolioItem>)>
      makeEditPostVCForFolio;
  // `currentContest`: this week's contest once the weekly contest screen has loaded it in this
  // run of the app; none before (and while this seam is empty).
  std::function<std::shared_ptr<Contest>()> currentContest;
  // UserPostTableVC(userID:userType:) for a user's posts (user type tavlinUser), opened from a
  // profile's post count.
  std::function<std::shared_ptr<kit::ViewController>(const std::string& userID)>
      makeUserPostTableVC;
  // PastWinnersVC(), opened from the leaderboard's history button.
  std::function<std::shared_ptr<kit::ViewController>()> makePastWinnersVC;
  // UserTableVC(type: .contestLeaderboard) for the contest with this identifier.
  std::function<std::shared_ptr<kit::ViewController>(const std::string& contestID)>
      makeContestLeaderboardVC;
  // The post feed screen ("MyVrellVC") in its contestNoSubmission style, opened from the contest.
  std::function<std::shared_ptr<kit::ViewController>()> makeContestFeedVC;

  // The post screens the post lists open: a post's comment thread (ready to type when
  // `raisingKeyboard`), a hashtag's posts, a post's likers, and the recording player of a
  // finished live stream (its video address and the stream).
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<Post>, bool raisingKeyboard)>
      makeCommentVC;
  std::function<std::shared_ptr<kit::ViewController>(const std::string& hashtag)>
      makeHashtagPostVC;
  std::function<std::shared_ptr<kit::ViewController>(const std::string& postID)>
      makePostLikersVC;
  std::function<std::shared_ptr<kit::ViewController>(const std::string& videoUrlString,
                                                     const LiveStream& stream)>
      makeVideoPlayerVC;

  // The signed-in person's lookbook list in its post style (a tap on a lookbook opens the post
  // editor for it through makeFolioPostEditor), and that editor.
  std::function<std::shared_ptr<kit::ViewController>()> makeMyFoliosVCForPost;
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<FolioItem>)>
      makeFolioPostEditor;

  // Puts a post the editor published into the home screen's posts (FeedVC.add(feedPost:)), when
  // the home screen exists.
  std::function<void(std::shared_ptr<Post>)> addPostToHomeFeed;
  // EditPostVC(post:isInEditMode:), wrapped by the caller.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<Post>, bool isInEditMode)>
      makeEditPostVC;

  // The prompt of a photo's shop tag (EditTagAlertView): editable (change or delete) or its
  // details only. `deleted` runs after a delete, `saved` after a save; none when not editable.
  std::function<void(std::shared_ptr<PostImageTag> tag, bool editable,
                     std::function<void()> deleted, std::function<void()> saved)>
      showImageTagPrompt;

  // Screens that only the app's own entries open: the signed-in person's favourites
  // (FavoritesVC) and the stand-alone article list (SpotlightVC) from the side menu, the home
  // search (HomeGlobalSearchVC) from a long press on the home's search button, and the
  // add-to-lookbooks sheet (QuickOptionsVC) for `clothItem`, set before the sheet loads, from a
  // long press on an item screen's heart.
  std::function<std::shared_ptr<kit::ViewController>()> makeFavoritesVC;
  std::function<std::shared_ptr<kit::ViewController>()> makeSpotlightVC;
  std::function<std::shared_ptr<kit::ViewController>()> makeHomeGlobalSearchVC;
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<ClothItem> clothItem)>
      makeQuickOptionsVC;

  static ScreenSeams& shared();
};

}  // namespace tavlin
