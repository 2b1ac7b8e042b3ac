#pragma once
// The page of one designer: a header on the accent colour with the name, "@" and the user name,
// the follow button and the designer's rooms, then a tab bar over two side-by-side pages, the
// profile rows (website, place, about text, social links) and the designer's items as a
// two-column grid. A bouncing swipe button opens the items in the collection screen. The tab bar
// and its pages slide up over the header (the detail expanded) on a tap of the current tab or a
// fast upward flick, and back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ScrollViewDelegate.hpp"
#include "platform/ui/ScrollViewObserver.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/discovery/DazzoableView.hpp"
#include "src/discovery/DazzoableViewDelegate.hpp"
#include "src/ui/FollowLook.hpp"
#include "src/ui/PagedTabBarView.hpp"
#include "src/ui/PagedTabs.hpp"
#include "src/ui/RoundedButton.hpp"

namespace tavlin {

class ClothItem;
class Designer;

class DesignerVC : public kit::ViewController,
                   public kit::TableViewDataSource,
                   public kit::TableViewDelegate,
                   public DazzoableViewDelegate,
                   private kelbrin::DisposeLog<DesignerVC> {
 public:
  static constexpr char kFollowIdentifier[] = "DesignerVC.followButton";
  static constexpr char kBackIdentifier[] = "DesignerVC.backButton";
  static constexpr char kSearchIdentifier[] = "DesignerVC.btnSearch";
  static constexpr char kRoomsIdentifier[] = "DesignerVC.roomsButton";
  static constexpr char kRoomsTitle[] = "ROOMS";
  static constexpr char kSwipeIdentifier[] = "DesignerVC.btnSwipeTheEdit";
  static constexpr char kPagesIdentifier[] = "DesignerVC.pageScrollView";
  static constexpr char kInfoTableIdentifier[] = "DesignerVC.infoTableView";
  static constexpr char kNameIdentifier[] = "DesignerVC.designerNameLabel";
  static constexpr char kHiddenNameIdentifier[] = "DesignerVC.hiddenDesignerNameLabel";
  static constexpr char kUsernameIdentifier[] = "DesignerVC.usernameLabel";
  static constexpr char kItemsSpinnerIdentifier[] = "DesignerVC.itemsSpinner";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  static constexpr const char* kFollowTitle = FollowLook::kFollowTitle;
  static constexpr const char* kFollowingTitle = FollowLook::kFollowingTitle;
  static constexpr double kHeaderButtonWidth = FollowLook::kHeaderWidth;
  static constexpr double kHeaderButtonGap = 12;
  static constexpr double kCollapsedTop = 200;
  // Added to the status bar's height for the expanded detail.
  static constexpr double kExpandedOffset = 54;
  static constexpr double kTabBarHeight = 35;
  static constexpr double kDetailAnimation = 0.3;
  static constexpr double kEstimatedInfoRowHeight = 60;
  // A flick this fast (thousands of points per second) moves the detail.
  static constexpr double kFlickVelocity = 1;
  // A downward flick collapses only while the list is pulled this far below its top.
  static constexpr double kPullBeyondTop = -10;
  // The swipe button: a disc floating over the items' grid, this far from the page's right side
  // and from the pages' foot (the tab bar, or the window's foot where there is none).
  static constexpr double kSwipeSide = 60;
  static constexpr double kSwipeMargin = 16;
  // The light ring around the disc, which keeps it apart from a dark picture under it.
  static constexpr double kSwipeRing = 2;
  // Its bounce: up by this much and back, again and again, from every appearance.
  static constexpr double kSwipeBounce = 8;
  static constexpr double kSwipeBounceDuration = 1.0;
  static constexpr double kSwipeBounceDelay = 0.1;
  // Between the swipe button, over the whole of its bounce, and the edges of the picture it
  // rests on.
  static constexpr double kSwipePictureInset = 8;
  // Between the items' grid scrolled to its end and the swipe button in its corner at the top of
  // its bounce.
  static constexpr double kSwipeGap = 8;
  static constexpr int profilePage = 0;
  static constexpr int itemsPage = 1;

  explicit DesignerVC(std::shared_ptr<Designer> designer);
  ~DesignerVC() override;

  // One profile row: its icon's name and its text.
  struct InfoItem {
    std::string iconName;
    std::optional<std::string> text;
    // Only web addresses (the website and the social links) open on a tap.
    bool opensAsLink = false;
  };

  // What a profile row shows for `text`: a social site's profile address as "@" and its first
  // path part, anything else, and any address WebLink::openableURL refuses, as it is.
  static std::optional<std::string> displayText(const std::optional<std::string>& text);

  const std::shared_ptr<Designer>& designer() const { return designer_; }
  const std::optional<std::vector<std::shared_ptr<ClothItem>>>& clothItems() const {
    return clothItems_;
  }
  const std::vector<InfoItem>& infoItems() const { return infoItems_; }
  int tabBarIndex() const { return tabBarIndex_; }
  void setTabBarIndex(int index);
  bool isDetailExpanded() const;
  double tabBarTop() const { return tabBarTop_; }
  double tabBarIndicatorCenter() const;
  const std::shared_ptr<DazzoableView>& dazzoableView() const { return dazzoableView_; }
  const std::shared_ptr<RoundedButton>& followButton() const { return followButton_; }
  const std::shared_ptr<PagedTabBarView>& tabBarView() const { return tabBarView_; }
  const std::shared_ptr<kit::Button>& btnSwipeTheEdit() const { return btnSwipeTheEdit_; }
  // The swipe button's place at rest, where every bounce starts (none before the first layout).
  const std::optional<kit::Rect>& btnSwipeFrame() const { return btnSwipeFrame_; }
  // Turns on the items' page while its items are on their way.
  const std::shared_ptr<kit::ActivityIndicatorView>& itemsSpinner() const { return itemsSpinner_; }
  const std::shared_ptr<kit::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<kit::TableView>& infoTableView() const { return infoTableView_; }
  // The tab buttons (none before the view loads).
  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const;
  std::shared_ptr<kit::Button> selectedTabBarButton() const;
  const std::shared_ptr<kit::Label>& designerNameLabel() const { return designerNameLabel_; }
  const std::shared_ptr<kit::Label>& hiddenDesignerNameLabel() const {
    return hiddenDesignerNameLabel_;
  }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }

  void followButtonTapped(kit::Button& sender);
  void backButtonTapped(kit::Button& sender);
  void btnSearchTapped(kit::Button& sender);
  // The designer's rooms (DesignerRoomVC), in a stack of their own over the page.
  void roomsButtonTapped(kit::Button& sender);
  void btnSwipeTheEditClicked(kit::Button& sender);
  void tabBarButtonTapped(kit::Button& sender);
  void didUpdateFollowDesigner(const kit::Notification& notification);
  void expandDetailView(bool expand);
  // The designer's items as the items request hands them over: the grid is built once.
  void itemsDidLoad(std::vector<std::shared_ptr<ClothItem>> items);
  void updateFollowButton();

  // kit::ScrollViewDelegate (through the table delegate): the pages and the profile list
  void scrollViewDidScroll(kit::ScrollView& scrollView) override;
  void scrollViewWillEndDragging(kit::ScrollView& scrollView,
                                 kit::Point velocity,
                                 kit::Point& targetContentOffset) override;
  // DazzoableViewDelegate
  void dazzoableViewWillEndDragging(DazzoableView& view,
                                    kit::Point velocity,
                                    kit::Point& targetContentOffset) override;
  void noMoreItemViewDidTapExploreNow(NoMoreItemView& view) override;
  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

  // The flick rule at the end of a drag: `velocity` in points per second, `offsetY` the list's
  // vertical content offset.
  void applyFlick(double velocity, double offsetY);

 private:
  // The steps of viewDidLoad, in its order (with updateFollowButton).
  void setUpHeader();
  void setUpBarButtons();
  void setUpNameArea();
  void setUpTabsAndPages();
  void setUpSwipeButton();
  void showItemsPage();
  void loadItems();
  void showDesigner();
  void setUpInfoTable();
  void setUpInfoItems();
  void observeFollowing();
  void setupItemView();
  // The swipe button belongs to the items' grid: shown while the items' page is in view and
  // its grid is there, hidden on any other page.
  void showSwipeButtonFor(int page);
  void startSwipeBounce();
  void layoutPages();
  // Where the pages' visible part ends in the page's view: the top of the tab bar over it, else
  // the view's foot.
  double pagesFoot();
  static kit::Rect swipeRestFrame(double width, double foot);
  // The swipe button's place at rest from its place in the `corner`: there, unless it (or its
  // bounce) would lie on the name, the price or the heart under an item of the grid as it
  // stands; then, on the picture of the lowest item in view that holds it whole.
  kit::Rect swipeRestPlace(const kit::Rect& corner);
  // The items of the grid in the swipe button's column (across `place`) and in view, where the
  // grid stands or comes to rest, in the page's view.
  struct SwipeColumn {
    struct Item {
      kit::Rect cell;
      double pictureFoot = 0;  // the name, the heart and the other lines lie below it
    };
    kit::Rect shown;  // the grid's part in view
    std::vector<Item> items;
  };
  SwipeColumn swipeColumn(const kit::Rect& place);
  // Whether the swipe button at `at`, over the whole of its bounce, lies on an item's name,
  // price or heart in `column`.
  static bool swipeOnCaption(const kit::Rect& at, const SwipeColumn& column);
  // Takes the swipe button to `rest`: at once where no motion of the page leads it (any way
  // there would pass over what now lies under it), else with that motion, its bounce starting
  // again once it is there.
  void placeSwipeButton(const kit::Rect& rest);
  // The grid came to rest somewhere new: the swipe button's place follows what lies under its
  // corner.
  void gridDidSettle();
  // A turn of the wheel put the grid somewhere new: the swipe button moves only where a caption
  // would lie under it.
  void gridTurnedByWheel();
  // Where the grid stands (or lands) before the pages change height, and whether at its end.
  struct GridEnd {
    kit::Point offset;
    bool atEnd = false;
  };
  std::optional<GridEnd> gridBeforeResize();
  // After the pages changed height: the grid that stood at its end stands at its new end, with
  // the pages' motion, and none stands past its end.
  void keepGridEnd(const GridEnd& before);
  void applyGridInset();
  double screenSide() const;

  std::shared_ptr<Designer> designer_;
  std::optional<std::vector<std::shared_ptr<ClothItem>>> clothItems_;
  std::vector<InfoItem> infoItems_;
  int tabBarIndex_ = 0;
  bool firstAppearView_ = true;
  // The page the swipe button was last shown or hidden for.
  int swipePage_ = itemsPage;
  std::optional<kit::Rect> btnSwipeFrame_;
  // The swipe button's place in the grid's lower right corner, which the grid's end keeps clear.
  std::optional<kit::Rect> swipeCorner_;
  // Where the grid comes to rest, while the page handles a finger or the wheel letting it go.
  std::optional<kit::Point> gridLanding_;
  // An offset this near the grid's end counts as at its end.
  static constexpr double kEndTolerance = 0.5;
  // The page moves the grid's content as the pages change height.
  bool resizingGrid_ = false;
  // A tap on the swipe button waits for the items it asked for.
  bool swipeItemsLoading_ = false;
  double tabBarTop_ = kCollapsedTop;

  std::shared_ptr<kit::View> headerOverlayView_;
  std::shared_ptr<kit::ImageView> coverImageView_;
  std::shared_ptr<kit::Button> backButton_;
  std::shared_ptr<kit::Button> searchButton_;
  std::shared_ptr<RoundedButton> roomsButton_;
  std::shared_ptr<kit::Label> designerNameLabel_;
  std::shared_ptr<kit::Label> hiddenDesignerNameLabel_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<RoundedButton> followButton_;
  std::vector<std::shared_ptr<kit::View>> hiddenHeaderViews_;
  std::shared_ptr<PagedTabBarView> tabBarView_;
  PagedTabs::Follower tabFollower_;
  std::shared_ptr<kit::ScrollView> pageScrollView_;
  std::shared_ptr<kit::TableView> infoTableView_;
  std::shared_ptr<kit::View> dazzoableViewContainer_;
  std::shared_ptr<DazzoableView> dazzoableView_;
  std::shared_ptr<kit::Button> btnSwipeTheEdit_;
  std::shared_ptr<kit::ActivityIndicatorView> itemsSpinner_;
  // Hears the grid's scrolling for the swipe button's place.
  std::shared_ptr<kit::ScrollViewObserver> gridWatch_;
  kit::ObserverToken followObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
