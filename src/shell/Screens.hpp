#pragma once
// The register of screens: every screen that a folder opens but does not own, as a maker that the
// folder owning the screen fills. Each feature folder fills its own entries in one function
// (registerPostsScreens, registerDiscoveryScreens, ...), and the app calls them all at launch
// (AppHooks::install), with the entries of its own shell (the menu, the drawer, the item
// opener). So no folder includes the screen of a folder above it, and tests replace an entry to
// see what a button opens.
//
// Two kinds of entries. The roots of the shell (the signed-out root, the main tab bar, the landing
// sign-in screen, the menu, the tabs, the post of a push, the drawer) always give a screen: an
// empty one gives a plain named stand-in, so the shell runs end to end in tests that register no
// folder. Every other entry left empty opens nothing.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/DesignerListType.hpp"
#include "src/shell/CollectionsSetup.hpp"
#include "src/shell/FolioEditor.hpp"
#include "src/shell/FolioPreviewView.hpp"

namespace tavlin {

class ClothItem;
class Contest;
class CountryDesignerItem;
class Designer;
class FolioItem;
class Post;
class PostImageTag;
class User;
struct LiveStream;

struct Screens {
  using Factory = std::function<std::shared_ptr<kit::ViewController>()>;

  // --- The shell's roots: a stand-in when empty ---

  // The signed-out root (IntroPageVC); AppUtil::showIntroPage shows its page through
  // IntroPages when it has them.
  Factory introPage;
  // The main tab bar (MainTabBC) at the centre of the main root; its tabs come from `tabs`.
  std::function<std::shared_ptr<kit::TabBarController>()> mainTabBar;

  // The landing sign-in screen at the centre of the signed-out drawer.
  Factory newLogin;
  // The side menu's container, the left side of both drawers.
  Factory menuContainer;
  // The main tab bar's five screens, by tab index.
  std::array<Factory, 5> tabs;
  // The list screen that shows one post.
  std::function<std::shared_ptr<kit::ViewController>(const std::string& postID)> userPostTable;
  // A side drawer with `centre` in the middle and `left` as its menu, panning off. Until a drawer
  // is installed the centre stands alone and the menu is not shown.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<kit::ViewController> centre,
                                                     std::shared_ptr<kit::ViewController> left)>
      sideDrawer;

  // --- Openers and hooks of the shell ---

  // Opens an item from a screen (the app's item opener).
  std::function<void(const std::shared_ptr<ClothItem>& item,
                     const std::shared_ptr<kit::ViewController>& from)>
      showClothItem;
  // Lets go of the sign-up and password-reset screens the sign-in screen keeps, so that the next
  // sign-in shows fresh ones.
  std::function<void()> releaseSignInCaches;

  // --- Screens opened on the way, from anywhere: none when empty ---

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
  Factory makeContestVC;
  Factory makeRewardsVC;
  // ShopTabVC() (the filter of the item collection screen opens a second copy), and the two
  // search screens the shop opens: CompleteSearchVC() and GlobalSearchVC(hideTabbarView:).
  Factory makeShopTabVC;
  Factory makeCompleteSearchVC;
  std::function<std::shared_ptr<kit::ViewController>(bool hideTabbarView)> makeGlobalSearchVC;

  // The user row (UserTableCell) for lists of people that other folders show (the mention
  // suggestions of a comment thread): makes a row, and shows a user in one, its right-hand label
  // hidden or not. Until it is filled such lists show plain rows with the user name.
  std::function<std::shared_ptr<kit::TableViewCell>()> makeUserTableCell;
  std::function<
      void(kit::TableViewCell& cell, const std::shared_ptr<User>& user, bool hideFollowLabel)>
      configUserTableCell;
  // NewPostVC(), the new-post entry, opened by the home's add-post button.
  Factory makeNewPostVC;
  // EditPostVC(folioItem:), the post composer for a lookbook post.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<FolioItem>)>
      makeEditPostVCForFolio;
  // `currentContest`: this week's contest once the weekly contest screen has loaded it in this
  // run of the app; none before (and while this entry is empty).
  std::function<std::shared_ptr<Contest>()> currentContest;
  // UserPostTableVC(userID:userType:) for a user's posts (user type tavlinUser), opened from a
  // profile's post count.
  std::function<std::shared_ptr<kit::ViewController>(const std::string& userID)>
      makeUserPostTableVC;
  // PastWinnersVC(), opened from the leaderboard's history button.
  Factory makePastWinnersVC;
  // UserTableVC(type: .contestLeaderboard) for the contest with this identifier.
  std::function<std::shared_ptr<kit::ViewController>(const std::string& contestID)>
      makeContestLeaderboardVC;
  // The post feed screen ("MyVrellVC") in its contestNoSubmission style, opened from the contest.
  Factory makeContestFeedVC;

  // The post screens the post lists open: a post's comment thread (ready to type when
  // `raisingKeyboard`), a hashtag's posts, a post's likers, and the recording player of a
  // finished live stream (its video address and the stream).
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<Post>, bool raisingKeyboard)>
      makeCommentVC;
  std::function<std::shared_ptr<kit::ViewController>(const std::string& hashtag)> makeHashtagPostVC;
  std::function<std::shared_ptr<kit::ViewController>(const std::string& postID)> makePostLikersVC;
  std::function<std::shared_ptr<kit::ViewController>(const std::string& videoUrlString,
                                                     const LiveStream& stream)>
      makeVideoPlayerVC;

  // The signed-in person's lookbook list in its post style (a tap on a lookbook opens the post
  // editor for it through makeFolioPostEditor), and that editor.
  Factory makeMyFoliosVCForPost;
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<FolioItem>)>
      makeFolioPostEditor;
  // FolioItemsView.fromNib(folioItem:showOrdinal:frame:): the preview of a lookbook that the
  // post composer embeds for a lookbook post; none while empty.
  std::function<std::shared_ptr<FolioPreviewView>(std::shared_ptr<FolioItem> folioItem,
                                                  bool showOrdinal,
                                                  const kit::Rect& frame)>
      makeFolioItemsView;

  // Puts a post the editor published into the home screen's posts (FeedVC.add(feedPost:)), when
  // the home screen exists.
  std::function<void(std::shared_ptr<Post>)> addPostToHomeFeed;
  // EditPostVC(post:isInEditMode:), wrapped by the caller.
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<Post>, bool isInEditMode)>
      makeEditPostVC;

  // The prompt of a photo's shop tag (EditTagAlertView): editable (change or delete) or its
  // details only. `deleted` runs after a delete, `saved` after a save; none when not editable.
  std::function<void(std::shared_ptr<PostImageTag> tag,
                     bool editable,
                     std::function<void()> deleted,
                     std::function<void()> saved)>
      showImageTagPrompt;

  // Screens that only the app's own entries open: the signed-in person's favourites
  // (FavoritesVC), their lookbooks (MyFoliosVC in its main-navigation style, a tapped lookbook
  // opening for editing) and the stand-alone article list (SpotlightVC) from the side menu, the
  // home search (HomeGlobalSearchVC) from a long press on the home's search button, and the
  // add-to-lookbooks sheet (QuickOptionsVC) for `clothItem`, set before the sheet loads, from a
  // long press on an item screen's heart.
  Factory makeFavoritesVC;
  Factory makeMyFoliosVC;
  Factory makeSpotlightVC;
  Factory makeHomeGlobalSearchVC;
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<ClothItem> clothItem)>
      makeQuickOptionsVC;

  // --- Screens that folders above the owner's open: none when empty ---

  // CollectionsVC() as `setup` sets it up: the items of a category, a tag or a collection.
  std::function<std::shared_ptr<kit::ViewController>(CollectionsVCSetup setup)> makeCollectionsVC;
  // DesignerListVC(listType:) and DesignerListVC(countryDesigner:), opened from the home screen.
  std::function<std::shared_ptr<kit::ViewController>(DesignerListType listType)> makeDesignerListVC;
  std::function<std::shared_ptr<kit::ViewController>(std::shared_ptr<CountryDesignerItem>)>
      makeCountryDesignerListVC;

  // --- What the item cards reach: the lookbook being edited, designers and lookbooks ---

  // `currentEditFolioVC`: the editor while lookbook edit mode is on.
  std::function<std::shared_ptr<FolioEditor>()> currentEditFolioVC;
  // The editor that is the first screen of `currentEditFolioNav`, when there is one.
  std::function<std::shared_ptr<FolioEditor>()> editorOfCurrentEditFolioNav;
  // `currentEditFolioNav`: the lookbook editor's navigation while it is open.
  std::function<std::shared_ptr<kit::ViewController>()> currentEditFolioNav;
  // UIUtil.showDesigner(_:from:).
  std::function<void(const std::shared_ptr<Designer>& designer,
                     const std::shared_ptr<kit::ViewController>& from)>
      showDesigner;
  // FolioDetailVC(folioItem:type: .normal) shown from `from` by the push-or-present rule.
  std::function<void(const std::shared_ptr<FolioItem>& folio,
                     const std::shared_ptr<kit::ViewController>& from)>
      showFolioDetail;

  static Screens& shared();

  // What the roots' makers give, or the stand-ins when one is empty.
  std::shared_ptr<kit::ViewController> makeIntroPage() const;
  std::shared_ptr<kit::TabBarController> makeMainTabBar() const;
  std::shared_ptr<kit::ViewController> makeNewLogin() const;
  std::shared_ptr<kit::ViewController> makeMenuContainer() const;
  std::shared_ptr<kit::ViewController> makeTab(int index) const;
  std::shared_ptr<kit::ViewController> makeUserPostTable(const std::string& postID) const;
  std::shared_ptr<kit::ViewController> makeSideDrawer(
      std::shared_ptr<kit::ViewController> centre,
      std::shared_ptr<kit::ViewController> left) const;

  // What the entries give, or none while they are empty.
  std::shared_ptr<kit::ViewController> collectionsVC(CollectionsVCSetup setup) const {
    return makeCollectionsVC ? makeCollectionsVC(std::move(setup)) : nullptr;
  }
  std::shared_ptr<kit::ViewController> designerListVC(DesignerListType listType) const {
    return makeDesignerListVC ? makeDesignerListVC(listType) : nullptr;
  }
  std::shared_ptr<kit::ViewController> countryDesignerListVC(
      std::shared_ptr<CountryDesignerItem> countryDesigner) const {
    return makeCountryDesignerListVC ? makeCountryDesignerListVC(std::move(countryDesigner))
                                     : nullptr;
  }
  std::shared_ptr<kit::ViewController> editFolioNav() const {
    return currentEditFolioNav ? currentEditFolioNav() : nullptr;
  }
  std::shared_ptr<FolioEditor> editFolioVC() const {
    return currentEditFolioVC ? currentEditFolioVC() : nullptr;
  }
  std::shared_ptr<FolioEditor> editFolioNavEditor() const {
    return editorOfCurrentEditFolioNav ? editorOfCurrentEditFolioNav() : nullptr;
  }

  // A stand-in screen: a white view titled `title`, its view identified as "<name>.standIn".
  static std::shared_ptr<kit::ViewController> standIn(const std::string& name,
                                                      const std::string& title);
};

// Every entry of the register but the tabs, by name, for the check that the app fills them all.
// The build refuses an entry declared above and missing here.
template <class Entry>
struct ScreensEntry {
  const char* name;
  Entry Screens::*member;
};

inline constexpr auto kScreensEntries = std::tuple{
    ScreensEntry{"introPage", &Screens::introPage},
    ScreensEntry{"mainTabBar", &Screens::mainTabBar},
    ScreensEntry{"newLogin", &Screens::newLogin},
    ScreensEntry{"menuContainer", &Screens::menuContainer},
    ScreensEntry{"userPostTable", &Screens::userPostTable},
    ScreensEntry{"sideDrawer", &Screens::sideDrawer},
    ScreensEntry{"showClothItem", &Screens::showClothItem},
    ScreensEntry{"releaseSignInCaches", &Screens::releaseSignInCaches},
    ScreensEntry{"makeClothItemDetailVC", &Screens::makeClothItemDetailVC},
    ScreensEntry{"makeDesignerVC", &Screens::makeDesignerVC},
    ScreensEntry{"makeUserProfileVC", &Screens::makeUserProfileVC},
    ScreensEntry{"makeBlockedAccountsVC", &Screens::makeBlockedAccountsVC},
    ScreensEntry{"makeContestVC", &Screens::makeContestVC},
    ScreensEntry{"makeRewardsVC", &Screens::makeRewardsVC},
    ScreensEntry{"makeShopTabVC", &Screens::makeShopTabVC},
    ScreensEntry{"makeCompleteSearchVC", &Screens::makeCompleteSearchVC},
    ScreensEntry{"makeGlobalSearchVC", &Screens::makeGlobalSearchVC},
    ScreensEntry{"makeUserTableCell", &Screens::makeUserTableCell},
    ScreensEntry{"configUserTableCell", &Screens::configUserTableCell},
    ScreensEntry{"makeNewPostVC", &Screens::makeNewPostVC},
    ScreensEntry{"makeEditPostVCForFolio", &Screens::makeEditPostVCForFolio},
    ScreensEntry{"currentContest", &Screens::currentContest},
    ScreensEntry{"makeUserPostTableVC", &Screens::makeUserPostTableVC},
    ScreensEntry{"makePastWinnersVC", &Screens::makePastWinnersVC},
    ScreensEntry{"makeContestLeaderboardVC", &Screens::makeContestLeaderboardVC},
    ScreensEntry{"makeContestFeedVC", &Screens::makeContestFeedVC},
    ScreensEntry{"makeCommentVC", &Screens::makeCommentVC},
    ScreensEntry{"makeHashtagPostVC", &Screens::makeHashtagPostVC},
    ScreensEntry{"makePostLikersVC", &Screens::makePostLikersVC},
    ScreensEntry{"makeVideoPlayerVC", &Screens::makeVideoPlayerVC},
    ScreensEntry{"makeMyFoliosVCForPost", &Screens::makeMyFoliosVCForPost},
    ScreensEntry{"makeFolioPostEditor", &Screens::makeFolioPostEditor},
    ScreensEntry{"makeFolioItemsView", &Screens::makeFolioItemsView},
    ScreensEntry{"addPostToHomeFeed", &Screens::addPostToHomeFeed},
    ScreensEntry{"makeEditPostVC", &Screens::makeEditPostVC},
    ScreensEntry{"showImageTagPrompt", &Screens::showImageTagPrompt},
    ScreensEntry{"makeFavoritesVC", &Screens::makeFavoritesVC},
    ScreensEntry{"makeMyFoliosVC", &Screens::makeMyFoliosVC},
    ScreensEntry{"makeSpotlightVC", &Screens::makeSpotlightVC},
    ScreensEntry{"makeHomeGlobalSearchVC", &Screens::makeHomeGlobalSearchVC},
    ScreensEntry{"makeQuickOptionsVC", &Screens::makeQuickOptionsVC},
    ScreensEntry{"makeCollectionsVC", &Screens::makeCollectionsVC},
    ScreensEntry{"makeDesignerListVC", &Screens::makeDesignerListVC},
    ScreensEntry{"makeCountryDesignerListVC", &Screens::makeCountryDesignerListVC},
    ScreensEntry{"currentEditFolioVC", &Screens::currentEditFolioVC},
    ScreensEntry{"editorOfCurrentEditFolioNav", &Screens::editorOfCurrentEditFolioNav},
    ScreensEntry{"currentEditFolioNav", &Screens::currentEditFolioNav},
    ScreensEntry{"showDesigner", &Screens::showDesigner},
    ScreensEntry{"showFolioDetail", &Screens::showFolioDetail},
};

static_assert(sizeof(Screens) ==
                  (std::tuple_size_v<std::remove_const_t<decltype(kScreensEntries)>> +
                   std::tuple_size_v<decltype(Screens::tabs)>)*sizeof(std::function<void()>),
              "an entry of Screens is missing from kScreensEntries");

// Calls `visit(name, filled)` for every entry of kScreensEntries in `screens`.
template <class Visit>
void forEachScreensEntry(const Screens& screens, Visit&& visit) {
  std::apply([&](const auto&... entry) { (visit(entry.name, bool(screens.*entry.member)), ...); },
             kScreensEntries);
}

}  // namespace tavlin
