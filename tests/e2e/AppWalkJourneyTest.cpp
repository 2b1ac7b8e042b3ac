// The whole app against the demo service, walked as a person would: launched, signed in as the
// demo member from the landing screen, then every tab and, from each, every screen it leads to
// is opened by tapping the app's own buttons, rows and cells, checked to show the service's
// content, and left again. A screen that cannot be reached this way fails the walk by name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/discovery/CollectionsVC.hpp"
#include "src/discovery/FeedContent.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/shop/DesignerListVC.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/discovery/CategoryListVC.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/NewPostVC.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/programme/SpotlightDetailVC.hpp"
#include "src/programme/SpotlightTabVC.hpp"
#include "src/programme/SpotlightVC.hpp"
#include "src/shop/DiscoverVC.hpp"
#include "src/shop/OffersViewController.hpp"
#include "src/shop/ShopTabVC.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/app/MenuTableContainer.hpp"
#include "src/app/MenuTableVC.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/app/WebDisplayVC.hpp"
#include "src/lookbooks/FavoritesVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/QuickOptionsVC.hpp"
#include "src/model/Contest.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/search/CompleteSearchVC.hpp"
#include "src/search/GlobalSearchVC.hpp"
#include "src/search/HomeGlobalSearchVC.hpp"
#include "src/shop/DesignerRoomVC.hpp"
#include "src/shop/DesignerVC.hpp"
#include "src/shop/RoomDetailVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "tests/support/ControllerDriver.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using support::By;
using namespace tavlin;

class AppWalkJourneyTest : public support::DemoServiceEnvironment {
 protected:
  void SetUp() override {
    DemoServiceEnvironment::SetUp();
    AppHooks::install();
    delegate_ = std::make_shared<AppDelegate>();
    kit::Application::shared().launch(delegate_, {});
    driver_ = std::make_unique<support::ControllerDriver>(delegate_->window);
    walkSettle();
    clock().advance(SplashScreenVC::kWait);
    walkSettle();
  }

  void TearDown() override {
    driver_.reset();
    if (delegate_ && delegate_->window)
      delegate_->window->setRootViewController(nullptr);
    kit::Application::shared().setDelegate(nullptr);
    delegate_.reset();
    queue().runUntilIdle();
    DemoServiceEnvironment::TearDown();
  }

  void walkSettle() {
    driver_->settle();
    queue().runUntilIdle();
  }
  // Waits, letting transitions and replies run, until `predicate` holds; fails naming `what`.
  bool walkWait(const std::string& what, const std::function<bool()>& predicate,
                double timeout = 20) {
    const bool met = queue().runUntil(
        [&] {
          driver_->settle();
          return predicate();
        },
        timeout);
    EXPECT_TRUE(met) << "waited in vain for " << what << "\n" << screen().dump();
    return met;
  }
  support::ScreenDriver& screen() { return driver_->screen(); }
  support::ControllerDriver& driver() { return *driver_; }
  kit::Window& window() { return *delegate_->window; }


  // The deepest screen of type T whose view is in the window, the presented ones last (so the
  // one on top wins).
  template <class T>
  std::shared_ptr<T> walkShown() {
    std::shared_ptr<T> found;
    std::function<void(const std::shared_ptr<kit::ViewController>&)> visit =
        [&](const std::shared_ptr<kit::ViewController>& controller) {
          if (!controller)
            return;
          if (auto typed = std::dynamic_pointer_cast<T>(controller))
            if (controller->isViewLoaded() && controller->view()->window() &&
                !controller->view()->isHidden())
              found = typed;
          for (const auto& child : controller->children())
            visit(child);
          visit(controller->presentedViewController());
        };
    visit(window().rootViewController());
    return found;
  }
  // Waits until a screen of type T shows and `ready` holds for it (its content from the
  // service); fails naming `name`.
  template <class T>
  std::shared_ptr<T> walkArrive(const std::string& name,
                                const std::function<bool(T&)>& ready = [](T&) { return true; }) {
    std::shared_ptr<T> shown;
    walkWait(name + " to show with its content", [&] {
      shown = walkShown<T>();
      return shown && ready(*shown);
    });
    return shown;
  }
  // A one-time hint laid over a screen on its first visit goes with a tap, as a person would
  // tap it away before going on.
  void walkTapAwayHints() {
    for (const char* hint : {"SwipeHintOverlayView", "ContestVC.rules.back"}) {
      const auto query = By::identifier(hint);
      if (screen().exists(query)) {
        screen().tap(*screen().findAll(query).front());
        walkSettle();
      }
    }
  }
  // The first view found by `query` whose centre lies in the window (the first row's, not a
  // row's further down).
  std::shared_ptr<kit::View> walkOnScreen(const By& query) {
    const auto bounds = window().bounds();
    std::shared_ptr<kit::View> best;
    double bestY = 0;
    for (const auto& view : screen().findAll(query)) {
      const auto frame = support::ScreenDriver::frameInWindow(*view);
      const double x = frame.origin.x + frame.size.width / 2;
      const double y = frame.origin.y + frame.size.height / 2;
      if (x < 0 || y < 0 || x > bounds.size.width || y > bounds.size.height)
        continue;
      if (!best || y < bestY) {
        best = view;
        bestY = y;
      }
    }
    return best;
  }
  // Taps the view found by `query` once it shows on screen.
  void walkTap(const By& query) {
    if (!walkWait(query.describe() + " to tap", [&] { return walkOnScreen(query) != nullptr; }))
      return;
    walkTapAwayHints();
    walkTapView(*walkOnScreen(query));
  }
  // Holds a finger on the view found by `query` once it shows on screen.
  void walkHold(const By& query) {
    if (!walkWait(query.describe() + " to hold", [&] { return walkOnScreen(query) != nullptr; }))
      return;
    walkTapAwayHints();
    screen().longPress(*walkOnScreen(query));
    walkSettle();
  }
  // Taps a label at the start of its text (a label that reacts only to touches on its text).
  void walkTapText(const std::string& identifier) {
    const auto query = By::identifier(identifier);
    if (!walkWait(identifier + " to tap", [&] { return walkOnScreen(query) != nullptr; }))
      return;
    const auto label = walkOnScreen(query);
    const auto frame = support::ScreenDriver::frameInWindow(*label);
    walkTapAt(*label, {frame.origin.x + 4, frame.origin.y + frame.size.height / 2});
  }
  // Taps `target`, after tapping away a one-time overlay that lies over the whole window.
  void walkTapView(const kit::View& target) {
    const auto frame = support::ScreenDriver::frameInWindow(target);
    walkTapAt(target, {frame.origin.x + frame.size.width / 2,
                       frame.origin.y + frame.size.height / 2});
  }
  void walkTapAt(const kit::View& target, kit::Point point) {
    auto hit = window().hitTest(point);
    if (hit && hit.get() != &target && !hit->isDescendantOf(target) &&
        !target.isDescendantOf(*hit)) {
      const auto cover = support::ScreenDriver::frameInWindow(*hit);
      if (cover.size.width >= window().bounds().size.width &&
          cover.size.height >= window().bounds().size.height * 0.8) {
        screen().tapAt(point);
        walkSettle();
      }
    }
    screen().tapAt(point);
    walkSettle();
  }
  template <class V>
  std::shared_ptr<V> walkView(const std::string& identifier) {
    auto all = screen().findAll(By::identifier(identifier));
    return all.empty() ? nullptr : std::dynamic_pointer_cast<V>(all.front());
  }
  // Rows of the table with this identifier in `section` (0 when it is not there).
  int walkRows(const std::string& table, int section = 0) {
    auto view = walkView<kit::TableView>(table);
    return view && view->numberOfSections() > section ? view->numberOfRowsInSection(section) : 0;
  }
  int walkItems(const std::string& collection, int section = 0) {
    auto view = walkView<kit::CollectionView>(collection);
    return view && view->numberOfSections() > section ? view->numberOfItemsInSection(section) : 0;
  }
  // Taps a row of the table once the table has it.
  void walkTapRow(const std::string& table, int section, int row) {
    if (!walkWait(table + " row " + std::to_string(row),
                  [&] { return walkRows(table, section) > row; }))
      return;
    walkTapAwayHints();
    driver().tapRow(*walkView<kit::TableView>(table), kit::IndexPath::forRow(row, section));
    walkSettle();
  }
  void walkTapItem(const std::string& collection, int section, int item) {
    if (!walkWait(collection + " item " + std::to_string(item),
                  [&] { return walkItems(collection, section) > item; }))
      return;
    walkTapAwayHints();
    driver().tapItem(*walkView<kit::CollectionView>(collection),
                     kit::IndexPath::forItem(item, section));
    walkSettle();
  }
  // Leaves `screen` by tapping `back` (or going back in the stack that shows when none) and
  // waits until it no longer shows.
  template <class T>
  void walkLeave(const std::string& name, const std::shared_ptr<T>& shown,
                 const std::string& back = {}) {
    if (!shown)
      return;
    if (!back.empty())
      walkTap(By::identifier(back));
    else
      driver().goBack();
    std::weak_ptr<T> weak = shown;
    walkWait(name + " to close", [&] {
      auto now = walkShown<T>();
      return !now || now != weak.lock();
    });
  }
  // The home tab, once its content has arrived and its loading cover has gone.
  std::shared_ptr<FeedVC> walkHome() {
    walkTab(0);
    return walkArrive<FeedVC>("the home", [](FeedVC& feed) {
      return feed.content().isReadyForDisplay() && !feed.isLoadingCoverShown();
    });
  }
  // From the landing screen, through the member's form, to the main tab bar.
  void walkSignIn() {
    walkTap(By::identifier(NewLoginVC::kExistingUserIdentifier));
    walkArrive<LoginVC>("the sign-in form");
    screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), "demo");
    screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), kDemoPassword);
    walkSettle();
    walkTap(By::identifier(LoginVC::kGoButtonIdentifier));
    walkWait("the signed-in member", [] { return currentUser != nullptr; });
    walkArrive<MainTabBC>("the main tab bar");
  }
  struct walkStep {
    std::string screen;
    std::function<void()> walk;
  };
  // Walks each entry from the main tab bar; each leaves what it opened, so the next starts
  // there too. A failure names the entry. WALK_ONLY=<words> in the environment walks only the
  // entries whose name holds those words.
  void walkSteps(std::vector<walkStep> steps) {
    if (const char* only = getenv("WALK_ONLY"))
      std::erase_if(steps, [&](const walkStep& step) {
        return step.screen.find(only) == std::string::npos;
      });
    for (const auto& step : steps) {
      SCOPED_TRACE("walking to " + step.screen);
      try {
        step.walk();
      } catch (const std::exception& error) {
        ADD_FAILURE() << "walking to " << step.screen << ": " << error.what();
      }
      const bool back = walkWait("the main tab bar again after " + step.screen, [&] {
        return !window().rootViewController()->presentedViewController() &&
               walkShown<MainTabBC>() && !walkShown<MenuTableVC>();
      });
      if (!back) {
        // Start the next entry from the tab bar all the same.
        window().rootViewController()->dismiss(false);
        if (auto drawer = std::dynamic_pointer_cast<kit::DrawerController>(
                window().rootViewController()))
          drawer->close(false);
        walkSettle();
      }
    }
  }
  // Opens the side menu from the home and taps its row.
  std::shared_ptr<MenuTableVC> walkMenuRow(int section, int row) {
    walkHome();
    walkTap(By::identifier(FeedVC::kMenuButtonIdentifier));
    auto menu = walkArrive<MenuTableVC>("the side menu");
    walkTapRow(MenuTableVC::kTableIdentifier, section, row);
    return menu;
  }
  void walkCloseMenu() {
    walkTap(By::identifier(MenuTableContainer::kCloseIdentifier));
    walkWait("the side menu to close", [&] { return !walkShown<MenuTableVC>(); });
  }
  void walkTab(int index) {
    walkTap(By::identifier(MainTabBC::kButtonIdentifiers[static_cast<std::size_t>(index)]));
  }

  std::shared_ptr<AppDelegate> delegate_;
  std::unique_ptr<support::ControllerDriver> driver_;
};

TEST_F(AppWalkJourneyTest, EveryScreenOfTheAppOpensThroughItsOwnNavigation) {
  walkSignIn();
  walkSteps({
      {"home (FeedVC)",
       [&] {
         walkHome();
       }},
      {"designer list (DesignerListVC) from the home's designer teaser, and a designer page",
       [&] {
         walkHome();
         walkTap(By::identifier("FeedSectionCollectionCell.container"));
         auto list = walkArrive<DesignerListVC>("the designer list", [&](DesignerListVC&) {
           return walkRows(DesignerListVC::kTableIdentifier) > 0;
         });
         walkTapRow(DesignerListVC::kTableIdentifier, 0, 0);
         auto designer = walkArrive<DesignerVC>("the designer page", [](DesignerVC& page) {
           return page.designer() && !page.designer()->id.empty();
         });
         walkLeave("the designer page", designer, DesignerVC::kBackIdentifier);
         walkLeave("the designer list", list, DesignerListVC::kBackIdentifier);
       }},
      {"item collection (CollectionsVC) from a featured category, and an item (ClothItemDetailVC) "
       "with its comments",
       [&] {
         walkHome();
         walkTapItem("FeedVC.page.women", FeedContent::featuredCategoryGrid, 0);
         auto collection = walkArrive<CollectionsVC>("the item collection", [](CollectionsVC& c) {
           return c.clothItems && !c.clothItems->empty();
         });
         walkLeave("the item collection", collection, CollectionsVC::kBackButtonIdentifier);
         // An item of the home's voting deck.
         walkTapItem("VoteItemSlideCollectionCell.list", 0, 0);
         auto item = walkArrive<ClothItemDetailVC>("the item screen", [](ClothItemDetailVC& i) {
           return i.clothItem() && !i.clothItem()->id.empty();
         });
         walkTap(By::identifier(std::string(ClothItemDetailVC::kTabButtonIdentifierPrefix) + "1"));
         walkWait("the item's comments", [&] {
           return walkRows(ClothItemDetailVC::kCommentTableIdentifier) > 0;
         });
         walkLeave("the item screen", item, ClothItemDetailVC::kBackButtonIdentifier);
       }},
      {"shop tab (ShopTabVC), a category list (CategoryListVC) and its items",
       [&] {
         walkTab(1);
         walkArrive<ShopTabVC>("the shop tab", [&](ShopTabVC&) {
           return walkRows(ShopTabVC::kTableIdentifier, ShopTabVC::categorySection) > 0;
         });
         walkTapRow(ShopTabVC::kTableIdentifier, ShopTabVC::categorySection, 0);
         auto list = walkArrive<CategoryListVC>("the category list", [&](CategoryListVC&) {
           return walkRows(CategoryListVC::kTableIdentifier) > 0;
         });
         std::vector<std::shared_ptr<kit::ViewController>> opened{list};
         // Down the category tree to a list of items.
         for (int depth = 0; depth < 4 && !walkShown<CollectionsVC>(); ++depth) {
           walkTapRow(CategoryListVC::kTableIdentifier, 0, 0);
           walkWait("the next category level", [&] {
             auto top = walkShown<kit::ViewController>();
             return walkShown<CollectionsVC>() ||
                    (walkShown<CategoryListVC>() != opened.back() && walkShown<CategoryListVC>() &&
                     walkRows(CategoryListVC::kTableIdentifier) > 0);
           });
           if (auto collection = walkShown<CollectionsVC>())
             opened.push_back(collection);
           else
             opened.push_back(walkShown<CategoryListVC>());
         }
         walkArrive<CollectionsVC>("the category's items", [](CollectionsVC& c) {
           return c.clothItems && !c.clothItems->empty();
         });
         for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
           driver().goBack();
           walkSettle();
         }
         walkArrive<ShopTabVC>("the shop tab again");
       }},
      {"complete search (CompleteSearchVC) from the home's search button",
       [&] {
         walkHome();
         walkTap(By::identifier(FeedVC::kSearchButtonIdentifier));
         auto search = walkArrive<CompleteSearchVC>("the complete search");
         screen().type(By::identifier(CompleteSearchVC::kSearchFieldIdentifier), "Linen");
         walkTap(By::identifier(CompleteSearchVC::kSearchButtonIdentifier));
         walkWait("the complete search's items for \"Linen\"",
                  [&] { return !search->clothItems().empty(); });
         walkLeave("the complete search", search, CompleteSearchVC::kCloseButtonIdentifier);
       }},
      {"tabbed search (GlobalSearchVC) from brand discovery's search button",
       [&] {
         walkTab(1);
         walkTapRow(ShopTabVC::kTableIdentifier, ShopTabVC::brandSection, 0);
         auto discover = walkArrive<DiscoverVC>("brand discovery");
         walkTap(By::identifier(DiscoverVC::kSearchIdentifier));
         auto search = walkArrive<GlobalSearchVC>("the tabbed search");
         walkWait("the tabbed search's opening items",
                  [&] { return !search->clothItems().empty(); });
         walkLeave("the tabbed search", search, GlobalSearchVC::kCloseButtonIdentifier);
         walkLeave("brand discovery", discover, DiscoverVC::kMenuIdentifier);
       }},
      {"brand discovery (DiscoverVC) from the shop tab, and a designer page",
       [&] {
         walkTab(1);
         walkTapRow(ShopTabVC::kTableIdentifier, ShopTabVC::brandSection, 0);
         auto discover = walkArrive<DiscoverVC>("brand discovery", [&](DiscoverVC&) {
           return walkRows("DiscoverVC.designersTableView") > 0;
         });
         walkTapRow("DiscoverVC.designersTableView", 0, 0);
         auto designer = walkArrive<DesignerVC>("the designer page");
         walkLeave("the designer page", designer, DesignerVC::kBackIdentifier);
         walkLeave("brand discovery", discover, DiscoverVC::kMenuIdentifier);
       }},
      {"post feed tab (MyVrellVC), an author's profile (UserProfileVC), followers (UserTableVC) "
       "and the user's posts (UserPostTableVC)",
       [&] {
         walkTab(2);
         walkArrive<MyVrellVC>("the post feed", [&](MyVrellVC&) {
           return walkRows(MyVrellVC::kTableIdentifier) > 0;
         });
         walkTap(By::identifier("PostTableCell.username"));
         auto profile = walkArrive<UserProfileVC>("the author's profile", [&](UserProfileVC&) {
           return screen().exists(By::identifier(UserProfileVC::kFollowerCountIdentifier));
         });
         walkTapText(UserProfileVC::kFollowerCountIdentifier);
         auto followers = walkArrive<UserTableVC>("the followers", [&](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::userFollowers;
         });
         walkLeave("the followers", followers, UserTableVC::kBackButtonIdentifier);
         walkTapText(UserProfileVC::kPostCountIdentifier);
         auto posts = walkArrive<UserPostTableVC>("the user's posts", [&](UserPostTableVC& list) {
           return !list.posts().empty();
         });
         walkLeave("the user's posts", posts, "UserPostTableVC.back");
         walkLeave("the author's profile", profile, UserProfileVC::kMenuButtonIdentifier);
       }},
      {"comments (CommentVC) of a post",
       [&] {
         walkTab(2);
         walkTap(By::identifier("PostTableCell.comment"));
         auto comments = walkArrive<CommentVC>("the comments", [&](CommentVC&) {
           return screen().exists(By::identifier(CommentVC::kCaptionIdentifier));
         });
         walkLeave("the comments", comments, CommentVC::kBackIdentifier);
       }},
      {"a post's likers (UserTableVC)",
       [&] {
         walkTab(2);
         walkWait("a post with likes", [&] {
           auto label = walkOnScreen(By::identifier("PostTableCell.likeLabel"));
           auto text = std::dynamic_pointer_cast<kit::Label>(label);
           return text && !text->text().empty();
         });
         walkTapText("PostTableCell.likeLabel");
         auto likers = walkArrive<UserTableVC>("the likers", [&](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::postLikers &&
                  walkRows(UserTableVC::kTableIdentifier) > 0;
         });
         walkLeave("the likers", likers, UserTableVC::kBackButtonIdentifier);
       }},
      {"new post (NewPostVC) and the lookbook list to post from (MyFoliosVC)",
       [&] {
         walkTab(2);
         walkTap(By::identifier(MyVrellVC::kAddPostIdentifier));
         auto newPost = walkArrive<NewPostVC>("the new post screen");
         walkTap(By::identifier(NewPostVC::kFolioButtonIdentifier));
         auto folios = walkArrive<MyFoliosVC>("my lookbooks", [&](MyFoliosVC&) {
           return screen().exists(By::identifier(MyFoliosVC::kFolioCollectionViewIdentifier));
         });
         walkLeave("my lookbooks", folios, MyFoliosVC::kMenuButtonIdentifier);
         walkLeave("the new post screen", newPost, NewPostVC::kCloseIdentifier);
       }},
      {"the add-to-lookbooks sheet (QuickOptionsVC) from a held heart on an item",
       [&] {
         walkHome();
         walkTapItem("VoteItemSlideCollectionCell.list", 0, 0);
         auto item = walkArrive<ClothItemDetailVC>("the item screen", [](ClothItemDetailVC& i) {
           return i.clothItem() && !i.clothItem()->id.empty();
         });
         walkHold(By::identifier(ClothItemDetailVC::kFavoritedButtonIdentifier));
         auto sheet = walkArrive<QuickOptionsVC>("the add-to-lookbooks sheet", [&](QuickOptionsVC& q) {
           return item && q.clothItem == item->clothItem();
         });
         walkLeave("the add-to-lookbooks sheet", sheet, QuickOptionsVC::kCloseButtonIdentifier);
         walkLeave("the item screen", item, ClothItemDetailVC::kBackButtonIdentifier);
       }},
      {"home search (HomeGlobalSearchVC) from the home's held search button",
       [&] {
         walkHome();
         walkHold(By::identifier(FeedVC::kSearchButtonIdentifier));
         auto search = walkArrive<HomeGlobalSearchVC>("the home search", [](HomeGlobalSearchVC& h) {
           return !h.clothItems().empty() && !h.designers().empty();
         });
         walkLeave("the home search", search, HomeGlobalSearchVC::kCloseButtonIdentifier);
       }},
      {"designer rooms (DesignerRoomVC) and a room (RoomDetailVC) from an offer's designer page",
       [&] {
         walkTab(4);
         // The third offer is from a designer with a showroom.
         walkTapRow(OffersViewController::kTableIdentifier, 0, 2);
         auto designer = walkArrive<DesignerVC>("the offer's designer page");
         walkTap(By::identifier(DesignerVC::kRoomsIdentifier));
         auto rooms = walkArrive<DesignerRoomVC>("the designer's rooms", [](DesignerRoomVC& r) {
           return !r.roomsList().empty();
         });
         walkTapRow(DesignerRoomVC::kTableIdentifier, 0, 0);
         auto room = walkArrive<RoomDetailVC>("the room", [](RoomDetailVC& r) {
           return !r.items().empty();
         });
         walkLeave("the room", room, RoomDetailVC::kBackIdentifier);
         walkLeave("the designer's rooms", rooms, DesignerRoomVC::kBackIdentifier);
         walkLeave("the offer's designer page", designer, DesignerVC::kBackIdentifier);
       }},
      {"spotlight tab (SpotlightTabVC) and an article (SpotlightDetailVC)",
       [&] {
         walkTab(3);
         walkArrive<SpotlightTabVC>("the spotlight tab", [&](SpotlightTabVC&) {
           return walkRows(SpotlightTabVC::kTableIdentifier) > 0;
         });
         walkTapRow(SpotlightTabVC::kTableIdentifier, 0, 0);
         auto article = walkArrive<SpotlightDetailVC>("the article", [&](SpotlightDetailVC&) {
           return walkRows(SpotlightDetailVC::kTableIdentifier) > 0;
         });
         walkLeave("the article", article, SpotlightDetailVC::kBackIdentifier);
       }},
      {"offers tab (OffersViewController) and an offer's designer page",
       [&] {
         walkTab(4);
         walkArrive<OffersViewController>("the offers", [&](OffersViewController&) {
           return walkRows(OffersViewController::kTableIdentifier) > 0;
         });
         walkTapRow(OffersViewController::kTableIdentifier, 0, 0);
         auto designer = walkArrive<DesignerVC>("the offer's designer page");
         walkLeave("the offer's designer page", designer, DesignerVC::kBackIdentifier);
       }},
  });
}

TEST_F(AppWalkJourneyTest, EveryScreenOfTheSideMenuOpensThroughItsOwnNavigation) {
  walkSignIn();
  walkSteps({
      {"weekly contest (ContestVC), its leaderboard (UserTableVC), past winners (PastWinnersVC), "
       "a winning lookbook (FolioDetailVC) and the contest's post feed (MyVrellVC)",
       [&] {
         walkMenuRow(0, 0);
         auto contest = walkArrive<ContestVC>("the weekly contest", [&](ContestVC&) {
           return currentContest != nullptr;
         });
         walkTap(By::identifier(ContestVC::kLeaderboardIdentifier));
         auto leaderboard = walkArrive<UserTableVC>("the leaderboard", [](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::contestLeaderboard;
         });
         walkTap(By::identifier(UserTableVC::kRightButtonIdentifier));
         auto winners = walkArrive<PastWinnersVC>("past winners", [&](PastWinnersVC&) {
           return walkItems(PastWinnersVC::kCollectionIdentifier) > 0;
         });
         walkTapItem(PastWinnersVC::kCollectionIdentifier, 0, 0);
         auto lookbook = walkArrive<FolioDetailVC>("the winning lookbook");
         walkLeave("the winning lookbook", lookbook, FolioDetailVC::kBackButtonIdentifier);
         walkLeave("past winners", winners, PastWinnersVC::kBackIdentifier);
         walkLeave("the leaderboard", leaderboard, UserTableVC::kBackButtonIdentifier);
         walkTap(By::identifier(ContestVC::kSubmitIdentifier));
         auto feed = walkArrive<MyVrellVC>("the contest's post feed", [](MyVrellVC& f) {
           return f.style() == MyVrellVCStyle::contestNoSubmission;
         });
         walkLeave("the contest's post feed", feed);
         walkLeave("the weekly contest", contest, ContestVC::kBackIdentifier);
         walkCloseMenu();
       }},
      {"rewards (RewardsVC), whose menu row has no height and so is chosen by the menu's table",
       [&] {
         auto menu = walkMenuRow(0, 0);
         auto contest = walkArrive<ContestVC>("the weekly contest");
         walkLeave("the weekly contest", contest, ContestVC::kBackIdentifier);
         menu->didSelectRowAt(*menu->tableView(), kit::IndexPath::forRow(1, 0));
         auto rewards = walkArrive<RewardsVC>("the rewards", [&](RewardsVC&) {
           return walkRows(RewardsVC::kTableIdentifier) > 0;
         });
         walkLeave("the rewards", rewards, RewardsVC::kBackIdentifier);
         walkCloseMenu();
       }},
      {"own profile (UserProfileVC) and the profile editor (ProfileEditVCContainer)",
       [&] {
         walkMenuRow(1, 0);
         auto profile = walkArrive<UserProfileVC>("the own profile", [&](UserProfileVC&) {
           return walkOnScreen(By::identifier(UserProfileVC::kEditButtonIdentifier)) != nullptr;
         });
         walkTap(By::identifier(UserProfileVC::kEditButtonIdentifier));
         driver().tapAlertAction("Edit Profile Info");
         walkSettle();
         auto editor = walkArrive<ProfileEditVCContainer>("the profile editor");
         walkLeave("the profile editor", editor, ProfileEditVCContainer::kBackButtonIdentifier);
         walkLeave("the own profile", profile, UserProfileVC::kMenuButtonIdentifier);
         walkCloseMenu();
       }},
      {"favourites (FavoritesVC) and their tabbed search (GlobalSearchVC)",
       [&] {
         walkMenuRow(0, 2);
         auto favorites = walkArrive<FavoritesVC>("the favourites", [](FavoritesVC& f) {
           return !f.designers().empty() && !f.clothItems().empty();
         });
         walkTap(By::identifier(FavoritesVC::kSearchButtonIdentifier));
         auto search = walkArrive<GlobalSearchVC>("the favourites' tabbed search");
         walkLeave("the favourites' tabbed search", search, GlobalSearchVC::kCloseButtonIdentifier);
         // Its menu button leads back to the menu.
         walkLeave("the favourites", favorites, FavoritesVC::kMenuButtonIdentifier);
         walkArrive<MenuTableVC>("the side menu again");
         walkCloseMenu();
       }},
      {"the article list (SpotlightVC) and an article (SpotlightDetailVC)",
       [&] {
         walkMenuRow(0, 3);
         auto list = walkArrive<SpotlightVC>("the article list", [&](SpotlightVC&) {
           return walkRows(SpotlightVC::kTableIdentifier) > 0;
         });
         walkTapRow(SpotlightVC::kTableIdentifier, 0, 0);
         auto article = walkArrive<SpotlightDetailVC>("the article", [&](SpotlightDetailVC&) {
           return walkRows(SpotlightDetailVC::kTableIdentifier) > 0;
         });
         walkLeave("the article", article, SpotlightDetailVC::kBackIdentifier);
         walkLeave("the article list", list, "SpotlightVC.back");
         walkCloseMenu();
       }},
      {"send feedback (SendFeedbackVC)",
       [&] {
         walkMenuRow(1, 2);
         auto feedback = walkArrive<SendFeedbackVC>("send feedback");
         walkLeave("send feedback", feedback, SendFeedbackVC::kBackIdentifier);
         walkCloseMenu();
       }},
      {"terms of use and privacy policy (WebDisplayVC)",
       [&] {
         for (int row : {3, 4}) {
           walkMenuRow(1, row);
           auto page = walkArrive<WebDisplayVC>("the legal text");
           walkLeave("the legal text", page, WebDisplayVC::kBackIdentifier);
           walkCloseMenu();
         }
       }},
      {"settings (SettingsVC) and blocked accounts (UserTableVC)",
       [&] {
         walkMenuRow(1, 5);
         auto settings = walkArrive<SettingsVC>("settings");
         walkTapRow(SettingsVC::kTableIdentifier, 0, 0);
         auto blocked = walkArrive<UserTableVC>("blocked accounts", [](UserTableVC& t) {
           return t.type.kind == UserTableType::Kind::blockedList;
         });
         walkLeave("blocked accounts", blocked, UserTableVC::kBackButtonIdentifier);
         walkLeave("settings", settings, SettingsVC::kBackIdentifier);
         walkCloseMenu();
       }},
  });
}

TEST_F(AppWalkJourneyTest, SigningOutLeadsToTheLandingScreenAndItsForms) {
  walkSignIn();
  walkMenuRow(1, 6);
  driver().tapAlertAction("Yes");
  walkSettle();
  walkWait("the signed-out member", [] { return currentUser == nullptr; });
  walkArrive<NewLoginVC>("the landing screen");
  walkTap(By::identifier(NewLoginVC::kExistingUserIdentifier));
  auto form = walkArrive<LoginVC>("the sign-in form");
  walkTap(By::identifier(LoginVC::kForgetPasswordIdentifier));
  auto reset = walkArrive<ResetPasswordVC>("password reset");
  walkLeave("password reset", reset, ResetPasswordVC::kBackButtonIdentifier);
  walkTap(By::identifier(LoginVC::kSignUpLabelIdentifier));
  driver().tapAlertAction("Email Address");
  auto signUp = walkArrive<SignUpVC>("sign-up");
  walkLeave("sign-up", signUp, SignUpVC::kCloseButtonIdentifier);
  walkLeave("the sign-in form", form, LoginVC::kBackButtonIdentifier);
  walkArrive<NewLoginVC>("the landing screen again");
  // And in again.
  walkSignIn();
}

}  // namespace
