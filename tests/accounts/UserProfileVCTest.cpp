/*
 * Exercises UserProfileVC, the profile screen with a header, a follow button, three tabs and a
 * picture upload, against a loopback server that answers each API path with a canned reply. SetUp
 * signs in `me`, builds another user, `other`, registers replies for the lists the profile asks
 * for when it first appears, registers the icons and points the media picker at a temporary
 * folder. Tests open a profile (open(nullptr) shows one's own), let the lists arrive with
 * loadLists, and then drive taps, notifications and HeldReply answers that control when a reply
 * arrives. They check labels, presented screens and the recorded requests.
 */
#include "src/accounts/UserProfileVC.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/User.hpp"
#include "src/shop/ShopAssets.hpp"
#include "src/ui/FollowLook.hpp"
#include "src/ui/RoundedButton.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/support/TabUnderline.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::HeldReply;
using support::LoopbackServer;
using tavlin::UserProfileVC;
using ProfileViewStyle = tavlin::DazzoableView::ViewStyle;

json profileItem(const std::string& id, const std::string& name) {
  // The price is sent as a string, and the designer and currency are the same for every item.
  return {{"item_id", id},
          {"item_name", name},
          {"item_designer", "Maren Holt"},
          {"item_price", "89.5"},
          {"item_currency", "€"}};
}

// A reply listing lookbooks `ids`, each with three items, as the service keeps them.
json profileLookbooks(const std::vector<std::string>& ids) {
  // Each lookbook id yields three items named from it. For example, {"f-8"} gives items f-8-1,
  // f-8-2 and f-8-3, all owned by u-2.
  json data = json::array();
  for (const auto& id : ids) {
    json items = json::array();
    for (int i = 1; i <= 3; ++i)
      items.push_back(profileItem(id + "-" + std::to_string(i), "Piece " + std::to_string(i)));
    data.push_back(
        {{"folio_id", id}, {"folio_title", "Look " + id}, {"user_id", "u-2"}, {"items", items}});
  }
  return {{"status", "success"}, {"data", data}};
}

class UserProfileVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // `me` becomes the signed-in user, so a profile opened without a user shows `me` and lets it
    // be edited.
    me = tavlin::User::make("u-1", "ada");
    me->fullName = "Ada Lovelace";
    tavlin::currentUser = me;
    other = tavlin::User::make("u-2", "grace");
    other->fullName = "Grace Hopper";
    // The counts and the verified flag are set here so header tests can read them back from the
    // labels.
    other->numberOfPosts = 12;
    other->numberOfFollowers = 3;
    other->isVerified = true;
    // These are the default replies: no favourites, two items, and no lookbooks. A test overrides
    // one by registering a new reply for the same path before it opens the profile.
    server().reply("/apis/getFavoriteItems", json{{"data", json::array()}});
    server().reply("/apis/getDazzoedItems",
                   json{{"data", {profileItem("i1", "Wool coat"), profileItem("i2", "Shirt")}}});
    server().reply("/apis/getUserFolios", json{{"status", "success"}, {"data", json::array()}});
    // The info rows' icons come from this registration, and infoRows checks that each row has one.
    tavlin::registerShopAssets();  // the app's icons, the info rows' among them
    // The picker's folder is only named here. writePhoto creates it when a test needs a photo.
    library = tempDir() / "library";
    kit::Settings::shared().set(kit::MediaPicker::kSettingFolder, library.string());
  }
  std::shared_ptr<UserProfileVC> open(std::shared_ptr<tavlin::User> user) {
    // The presented profile is kept in `profile`, which every helper below reads.
    profile = present(std::make_shared<UserProfileVC>(std::move(user)));
    return profile;
  }
  // Lets the lists asked for at the first appearance arrive.
  void loadLists() {
    // This waits for exactly two items, the count in SetUp's default reply. A test that changes
    // that reply cannot use this helper.
    waitFor([&] { return profile->dazzoedItems.size() == 2; });
    settle();
  }
  void writePhoto(const std::string& name, kit::Size size) {
    std::filesystem::create_directories(library);
    // The photo is a gray PNG of the given size, written into the library folder. The picker lists
    // it as its only item, at index 0.
    const auto png = *kit::Image::filled(size, kit::Color::gray())->pngData();
    std::ofstream(library / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  // The screen that `action` of the edit sheet opened, if it is a T.
  template <typename T>
  std::shared_ptr<T> openFromEditSheet(const std::string& action) {
    screen().tap(By::identifier(UserProfileVC::kEditButtonIdentifier));
    settle();
    driver().tapAlertAction(action);
    settle();
    // Opening the edit sheet and tapping `action` yields the topmost presented screen cast to T.
    // It is null when the action opened something else or nothing.
    return std::dynamic_pointer_cast<T>(driver().topMostPresented());
  }
  // "Change Profile Image" from the edit sheet; the picker it opened, if any.
  std::shared_ptr<kit::MediaPicker> openPicker() {
    return openFromEditSheet<kit::MediaPicker>("Change Profile Image");
  }
  // "Edit Profile Info" from the edit sheet; the editor it presented, if any.
  std::shared_ptr<tavlin::ProfileEditVCContainer> openInfoEditor() {
    return openFromEditSheet<tavlin::ProfileEditVCContainer>("Edit Profile Info");
  }
  // The texts of the info tab's rows, as shown.
  std::vector<std::string> infoRows() {
    auto table = screen().find<kit::TableView>(
        By::identifier(UserProfileVC::kInfoTableIdentifier).includingHidden());
    table->layoutIfNeeded();
    std::vector<std::string> rows;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
      auto cell = std::dynamic_pointer_cast<tavlin::UserInfoCell>(table->cellForRow({0, row}));
      // A row that is not a UserInfoCell reads as "<no row>". A real row must also carry an icon.
      rows.push_back(cell ? cell->shownText() : "<no row>");
      if (cell) {
        EXPECT_TRUE(cell->iconImageView()->image()) << "row " << row;
      }
    }
    return rows;
  }
  std::vector<LoopbackServer::Request> requestsTo(const std::string& path) {
    // Requests are returned in the order the server recorded them.
    std::vector<LoopbackServer::Request> found;
    for (const auto& request : server().requests())
      if (request.path == path)
        found.push_back(request);
    return found;
  }
  std::vector<std::string> pathsRequested() {
    std::vector<std::string> paths;
    for (const auto& request : server().requests())
      paths.push_back(request.path);
    return paths;
  }
  std::shared_ptr<tavlin::User> me;
  std::shared_ptr<tavlin::User> other;
  std::shared_ptr<UserProfileVC> profile;
  std::filesystem::path library;
};

TEST_F(UserProfileVCTest, AnotherUsersHeaderAndFollowButton) {
  // Another person's profile is not the main tab's: its edit button is hidden, and its follow
  // button is fully shown and reads FOLLOW.
  open(other);
  EXPECT_FALSE(profile->liveInMainTab);
  EXPECT_TRUE(profile->editButton()->isHidden());
  EXPECT_EQ(profile->designerNameLabel()->text(), "Grace Hopper");
  EXPECT_EQ(profile->usernameLabel()->text(), "@grace");
  EXPECT_EQ(profile->postNumberLabel()->text(), "12");
  EXPECT_FALSE(profile->verifiedBadgeButton()->isHidden());
  EXPECT_EQ(profile->followButton()->alpha(), 1.0);
  EXPECT_EQ(profile->followButton()->title(kit::ControlState::normal), "FOLLOW");
  // Opening someone else's profile leaves no main-tab instance behind.
  EXPECT_FALSE(UserProfileVC::mainTabInstance);

  // A follow change of somebody else leaves the button; one of this user turns it.
  auto stranger = tavlin::User::make("u-3", "linus");
  stranger->isFollowing = true;
  auto post = [](const std::shared_ptr<tavlin::User>& user) {
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didUpdateFollowUser, nullptr,
        {{tavlin::UserInfoKey::kUser, std::static_pointer_cast<kit::Object>(user)}});
  };
  // A notification about a different id leaves the button as it was.
  post(stranger);
  EXPECT_EQ(profile->followButton()->title(kit::ControlState::normal), "FOLLOW");
  // A separate User object with the same id turns the button and updates `other` itself, so
  // notifications are matched by id, not by pointer.
  auto followed = tavlin::User::make("u-2", "grace");
  followed->isFollowing = true;
  post(followed);
  EXPECT_EQ(profile->followButton()->title(kit::ControlState::normal), "FOLLOWING");
  EXPECT_TRUE(other->isFollowing);
}

// The follow box of a profile's header has the one look of a follow control on a header, the
// designer header's: its size, corners, outline, face and colours, following or not.
TEST_F(UserProfileVCTest, TheHeadersFollowBoxHasTheHeadersOneLook) {
  open(other);
  // Each pass posts a follow change for the person and compares the button with a fresh
  // RoundedButton styled by FollowLook::applyOnHeader with the same title.
  for (const bool following : {false, true}) {
    SCOPED_TRACE(following ? "following" : "not following");
    auto changed = tavlin::User::make("u-2", "grace");
    changed->isFollowing = following;
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didUpdateFollowUser, nullptr,
        {{tavlin::UserInfoKey::kUser, std::static_pointer_cast<kit::Object>(changed)}});
    settle();
    const auto& box = *profile->followButton();
    const auto look = std::make_shared<tavlin::RoundedButton>();
    tavlin::FollowLook::applyOnHeader(
        *look, following ? tavlin::FollowLook::kFollowingTitle : tavlin::FollowLook::kFollowTitle);
    EXPECT_EQ(box.title(kit::ControlState::normal), look->title(kit::ControlState::normal));
    EXPECT_EQ(box.frame().size,
              kit::Size(tavlin::FollowLook::kHeaderWidth, tavlin::FollowLook::kHeaderHeight));
    EXPECT_EQ(box.layer().cornerRadius, look->layer().cornerRadius);
    EXPECT_EQ(box.layer().borderWidth, look->layer().borderWidth);
    EXPECT_EQ(box.layer().borderColor, look->layer().borderColor);
    EXPECT_EQ(box.backgroundColor(), look->backgroundColor());
    EXPECT_EQ(box.titleLabel()->font(), look->titleLabel()->font());
    EXPECT_EQ(box.titleColor(kit::ControlState::normal),
              look->titleColor(kit::ControlState::normal));
    // It stays on the header, clear of the follower count beside it.
    const kit::Rect frame = support::ScreenDriver::frameInWindow(box);
    // The box must end inside the window and start at or right of the follower count's right edge.
    EXPECT_LE(frame.maxX(), window().bounds().width());
    EXPECT_GE(frame.minX(),
              support::ScreenDriver::frameInWindow(*profile->followerNumberLabel()).maxX());
  }
}

// Without a picture the header shows a head-and-shoulders disc between the bar and the name,
// touching neither, and not once the header has collapsed; with a picture, no disc.
TEST_F(UserProfileVCTest, AHeaderWithoutAPictureShowsADiscClearOfTheNameAndBar) {
  // A view counts as shown only when it is neither hidden nor fully transparent.
  const auto shows = [&](const kit::View& v) { return !v.isHidden() && v.alpha() > 0; };
  for (const bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture);
    // The picture URL is set before opening, so the header is built with or without a picture from
    // the start.
    other->profileImageURL =
        withPicture ? std::optional<std::string>("https://pics.example/grace.jpg") : std::nullopt;
    open(other);
    const auto disc =
        screen().find(By::identifier(UserProfileVC::kNoPictureIdentifier).includingHidden());
    ASSERT_TRUE(disc);
    EXPECT_EQ(shows(*disc), !withPicture);
    if (!withPicture) {
      const kit::Rect frame = support::ScreenDriver::frameInWindow(*disc);
      const std::shared_ptr<kit::View> neighbours[] = {
          profile->designerNameLabel(), profile->usernameLabel(),
          screen().find(By::identifier(UserProfileVC::kMenuButtonIdentifier))};
      for (const auto& neighbour : neighbours)
        EXPECT_FALSE(frame.intersects(support::ScreenDriver::frameInWindow(*neighbour)));
      // The item cards collapse the header.
      loadLists();
      screen().tap(By::identifier("UserProfileVC.tab1"));
      settle();
      clock().advance(1);
      settle();
      // Switching the items tab to cards collapses the header, as
      // CardsCollapseTheHeaderAndAPullExpandsIt shows. The disc must then disappear.
      screen().tap(*profile->dazzoedViewStyleButton());
      settle();
      clock().advance(1);
      settle();
      ASSERT_TRUE(profile->isHeaderCollapsed());
      EXPECT_FALSE(shows(*disc)) << "no room in the collapsed bar";
    }
    // Each pass dismisses its profile, so the next open presents a fresh one.
    profile->dismiss(true);
    settle();
  }
}

TEST_F(UserProfileVCTest, ASecondFollowTapWhileTheFirstIsOnItsWaySendsNothing) {
  // The held reply keeps the follow request unanswered until release().
  HeldReply reply(json{{"status", "success"}, {"message", "You added grace"}});
  server().reply("/apis/addRemoveFollowerUser", reply.handler());
  open(other);
  loadLists();
  screen().tap(*profile->followButton());
  // The first tap's request is recorded before the second tap, so the second tap happens while the
  // first request is still open.
  waitFor([&] { return requestsTo("/apis/addRemoveFollowerUser").size() == 1; });
  ASSERT_EQ(requestsTo("/apis/addRemoveFollowerUser").size(), 1u);
  screen().tap(*profile->followButton());
  settle();
  // Every other request has been answered; a second toggle would be held too.
  waitForReplies(1);
  // Only one follow request is recorded, because a second one would undo the first follow on the
  // service.
  EXPECT_EQ(requestsTo("/apis/addRemoveFollowerUser").size(), 1u)
      << "a second toggle would unfollow the person again";
  reply.release();
  // Once the held answer arrives, the single follow is applied to `other` and the button reads
  // FOLLOWING.
  waitFor([&] { return other->isFollowing; });
  settle();
  EXPECT_EQ(profile->followButton()->title(kit::ControlState::normal), "FOLLOWING");
}

TEST_F(UserProfileVCTest, TheOwnProfileIsKeptForTheMenuUntilSignOut) {
  // The weak pointer watches the profile's lifetime without keeping it alive.
  std::weak_ptr<UserProfileVC> weak;
  {
    // With no user given, the profile shows `me`. It lives in the main tab, offers the edit button
    // and hides the follow button.
    open(nullptr);
    weak = profile;
    EXPECT_TRUE(profile->liveInMainTab);
    EXPECT_EQ(profile->_user, me);
    EXPECT_FALSE(profile->editButton()->isHidden());
    EXPECT_EQ(profile->followButton()->alpha(), 0.0);
    EXPECT_EQ(UserProfileVC::mainTabInstance, profile);
    // The profile is dismissed and the test's reference is dropped. UserProfileVC::mainTabInstance
    // is then expected to be what keeps the profile alive.
    profile->dismiss(false);
    profile.reset();
    settle();
  }
  EXPECT_FALSE(weak.expired()) << "the menu's profile stays";
  // Signing out clears mainTabInstance. released(weak) then shows that nothing else still owns the
  // profile.
  tavlin::AuthenticationService::signOut();
  settle();
  EXPECT_FALSE(UserProfileVC::mainTabInstance);
  EXPECT_TRUE(released(weak));
}

TEST_F(UserProfileVCTest, TheFirstAppearanceLoadsTheListsIntoTheItemViews) {
  open(other);
  loadLists();
  waitFor([&] { return !requestsTo("/apis/getUserFolios").empty(); });
  settle();
  const auto paths = pathsRequested();
  // On first appearance each list is asked for exactly once.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/apis/getUserFolios"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/apis/getDazzoedItems"), 1);
  ASSERT_TRUE(profile->dazzoedDazzoableView());
  EXPECT_EQ(profile->dazzoedDazzoableView()->clothItems.size(), 2u);
  EXPECT_EQ(profile->dazzoedDazzoableView()->viewStyle, ProfileViewStyle::collectionView);
  // The lookbook view exists even when the lookbook list is empty. The "no items" text is absent
  // because two items came back.
  ASSERT_TRUE(profile->folioDazzoableView()) << "built even with no lookbooks";
  EXPECT_TRUE(profile->folioDazzoableView()->clothItems.empty());
  EXPECT_FALSE(screen().exists(By::text(UserProfileVC::kNoDazzoedText)));
}

// Lookbooks made or deleted elsewhere reach the lookbooks tab by identity: the one deleted is
// neither first nor last.
TEST_F(UserProfileVCTest, TheLookbooksTabFollowsLookbooksMadeAndDeletedElsewhere) {
  json folios = json::array();
  // The lookbooks arrive unsorted (f-64, f-12, f-30), so the later checks also prove that the list
  // keeps the service's order.
  for (const char* id : {"f-64", "f-12", "f-30"})
    folios.push_back({{"folio_id", id},
                      {"folio_title", std::string("Look ") + id},
                      {"user_id", "u-2"},
                      {"items", json::array({{{"item_id", std::string(id) + "-a"}},
                                             {{"item_id", std::string(id) + "-b"}}})}});
  server().reply("/apis/getUserFolios", json{{"status", "success"}, {"data", folios}});
  open(other);
  loadLists();
  screen().tap(By::identifier("UserProfileVC.tab2"));
  settle();
  clock().advance(1);  // the pager's slide to the tab
  settle();
  // settle() runs inside the wait because the lookbooks reach the profile through the main queue.
  waitFor([&] {
    settle();
    return profile->folioItems.size() == 3;
  });
  const auto shown = [&] {
    std::vector<std::string> ids;
    for (const auto& folio : profile->folioItems)
      ids.push_back(folio->id);
    return ids;
  };
  const auto post = [](const char* name, const std::shared_ptr<tavlin::FolioItem>& folio) {
    kit::NotificationCenter::defaultCenter().post(
        name, nullptr,
        {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
  };
  const auto made = std::make_shared<tavlin::FolioItem>(
      "f-5", "New", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  post(tavlin::NotificationName::didAddNewFolio, made);
  // The same lookbook is posted twice but appended once, at the end: f-64, f-12, f-30, f-5.
  post(tavlin::NotificationName::didAddNewFolio, made);
  EXPECT_EQ(shown(), (std::vector<std::string>{"f-64", "f-12", "f-30", "f-5"}));

  // The deletion is posted with a different object carrying only the id f-12, and it removes the
  // middle entry. Removal goes by id, not by pointer.
  post(tavlin::NotificationName::didDeleteFolioItem,
       std::make_shared<tavlin::FolioItem>("f-12", "",
                                           std::vector<std::shared_ptr<tavlin::ClothItem>>{}));
  settle();
  EXPECT_EQ(shown(), (std::vector<std::string>{"f-64", "f-30", "f-5"}));
  ASSERT_TRUE(profile->folioDazzoableView());
  std::vector<std::string> inView;
  for (const auto& item : profile->folioDazzoableView()->clothItems)
    inView.push_back(item->id);
  // The lookbook view's items must list the same ids in the same order as folioItems.
  EXPECT_EQ(inView, shown());
}

TEST_F(UserProfileVCTest, EmptyTabsSaySoOnceTheirListsHaveAnswered) {
  // With both lists empty, each tab shows its own empty text once its reply has arrived.
  server().reply("/apis/getDazzoedItems", json{{"data", json::array()}});
  open(other);
  waitFor([&] {
    return screen().exists(By::text(UserProfileVC::kNoDazzoedText)) &&
           screen().exists(By::text(UserProfileVC::kNoLookbooksText));
  });
  EXPECT_TRUE(screen().exists(By::text(UserProfileVC::kNoDazzoedText)));
  EXPECT_TRUE(screen().exists(By::text(UserProfileVC::kNoLookbooksText)));
}

// A lookbooks question that is refused or fails is not read as "no lookbooks": the tab says it
// could not load them, and the profile asks again when it next appears.
TEST_F(UserProfileVCTest, TheLookbooksTabSaysItCouldNotLoadAndAsksAgainOnTheNextAppearance) {
  // The cases are a "fail" status, an HTTP 503 answer, and a 200 answer whose body is HTML instead
  // of JSON. None of them may be read as an empty list.
  const struct {
    const char* name;
    LoopbackServer::Reply reply;
  } cases[] = {
      {"refused", LoopbackServer::Reply::json({{"status", "fail"}, {"message", "Not now"}})},
      {"server error", LoopbackServer::Reply::raw("down", 503)},
      {"unreadable", LoopbackServer::Reply::raw("<html>", 200, "text/html")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests from earlier cases stay recorded, so each case counts from where the previous one
    // left off.
    const auto asked = requestsTo("/apis/getUserFolios").size();
    server().reply("/apis/getUserFolios", c.reply);
    // The profile is pushed on the navigation stack, so going back to it makes it appear again.
    profile = push(std::make_shared<UserProfileVC>(other));
    const By failure = By::text(UserProfileVC::kLookbooksFailureText);
    const By empty = By::text(UserProfileVC::kNoLookbooksText);
    waitFor([&] { return screen().exists(failure) || screen().exists(empty); });
    ASSERT_TRUE(screen().exists(failure));
    EXPECT_FALSE(screen().exists(empty));
    ASSERT_EQ(requestsTo("/apis/getUserFolios").size(), asked + 1);

    // Away and back: asked again, and this time the lookbooks come.
    server().reply("/apis/getUserFolios", profileLookbooks({"f-8", "f-2"}));
    // Pushing a blank screen and going back makes the profile appear again. That second appearance
    // must ask for the lookbooks once more.
    push(std::make_shared<kit::ViewController>());
    driver().goBack();
    settle();
    // The failure text is gone as soon as the profile reappears, before the new answer arrives.
    ASSERT_FALSE(screen().exists(failure)) << "asked again on appearing";
    waitFor([&] { return profile->folioItems.size() == 2; });
    ASSERT_EQ(profile->folioItems.size(), 2u);
    EXPECT_EQ(profile->folioItems.at(0)->id, "f-8");
    EXPECT_EQ(requestsTo("/apis/getUserFolios").size(), asked + 2);
    EXPECT_FALSE(screen().exists(failure));
    EXPECT_FALSE(screen().exists(By::text(UserProfileVC::kNoLookbooksText)));
    // This pops the profile itself before the next case pushes a new one.
    driver().goBack();
    settle();
    // Both lookbook caches are emptied so the next case starts without the lookbooks loaded here.
    tavlin::FolioItemService::cachedFolioItems.clear();
    tavlin::FolioItemService::folioListIsLoaded.clear();
  }
}

// The third tab is named for what it lists: the person's lookbooks, from the first appearance on,
// and never the items they favourited.
TEST_F(UserProfileVCTest, TheLookbooksTabListsThePersonsLookbooksUnderItsName) {
  // Favourites are non-empty so that a tab filled from them would show up. They must never be
  // requested at all.
  server().reply("/apis/getFavoriteItems",
                 json{{"data", {profileItem("fav-1", "Scarf"), profileItem("fav-2", "Belt")}}});
  server().reply("/apis/getUserFolios", profileLookbooks({"f-7", "f-3", "f-5"}));
  open(other);
  loadLists();
  waitFor([&] { return profile->folioItems.size() == 3; });
  ASSERT_EQ(profile->folioItems.size(), 3u);
  EXPECT_EQ(profile->tabBarButton(2)->title(kit::ControlState::normal).value_or(""), "LOOKBOOKS");
  // Leaving the tab and coming back must not ask for the lookbooks again: one request in all.
  screen().tap(By::identifier("UserProfileVC.tab0"));
  settle();
  screen().tap(By::identifier("UserProfileVC.tab2"));
  settle();
  clock().advance(1);
  settle();
  ASSERT_TRUE(profile->folioDazzoableView());
  std::vector<std::string> shown;
  for (const auto& item : profile->folioDazzoableView()->clothItems)
    shown.push_back(item->id);
  EXPECT_EQ(shown, (std::vector<std::string>{"f-7", "f-3", "f-5"}));
  EXPECT_TRUE(requestsTo("/apis/getFavoriteItems").empty());
  EXPECT_EQ(requestsTo("/apis/getUserFolios").size(), 1u) << "one question for the lookbooks";
  EXPECT_FALSE(screen().exists(By::text(UserProfileVC::kNoLookbooksText)));
}

// The window paints a pushed profile at once, while the push still runs: its first frame shows the
// first tab marked with its underline under it, as it stays once the profile has appeared.
TEST_F(UserProfileVCTest, TheFirstFramePaintedShowsTheMarkedTabUnderlined) {
  auto page = std::make_shared<UserProfileVC>(other);
  // The profile is pushed with animation and laid out without settling, so the checks see the
  // first frame while the push still runs.
  navigation().pushViewController(page, true);
  window().layoutIfNeeded();
  ASSERT_TRUE(page->view()->window());
  const auto painted = [&] {
    // support::markedTab describes the selected button and the indicator as text, such as "INFO,
    // underlined".
    return support::markedTab(page->selectedTabBarButton().get(), *page->tabBarIndicator());
  };
  EXPECT_EQ(painted(), "INFO, underlined");
  settle();
  EXPECT_EQ(painted(), "INFO, underlined");
}

TEST_F(UserProfileVCTest, TappingATabMovesThePagerAndSelectsIt) {
  open(other);
  loadLists();
  screen().tap(By::identifier("UserProfileVC.tab2"));
  settle();
  clock().advance(1);
  settle();
  EXPECT_EQ(profile->tabBarIndex(), 2);
  EXPECT_EQ(profile->selectedTabBarButton(), profile->tabBarButton(2));
  // On the lookbooks tab only the lookbook style switch is shown. The items tab's switch is
  // hidden.
  EXPECT_FALSE(profile->folioViewStyleButton()->isHidden());
  EXPECT_TRUE(profile->dazzoedViewStyleButton()->isHidden());
  EXPECT_EQ(profile->tabBarIndicator()->frame().origin.x, 250.0);
  waitFor([&] {
    const auto paths = pathsRequested();
    return std::count(paths.begin(), paths.end(), "/apis/getUserFolios") == 1;
  });
  const auto paths = pathsRequested();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/apis/getUserFolios"), 1);

  // Tapping the shown tab only records the tap.
  screen().tap(By::identifier("UserProfileVC.tab2"));
  settle();
  EXPECT_EQ(profile->tappedTabBarIndex, 2);
  EXPECT_EQ(server().requestCount(), paths.size());
}

TEST_F(UserProfileVCTest, CardsCollapseTheHeaderAndAPullExpandsIt) {
  open(other);
  loadLists();
  screen().tap(By::identifier("UserProfileVC.tab1"));
  settle();
  clock().advance(1);
  settle();
  ASSERT_FALSE(profile->dazzoedViewStyleButton()->isHidden());
  EXPECT_FALSE(profile->isHeaderCollapsed());
  // While the header is expanded, the item view does not take swipes.
  EXPECT_FALSE(profile->dazzoedDazzoableView()->isDazzoable) << "no swiping while expanded";

  // Switching to cards puts the view in swipe style, collapses the header, allows swiping and
  // moves the tab bar to tabBarExpandTop + 20.
  screen().tap(*profile->dazzoedViewStyleButton());
  settle();
  clock().advance(1);
  settle();
  EXPECT_EQ(profile->dazzoedDazzoableView()->viewStyle, ProfileViewStyle::swipeView);
  EXPECT_TRUE(profile->isHeaderCollapsed());
  EXPECT_TRUE(profile->dazzoedDazzoableView()->isDazzoable);
  EXPECT_EQ(profile->tabBarView()->frame().origin.y, UserProfileVC::tabBarExpandTop + 20);

  // collapseHeader(false) expands the header again with animation. Advancing the clock by one lets
  // the animation finish before the tab bar's position is read.
  profile->collapseHeader(false);
  clock().advance(1);
  settle();
  EXPECT_FALSE(profile->isHeaderCollapsed());
  EXPECT_EQ(profile->tabBarView()->frame().origin.y, 355.0);
}

// Each item page's grid/cards switch lies on none of the page's pictures, in either style, on
// one's own profile and on another's.
TEST_F(UserProfileVCTest, TheStyleSwitchLiesOnNoPictureOfItsPage) {
  server().reply("/apis/getUserFolios", profileLookbooks({"f-4", "f-9"}));
  // The frames in the window of the shown picture views under `view`.
  const auto pictures = [](const kit::View& view) {
    std::vector<kit::Rect> found;
    const auto walk = [&found](const auto& self, const kit::View& v) -> void {
      if (v.isHidden() || v.alpha() == 0)
        return;
      if (dynamic_cast<const kit::ImageView*>(&v))
        found.push_back(support::ScreenDriver::frameInWindow(v));
      for (const auto& sub : v.subviews())
        self(self, *sub);
    };
    walk(walk, view);
    return found;
  };
  // The check runs on one's own profile and on another's, because the header and its buttons
  // differ between them.
  for (const auto& person : {me, other}) {
    SCOPED_TRACE(person->id);
    open(person);
    loadLists();
    waitFor([&] { return profile->folioItems.size() == 2; });
    settle();
    for (int tab : {1, 2}) {
      SCOPED_TRACE(tab);
      screen().tap(By::identifier("UserProfileVC.tab" + std::to_string(tab)));
      settle();
      clock().advance(1);
      settle();
      const auto button =
          tab == 1 ? profile->dazzoedViewStyleButton() : profile->folioViewStyleButton();
      const auto items = tab == 1 ? profile->dazzoedDazzoableView() : profile->folioDazzoableView();
      ASSERT_TRUE(items);
      ASSERT_FALSE(button->isHidden());
      // Each page is checked in its current style, then the switch is tapped, and it is checked
      // again in the other style.
      for (int style = 0; style < 2; ++style) {
        const kit::Rect switchFrame = support::ScreenDriver::frameInWindow(*button);
        const auto shown = pictures(*items);
        // A page with no pictures would pass without checking anything, so at least one picture is
        // required.
        EXPECT_FALSE(shown.empty());
        for (const kit::Rect& picture : shown)
          EXPECT_FALSE(picture.intersects(switchFrame)) << "style " << style;
        screen().tap(*button);
        settle();
        clock().advance(1);
        settle();
      }
    }
    profile->dismiss(true);
    settle();
  }
}

TEST_F(UserProfileVCTest, TheFollowerCountOpensTheFollowersOnlyFromItsText) {
  // The profile sits in a navigation controller so the followers list can be pushed over it.
  auto navigation =
      std::make_shared<kit::NavigationController>(std::make_shared<UserProfileVC>(other));
  present(navigation);
  profile = std::dynamic_pointer_cast<UserProfileVC>(navigation->topViewController());
  ASSERT_TRUE(profile);
  auto count = profile->followerNumberLabel();
  const auto frame = support::ScreenDriver::frameInWindow(*count);
  // A tap two points inside the count's right edge falls beside the text and must open nothing. A
  // tap four points from its left edge opens the followers of u-2.
  screen().tapAt({frame.origin.x + frame.size.width - 2, frame.origin.y + frame.size.height / 2});
  settle();
  EXPECT_EQ(navigation->topViewController(), profile) << "beside the text";
  screen().tapAt({frame.origin.x + 4, frame.origin.y + frame.size.height / 2});
  settle();
  auto followers = std::dynamic_pointer_cast<tavlin::UserTableVC>(navigation->topViewController());
  ASSERT_TRUE(followers);
  EXPECT_EQ(followers->type.kind, tavlin::UserTableType::Kind::userFollowers);
  EXPECT_EQ(followers->type.id, "u-2");
}

// The counts move on other screens: the profile asks for them each time it appears, shows the
// answer to its latest question only, and asks again after a follow of the person.
TEST_F(UserProfileVCTest, TheCountsAreAskedForAgainEachTimeTheProfileAppearsAndAfterAFollow) {
  // This builds a profile reply with the given post and follower counts.
  auto counts = [](int posts, int followers) {
    return json{{"status", "success"},
                {"data",
                 {{"id", "u-2"},
                  {"username", "grace"},
                  {"post_number", posts},
                  {"follower_number", followers}}}};
  };
  auto shown = [&] {
    return std::pair{profile->postNumberLabel()->text(), profile->followerNumberLabel()->text()};
  };
  // This polls until both labels match, then asserts, so that a timeout reports what was shown.
  auto waitShown = [&](const std::string& posts, const std::string& followers) {
    waitFor([&] { return shown() == std::pair{posts, followers}; });
    EXPECT_EQ(shown(), (std::pair{posts, followers}));
  };
  server().reply("/apis/getUserProfile", counts(13, 4));
  auto navigation =
      std::make_shared<kit::NavigationController>(std::make_shared<UserProfileVC>(other));
  present(navigation);
  profile = std::dynamic_pointer_cast<UserProfileVC>(navigation->topViewController());
  ASSERT_TRUE(profile);
  waitShown("13", "4");
  ASSERT_EQ(requestsTo("/apis/getUserProfile").size(), 1u);
  // The counts are asked for with the shown person's id as profile_user_id.
  EXPECT_EQ(requestsTo("/apis/getUserProfile").front().json()["profile_user_id"], "u-2");

  // Back from the followers list twice: the first answer comes last and is not shown.
  auto openFollowersAndComeBack = [&] {
    const auto frame = support::ScreenDriver::frameInWindow(*profile->followerNumberLabel());
    screen().tapAt({frame.origin.x + 4, frame.origin.y + frame.size.height / 2});
    settle();
    ASSERT_NE(navigation->topViewController(), profile);
    driver().goBack();
    settle();
    ASSERT_EQ(navigation->topViewController(), profile);
  };
  // The second appearance's question is held with 14 posts. The third is answered at once with 15.
  // When the held 14 finally arrives, it must not replace 15, because only the latest question's
  // answer is shown.
  HeldReply late(counts(14, 4));
  server().reply("/apis/getUserProfile", late.handler());
  openFollowersAndComeBack();
  // The held request must be recorded before the reply is swapped, so that the held handler, not
  // the new reply, receives it.
  waitFor([&] { return requestsTo("/apis/getUserProfile").size() == 2; });
  server().reply("/apis/getUserProfile", counts(15, 4));
  openFollowersAndComeBack();
  waitShown("15", "4");
  late.release();
  // Running the queue lets the late answer arrive before checking that it changed nothing.
  queue().runFor(1);
  EXPECT_EQ(shown(), (std::pair<std::string, std::string>{"15", "4"}));

  // A follow makes the profile ask for the counts again, and the new follower count of 5 is shown.
  server().reply("/apis/addRemoveFollowerUser",
                 json{{"status", "success"}, {"message", "You added grace"}});
  server().reply("/apis/getUserProfile", counts(15, 5));
  screen().tap(*profile->followButton());
  waitShown("15", "5");
}

// A follow ended elsewhere (a block from the person's post list ends it on the service) shows on
// the profile when it is back on top, with the counts; one the service still holds stays.
TEST_F(UserProfileVCTest, TheFollowButtonShowsTheFollowTheServiceHoldsWhenTheProfileIsBack) {
  struct Case {
    bool blocked;
    const char* followers;
    const char* button;
  };
  // When blocked, the service reports 6 followers and no follow, so the button reads FOLLOW.
  // Otherwise it still reports 7 and a follow, so the button reads FOLLOWING.
  const Case cases[] = {{true, "6", "FOLLOW"}, {false, "7", "FOLLOWING"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The flag is reset for each case because the blocked case leaves it false.
    other->isFollowing = true;
    auto reply = [](int followers, bool following) {
      return json{{"status", "success"},
                  {"data",
                   {{"id", "u-2"},
                    {"username", "grace"},
                    {"post_number", 12},
                    {"follower_number", followers},
                    {"is_following", following ? "1" : "0"}}}};
    };
    server().reply("/apis/getUserProfile", reply(7, true));
    auto navigation =
        std::make_shared<kit::NavigationController>(std::make_shared<UserProfileVC>(other));
    present(navigation);
    profile = std::dynamic_pointer_cast<UserProfileVC>(navigation->topViewController());
    ASSERT_TRUE(profile);
    waitFor([&] { return profile->followerNumberLabel()->text() == "7"; });
    ASSERT_EQ(profile->followButton()->title(kit::ControlState::normal), "FOLLOWING");

    // The person's post list (where the block is made) over the profile, then back.
    navigation->pushViewController(std::make_shared<kit::ViewController>(), true);
    settle();
    // The request count is taken and the reply swapped after the push, so only the reappearance's
    // question gets the new answer.
    const std::size_t asked = requestsTo("/apis/getUserProfile").size();
    server().reply("/apis/getUserProfile", reply(c.blocked ? 6 : 7, !c.blocked));
    driver().goBack();
    settle();
    waitFor([&] { return requestsTo("/apis/getUserProfile").size() > asked; });
    // All replies are answered before the labels and the shared user are read.
    waitForReplies();
    settle();
    EXPECT_EQ(profile->followerNumberLabel()->text(), c.followers);
    EXPECT_EQ(profile->followButton()->title(kit::ControlState::normal), c.button);
    EXPECT_EQ(other->isFollowing, !c.blocked);
    // Dismissing without animation clears the stage for the next case's presentation.
    navigation->dismiss(false);
    settle();
  }
}

// Each case uploads a picked photo and ends differently: accepted, refused, or with the connection
// dropped. Only an accepted upload keeps the new picture.
TEST_F(UserProfileVCTest, ANewPictureIsPickedSquareScaledUploadedAndKeptOnlyWhenTaken) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    bool kept;
  };
  const Case cases[] = {
      {"taken",
       LoopbackServer::Reply::json(
           {{"status", "success"}, {"data", {{"profile_pic", "https://pics.example/new.jpg"}}}}),
       true},
      {"refused", LoopbackServer::Reply::json({{"status", "fail"}, {"message", "Too big"}}), false},
      {"connection lost", LoopbackServer::Reply::drop(), false},
  };
  // The photo is 1200 by 900. The picker is set to square photos, so its middle 900 by 900 square
  // is taken and shown scaled to 600 by 600.
  writePhoto("me.png", {1200, 900});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/updateProfilePic", c.reply);
    // The picture URL is cleared on each pass, so the profile opens showing the no-picture disc.
    me->profileImageURL.reset();
    open(nullptr);
    const auto disc =
        screen().find(By::identifier(UserProfileVC::kNoPictureIdentifier).includingHidden());
    ASSERT_TRUE(disc);
    EXPECT_FALSE(disc->isHidden()) << "no picture yet";
    const auto before = server().requestCount();
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->configuration().startOnScreen,
              kit::MediaPickerConfiguration::Screen::library);
    EXPECT_EQ(picker->configuration().libraryMediaType,
              kit::MediaPickerConfiguration::Media::photos);
    EXPECT_EQ(picker->configuration().maxNumberOfItems, 1);
    EXPECT_TRUE(picker->configuration().onlySquareImagesFromLibrary);
    EXPECT_FALSE(picker->configuration().showsPhotoFilters);
    // This selects the only photo and finishes picking.
    picker->toggle(0);
    picker->done();
    waitFor([&] {
      settle();
      return profile->shownPicture() != nullptr;
    });
    ASSERT_TRUE(profile->shownPicture());
    EXPECT_EQ(profile->shownPicture()->size().width, 600) << "the middle square, 600 wide";
    EXPECT_EQ(profile->shownPicture()->size().height, 600);
    // The picture shows and the picker closes before the upload has an answer.
    EXPECT_EQ(driver().topMostPresented(), profile) << "the picker closes at once";
    // The picture is encoded on a worker and the upload starts from a main-queue task, so the
    // queue runs while waiting.
    waitFor([&] {
      settle();
      return server().requestCount() > before && !UserProfileVC::isUploadingPicture();
    });
    const auto uploads = requestsTo("/apis/updateProfilePic");
    ASSERT_FALSE(uploads.empty());
    const auto& sent = uploads.back();
    // The upload has two parts: the picture under "profile_pic", then the user's id.
    ASSERT_EQ(sent.parts.size(), 2u);
    EXPECT_EQ(sent.parts[0].name, "profile_pic");
    EXPECT_EQ(sent.parts[1].bytes, "u-1");
    if (c.kept) {
      EXPECT_EQ(me->profileImageURL, "https://pics.example/new.jpg");
      // loadCurrentUser reads the saved user back, so the new URL must have been stored as well as
      // set in memory.
      ASSERT_TRUE(tavlin::loadCurrentUser());
      EXPECT_EQ(tavlin::loadCurrentUser()->profileImageURL, "https://pics.example/new.jpg");
      EXPECT_TRUE(profile->shownPicture());
      EXPECT_TRUE(disc->isHidden()) << "the picture took the empty header's place";
    } else {
      // A refused or dropped upload clears the picture it showed and brings the disc back.
      EXPECT_FALSE(me->profileImageURL);
      EXPECT_FALSE(profile->shownPicture()) << "the refused picture is not kept";
      EXPECT_FALSE(disc->isHidden()) << "the empty header is back";
    }
    profile->dismiss(false);
    settle();
  }
}

TEST_F(UserProfileVCTest, NoSecondPictureWhileOneUploadsAndACancelledPickerChangesNothing) {
  writePhoto("me.png", {300, 300});
  // The upload stays unanswered until release(), so the second picker attempt happens while it is
  // in flight.
  HeldReply held(
      json{{"status", "success"}, {"data", {{"profile_pic", "https://pics.example/a.jpg"}}}});
  server().reply("/apis/updateProfilePic", held.handler());
  open(nullptr);
  auto picker = openPicker();
  ASSERT_TRUE(picker);
  picker->toggle(0);
  picker->done();
  waitFor([&] {
    settle();
    return !requestsTo("/apis/updateProfilePic").empty();
  });
  const auto first = profile->shownPicture();
  ASSERT_TRUE(first);
  // A 300 by 300 photo is not scaled up, unlike the larger photo in the previous test.
  EXPECT_EQ(first->size().width, 300) << "a small picture keeps its size";
  // While the first upload is open, the edit sheet's picture action presents no picker.
  EXPECT_FALSE(openPicker()) << "the first upload is still under way";

  held.release();
  waitFor([&] {
    settle();
    return me->profileImageURL.has_value();
  });
  // After the upload is answered, the picker opens again. Cancelling it keeps the same picture
  // object and sends no second upload.
  picker = openPicker();
  ASSERT_TRUE(picker);
  screen().tap(support::By::identifier(kit::MediaPicker::kCancelIdentifier));
  settle();
  EXPECT_EQ(driver().topMostPresented(), profile);
  EXPECT_EQ(profile->shownPicture(), first);
  EXPECT_EQ(requestsTo("/apis/updateProfilePic").size(), 1u);
}

TEST_F(UserProfileVCTest, TheInfoTabShowsWebsiteLocationAndAboutAndFollowsASavedEdit) {
  server().reply("/apis/updateProfile", json{{"status", "success"}, {"message", "ok"}});
  other->mainURL = "https://grace.example";
  other->location = "Arlington";
  other->bio = "Rear admiral <b>& compiler</b>";
  open(other);
  // The rows come in the order website, location, about. The about text is shown as written,
  // markup included.
  EXPECT_EQ(infoRows(), (std::vector<std::string>{"https://grace.example", "Arlington",
                                                  "Rear admiral <b>& compiler</b>"}));
  profile->dismiss(false);
  settle();

  // Nothing filled in (or only blanks) shows no bare icons, and says so.
  me->bio = " \u3000\n";
  open(nullptr);
  EXPECT_EQ(infoRows(), (std::vector<std::string>{}));
  EXPECT_TRUE(screen().exists(By::text(UserProfileVC::kNoInfoText)));
  auto frame = openInfoEditor();
  ASSERT_TRUE(frame);
  frame->profileEditVC->mainURLTextField()->setText("ada.example");
  frame->profileEditVC->locationTextField()->setText("London");
  frame->profileEditVC->checkUserInfoModified();
  screen().tap(By::identifier(tavlin::ProfileEditVCContainer::kDoneButtonIdentifier));
  // settle() runs inside the wait until the editor has gone. The rows then list the website and
  // then the location, with no about row.
  waitFor([&] {
    settle();
    return profile->presentedViewController() == nullptr;
  });
  EXPECT_EQ(infoRows(), (std::vector<std::string>{"ada.example", "London"}));
  EXPECT_FALSE(screen().exists(By::text(UserProfileVC::kNoInfoText)));
}

TEST_F(UserProfileVCTest, ASavedEditReachesAProfileOpenedWithAnotherRecordOfTheSamePerson) {
  server().reply("/apis/updateProfile", json{{"status", "success"}, {"message", "ok"}});
  // This is a separate User object with `me`'s id, not the signed-in record. The saved edit must
  // still reach the profile built from it.
  auto fetched = tavlin::User::make("u-1", "ada");  // as a fresh fetch of the profile gives it
  fetched->fullName = "Ada Lovelace";
  auto navigation =
      std::make_shared<kit::NavigationController>(std::make_shared<UserProfileVC>(fetched));
  present(navigation);
  profile = std::dynamic_pointer_cast<UserProfileVC>(navigation->topViewController());
  ASSERT_TRUE(profile);
  auto frame = openInfoEditor();
  ASSERT_TRUE(frame);
  frame->profileEditVC->fullNameTextField()->setText("Ada King");
  frame->profileEditVC->locationTextField()->setText("London");
  frame->profileEditVC->checkUserInfoModified();
  screen().tap(By::identifier(tavlin::ProfileEditVCContainer::kDoneButtonIdentifier));
  waitFor([&] {
    settle();
    return profile->designerNameLabel()->text() == "Ada King";
  });
  EXPECT_EQ(profile->designerNameLabel()->text(), "Ada King");
  // The fetched record has no website or about, so only the new location row shows.
  EXPECT_EQ(infoRows(), (std::vector<std::string>{"London"}));
}

TEST_F(UserProfileVCTest, APagerWithoutWidthKeepsItsTab) {
  open(other);
  auto pager = profile->pageScrollView();
  // Scrolling a pager of zero width must leave the tab index at 0.
  pager->setFrame({0, 0, 0, 0});
  pager->setContentOffset({10, 0});
  EXPECT_EQ(profile->tabBarIndex(), 0);
}

TEST_F(UserProfileVCTest, SignedOutActionsAskToSignIn) {
  open(other);
  // Signing out after the profile is open makes the follow tap show the not-signed-in alert.
  tavlin::currentUser = nullptr;
  screen().tap(By::identifier(UserProfileVC::kFollowButtonIdentifier));
  settle();
  auto alert = driver().alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), UserProfileVC::kNotSignedInTitle);
  EXPECT_EQ(alert->message(), UserProfileVC::kNotSignedInMessage);
}

TEST_F(UserProfileVCTest, ASavedEditRefreshesTheHeader) {
  server().reply("/apis/updateProfile", json{{"status", "success"}, {"message", "ok"}});
  open(nullptr);
  auto frame = openInfoEditor();
  ASSERT_TRUE(frame);
  frame->profileEditVC->fullNameTextField()->setText("Ada King");
  frame->profileEditVC->checkUserInfoModified();
  screen().tap(By::identifier(tavlin::ProfileEditVCContainer::kDoneButtonIdentifier));
  waitFor([&] { return profile->designerNameLabel()->text() == "Ada King"; });
  EXPECT_EQ(profile->designerNameLabel()->text(), "Ada King");
}

TEST_F(UserProfileVCTest, ListsArrivingAfterTheScreenIsGoneReachNobody) {
  HeldReply held(json{{"data", {profileItem("i9", "Late")}}});
  // The items reply is held until after the profile is gone.
  server().reply("/apis/getDazzoedItems", held.handler());
  std::weak_ptr<UserProfileVC> weak;
  {
    open(other);
    weak = profile;
    // Both requests must be recorded before dismissal, so the held one is in flight when the
    // profile goes away.
    ASSERT_TRUE(server().waitForRequests(2));
    profile->dismiss(false);
    profile.reset();
  }
  settle();
  // The in-flight request does not keep the profile alive.
  EXPECT_TRUE(released(weak));
  held.release();
  queue().runFor(1);
  // The late answer produces exactly one log line naming the profile and its dispose step.
  EXPECT_EQ(logged("UserProfileVC", "dispose"), 1);
}

}  // namespace
