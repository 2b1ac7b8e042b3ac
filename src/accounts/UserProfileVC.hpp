#pragma once
// The profile screen of one user: a header (picture, names, counts, verified badge, follow
// button), three tabs over a horizontal pager (info rows, the items the user dazzoed, and the
// user's lookbooks) and, on the signed-in user's own profile, the edit sheet. The
// header collapses into a slim bar when the person drags up fast in a list or switches a list to
// cards, and expands again when they pull down. Opened without a user from the side menu (the
// signed-in user's own profile, kept in `mainTabInstance` until sign-out) and with a user by
// UIUtil::showUser.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/accounts/ProfileEditVC.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/User.hpp"
#include "src/ui/EmptyStateLine.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/RoundedButton.hpp"

namespace tavlin {

class UserProfileVC : public kit::ViewController,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate,
                      public DazzoableViewDelegate,
                      public ProfileEditVCDelegate,
                      private kelbrin::DisposeLog<UserProfileVC> {
 public:
  enum class EditUserProfileImageType : int { profile = 0, cover = 1 };
  using ViewStyle = DazzoableView::ViewStyle;

  static constexpr char kMenuButtonIdentifier[] = "UserProfileVC.menu";
  static constexpr char kEditButtonIdentifier[] = "UserProfileVC.edit";
  static constexpr char kFollowButtonIdentifier[] = "UserProfileVC.follow";
  static constexpr char kNameIdentifier[] = "UserProfileVC.name";
  // The head-and-shoulders disc the header shows for a person without a picture.
  static constexpr char kNoPictureIdentifier[] = "UserProfileVC.noPicture";
  static constexpr char kUsernameIdentifier[] = "UserProfileVC.username";
  static constexpr char kPostCountIdentifier[] = "UserProfileVC.postCount";
  static constexpr char kFollowerCountIdentifier[] = "UserProfileVC.followerCount";
  static constexpr char kPagerIdentifier[] = "UserProfileVC.pager";
  static constexpr char kTabBarIdentifier[] = "UserProfileVC.tabBar";
  static constexpr char kTabBarIndicatorIdentifier[] = "UserProfileVC.tabBarIndicator";
  static constexpr char kDazzoedEmptyIdentifier[] = "UserProfileVC.dazzoed.empty";
  static constexpr char kLookbooksEmptyIdentifier[] = "UserProfileVC.lookbooks.empty";
  static constexpr char kNoDazzoedText[] = "No dazzoed items yet";
  static constexpr char kNoLookbooksText[] = "No lookbooks yet";
  static constexpr char kLookbooksFailureText[] =
      "Unable to get lookbooks at the moment, please make sure you have internet connection and "
      "try later";
  static constexpr char kInfoEmptyIdentifier[] = "UserProfileVC.info.empty";
  static constexpr char kNoInfoText[] = "No website, place or bio yet";
  static constexpr char kNotSignedInTitle[] = "You are not signed in";
  static constexpr char kNotSignedInMessage[] = "Please sign into your account to do more.";
  static constexpr double tabBarExpandTop = 54;
  static constexpr double kTabBarHeight = 44;

  // The signed-in user's own profile of the side menu; let go at sign-out.
  static std::shared_ptr<UserProfileVC> mainTabInstance;

  static constexpr char kInfoTableIdentifier[] = "UserProfileVC.info";
  // The info rows' icons: website, location, about.
  static constexpr char kWebsiteIconName[] = "link";
  static constexpr char kLocationIconName[] = "location";
  static constexpr char kAboutIconName[] = "text";

  // The picker's settings for a new profile picture: the library first, one photo, no filters,
  // square.
  static kit::MediaPickerConfiguration pictureConfiguration();
  // Pictures wider than this are scaled down before the upload.
  static constexpr double kMaxPictureWidth = 600;
  // Whether a new profile picture is on its way to the service; no other starts meanwhile.
  static bool isUploadingPicture();

  UserProfileVC() = default;
  // A profile of `user`; none is the signed-in user's own.
  explicit UserProfileVC(std::shared_ptr<User> user) : _user(std::move(user)) {}

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }

  // Actions.
  void tabBarButtonTapped(kit::Button& sender);
  void viewStyleButtonTapped(kit::Button& sender);
  void menuButtonTapped(kit::Button& sender);
  void editButtonTapped(kit::Button& sender);
  void followButtonTapped(kit::Button& sender);
  void profileImageButtonTapped(kit::Button& sender);
  // Shows `photo` (scaled to at most 600 wide) as the profile picture and uploads it; a picture
  // the service did not take is replaced by the one shown before.
  void didPickProfileImage(const std::shared_ptr<kit::Image>& photo);
  // Website, location and about of the shown user, one row each, refreshed with the header.
  void fillInfoItems();
  std::shared_ptr<kit::Image> shownPicture() const { return coverImageView_->image(); }
  void postsLabelTapped(kit::TapGestureRecognizer& recognizer);
  void followersLabelTapped(kit::TapGestureRecognizer& recognizer);

  // The header, the follow button and the collapse. The counts are asked for again each time the
  // screen appears and after a follow of the shown person.
  void refreshHeader();
  void updateFollowButton();
  void collapseHeader(bool collapse);
  bool isHeaderCollapsed() const;
  // Selects the tab page the pager rests on.
  void setTabBarIndex(int index);
  int tabBarIndex() const { return tabBarIndex_; }

  // Info table.
  int numberOfRowsInSection(kit::TableView&, int) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&, const kit::IndexPath&) override;
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;
  // The pager and the info table.
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                 kit::Point velocity,
                                 kit::Point& targetContentOffset) override;
  // Item views.
  void noMoreItemViewDidTapExploreNow(NoMoreItemView&) override;
  void dazzoableViewWillEndDragging(DazzoableView& view,
                                    kit::Point velocity,
                                    kit::Point& targetContentOffset) override;
  void profileEditVCDidSaveUserInfo(ProfileEditVC& editor) override;

  std::shared_ptr<User> _user;
  bool liveInMainTab = true;
  EditUserProfileImageType editImageType = EditUserProfileImageType::cover;
  std::vector<std::shared_ptr<ClothItem>> dazzoedItems;
  std::vector<std::shared_ptr<FolioItem>> folioItems;
  std::vector<std::pair<std::shared_ptr<kit::Image>, std::optional<std::string>>> infoItems;
  int tappedTabBarIndex = 0;

  std::shared_ptr<DazzoableView> dazzoedDazzoableView() const { return dazzoedDazzoableView_; }
  std::shared_ptr<DazzoableView> folioDazzoableView() const { return folioDazzoableView_; }
  std::shared_ptr<kit::ScrollView> pageScrollView() const { return pageScrollView_; }
  std::shared_ptr<kit::Button> editButton() const { return editButton_; }
  std::shared_ptr<RoundedButton> followButton() const { return followButton_; }
  std::shared_ptr<kit::Button> menuButton() const { return menuButton_; }
  std::shared_ptr<kit::Button> tabBarButton(int tag) const;
  std::shared_ptr<kit::Button> selectedTabBarButton() const { return selectedTabBarButton_; }
  std::shared_ptr<kit::Button> dazzoedViewStyleButton() const { return dazzoedViewStyleButton_; }
  std::shared_ptr<kit::Button> folioViewStyleButton() const { return folioViewStyleButton_; }
  std::shared_ptr<kit::View> tabBarView() const { return tabBarView_; }
  std::shared_ptr<kit::View> tabBarIndicator() const { return tabBarIndicator_; }
  std::shared_ptr<kit::Label> designerNameLabel() const { return designerNameLabel_; }
  std::shared_ptr<kit::Label> hiddenDesignerNameLabel() const { return hiddenDesignerNameLabel_; }
  std::shared_ptr<kit::Label> usernameLabel() const { return usernameLabel_; }
  std::shared_ptr<kit::Label> postNumberLabel() const { return postNumberLabel_; }
  std::shared_ptr<kit::Label> followerNumberLabel() const { return followerNumberLabel_; }
  std::shared_ptr<kit::Button> verifiedBadgeButton() const { return verifiedBadgeButton_; }

 private:
  // The steps of loadView, in its order.
  void setUpPages();
  void setUpHeader();
  void setUpBarButtons();
  void setUpNameAndCounts();
  void setUpTabBar();
  void setUpStyleButtons();
  // The steps of viewDidLoad, in its order.
  void setUpForPerson();
  void setUpTabsAndPager();
  void setUpInfoTable();
  void showProfilePicture();
  void connectCounts();
  void observeChanges();
  std::shared_ptr<kit::Label> addLabel(kit::Rect frame, double fontSize, bool bold, const char* id);
  void layoutForTabBarTop();
  void selectTabBarButton(const std::shared_ptr<kit::Button>& button);
  // Before a tap scrolls to another tab: remembers it and loads its list.
  void tabWillShow(int tab);
  void setViewStyle(const std::shared_ptr<DazzoableView>& view,
                    const std::shared_ptr<kit::Button>& button,
                    ViewStyle style);
  void buildDazzoedView();
  void buildFolioView();
  void rebuildDazzoedView();
  void rebuildFolioView();
  void refreshFolioView();
  void requestDazzoedItems();
  void requestFolioItems();
  void showCounts();
  void reloadCounts();
  void applyDragVelocity(double verticalVelocity, double contentOffsetY);
  void showNotSignedIn();
  void changeProfileImage();
  // Takes what the editor saved when this screen shows the same person through another record.
  void takeSavedProfile(const User& saved);
  // Shows `image` as the profile picture in the header; none shows the header's empty look.
  void showPicture(const std::shared_ptr<kit::Image>& image);
  // Whether a count tap ended on the text of its label, for a shown user.
  bool tapHitsText(kit::TapGestureRecognizer& recognizer) const;
  void presentEditor();
  void didUpdateFollowUser(const kit::Notification& notification);
  void didAddNewFolio(const kit::Notification& notification);
  void didUpdateFolioItem(const kit::Notification& notification);
  void didDeleteFolioItem(const kit::Notification& notification);
  double pageHeight() const;

  std::shared_ptr<kit::ImageView> coverImageView_;
  std::shared_ptr<kit::View> headerShade_;
  std::shared_ptr<kit::ImageView> noPictureView_;
  std::shared_ptr<kit::Button> menuButton_;
  std::shared_ptr<kit::Button> editButton_;
  std::shared_ptr<kit::Button> profileImageButton_;
  std::shared_ptr<kit::Button> hiddenProfileImageButton_;
  std::shared_ptr<kit::Label> designerNameLabel_;
  std::shared_ptr<kit::Label> hiddenDesignerNameLabel_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<kit::Button> verifiedBadgeButton_;
  std::shared_ptr<kit::Label> postNumberLabel_;
  std::shared_ptr<kit::Label> postsLabel_;
  std::shared_ptr<kit::Label> followerNumberLabel_;
  std::shared_ptr<kit::Label> followersLabel_;
  std::shared_ptr<RoundedButton> followButton_;
  std::shared_ptr<kit::View> tabBarView_;
  std::shared_ptr<kit::View> tabBarIndicator_;
  std::vector<std::shared_ptr<kit::Button>> tabBarButtons_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::Button> selectedTabBarButton_;
  std::shared_ptr<kit::Button> dazzoedViewStyleButton_;
  std::shared_ptr<kit::Button> folioViewStyleButton_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::TableView> infoTableView_;
  std::shared_ptr<kit::View> dazzoedContainer_;
  std::shared_ptr<kit::View> folioContainer_;
  std::shared_ptr<DazzoableView> dazzoedDazzoableView_;
  std::shared_ptr<DazzoableView> folioDazzoableView_;
  // What the tab-2 view shows: the favourite items or the lookbooks, as the last event left it.
  std::vector<std::shared_ptr<ClothItem>> folioViewItems_;
  EmptyStateLine dazzoedEmptyLine_;
  EmptyStateLine folioEmptyLine_;
  EmptyStateLine infoEmptyLine_;
  double tabBarTop_ = 0;
  double tabBarIndicatorCenter_ = 0;
  int tabBarIndex_ = 0;
  bool firstAppearView_ = true;
  bool loadingFolios_ = false;
  // Numbers the count reloads; only the latest one's answer is shown.
  int countsRequest_ = 0;
  kit::ObserverToken followObserver_;
  kit::ObserverToken folioAddObserver_;
  kit::ObserverToken folioUpdateObserver_;
  kit::ObserverToken folioDeleteObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
