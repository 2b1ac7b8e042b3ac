/*
 * Tests UIUtil's shared screen helpers and WebLink's link rule against a loopback API server, a
 * driven window and a clock the test moves by hand. SetUp replaces the item, designer and user
 * screen factories in Screens::shared() with ones that build OpenedScreen records, and opened()
 * reads those records back from the navigation stack in push order. The cases cover the single
 * progress overlay and banner, links opened in the in-app browser or handed to the desktop browser
 * after a question, and stale items, designers and users refreshed before their screen opens. They
 * also cover the follow toggle's outcome table. Tests that must control a picture download call
 * holdDownloads first, then finish it through finishDownload at a chosen clock time.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/BrowserViewController.hpp"
#include "platform/ui/ExternalBrowser.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Designer.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/model/User.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/BrowserOpener.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::ClothItem;
using tavlin::Designer;
using tavlin::UIUtil;
using tavlin::User;

// Seconds in an hour, since stamps are set as kit::Date::now() minus a number of seconds; 12 *
// kHour is 43200, the boundary case in the refresh test.
constexpr double kHour = 3600;

// A screen the seams open, remembering what it was opened for.
class OpenedScreen : public kit::ViewController {
 public:
  // `what` holds the label the factory gives, such as "item i-1"; `image` is set only by the item
  // factory.
  explicit OpenedScreen(std::string what) : what(std::move(what)) {}
  std::string what;
  std::shared_ptr<kit::Image> image;
};

class UIUtilTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The base SetUp runs first so the window and server exist before the factories are swapped; the
  // item factory copies the item's picture so a test can see which image the screen received.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    auto& seams = tavlin::Screens::shared();
    seams.makeClothItemDetailVC = [](std::shared_ptr<ClothItem> item) {
      auto screen = std::make_shared<OpenedScreen>("item " + item->id);
      screen->image = item->image;
      return screen;
    };
    seams.makeDesignerVC = [](std::shared_ptr<Designer> designer) {
      return std::make_shared<OpenedScreen>("designer " + designer->id);
    };
    seams.makeUserProfileVC = [](std::shared_ptr<User> user) {
      return std::make_shared<OpenedScreen>("user " + user->id);
    };
  }

  // The screens opened on the window's stack, in order.
  std::vector<std::string> opened() {
    // Pushes arrive through the main queue, so without settling a screen just opened would not yet
    // be on the stack.
    settle();
    std::vector<std::string> names;
    for (const auto& screen : navigation().viewControllers()) {
      // The cast skips the root and any other controller, so only screens built by the three
      // factories are counted.
      if (auto shown = std::dynamic_pointer_cast<OpenedScreen>(screen))
        names.push_back(shown->what);
    }
    return names;
  }
  std::shared_ptr<OpenedScreen> top() {
    // Null when the top controller was not built by a factory.
    return std::dynamic_pointer_cast<OpenedScreen>(navigation().topViewController());
  }
  bool overlayShown() { return UIUtil::progressOverlay() != nullptr; }

  // A negative `seconds` puts the stamp in the future, which the refresh rule also treats as off
  // by that much.
  std::shared_ptr<ClothItem> itemFetchedAgo(double seconds) {
    auto item = std::make_shared<ClothItem>("i-1", "Maison", 120, "EUR");
    item->freshTimestamp = kit::Date::now() - seconds;
    return item;
  }
  // The item reply: an item with one detail picture.
  static json itemReply() {
    // The id matches the one itemFetchedAgo gives, and the one picture address is what the
    // downloader is asked for.
    return json{
        {"status", "success"},
        {"data",
         {{"item", {{"item_id", "i-1"}, {"item_image", {"https://img.example.com/coat.jpg"}}}}}}};
  }
  // A downloader the test answers by hand.
  void holdDownloads() {
    // Each call records its address and keeps only the latest completion, so finishDownload
    // answers the most recent request and the screen waits until the test calls it.
    UIUtil::imageDownloader = [this](const std::string& url,
                                     std::function<void(std::shared_ptr<kit::Image>)> done) {
      downloads.push_back(url);
      finishDownload = std::move(done);
    };
  }

  std::vector<std::string> downloads;
  std::function<void(std::shared_ptr<kit::Image>)> finishDownload;
};

// Showing into the same view returns the existing overlay and logs a skip; showing into another
// view makes a new overlay there and takes the first one away.
TEST_F(UIUtilTest, OneOverlayAtATime) {
  auto first = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 100});
  auto second = std::make_shared<kit::View>(kit::Rect{0, 0, 100, 100});
  auto shown = UIUtil::showProgress(first);
  EXPECT_EQ(UIUtil::showProgress(first), shown);
  EXPECT_EQ(logged("already presenting in the given view, skip...", "showProgress(inView:)"), 1);
  auto moved = UIUtil::showProgress(second);
  EXPECT_NE(moved, shown);
  EXPECT_EQ(moved->superview(), second);
  // The old overlay leaves its view only once the clock moves on, so the check comes after a
  // one-second advance, as does the check after hideProgress.
  clock().advance(1);
  EXPECT_EQ(shown->superview(), nullptr) << "the first overlay left its view";
  UIUtil::hideProgress();
  clock().advance(1);
  EXPECT_EQ(moved->superview(), nullptr);
  EXPECT_FALSE(overlayShown());
}

// The second banner replaces the first at once and gets its own three seconds from when it is
// shown: it still shows 2.9 seconds after being shown, has stopped at 3.0, and leaves the view,
// clearing currentBanner, one second later.
TEST_F(UIUtilTest, OneBannerAtATimeOnTheTopMostScreenForThreeSeconds) {
  auto top = present(std::make_shared<kit::ViewController>());
  auto first =
      UIUtil::showBanner("Saved", "In your lookbook", kit::Color::black(), kit::Color::white(), 14);
  clock().advance(1);
  auto second = std::static_pointer_cast<kit::Banner>(
      UIUtil::showBanner("Followed", "bea", kit::Color::white(), kit::Color::black(), 12));
  EXPECT_EQ(first->superview(), nullptr) << "the first goes at once";
  EXPECT_EQ(second->superview(), top->view());
  EXPECT_EQ(UIUtil::currentBanner(), second);
  // The last argument of showBanner, 12 here, is the detail label's font size.
  EXPECT_EQ(second->detailLabel()->font(), (kit::Font{"AvenirNext-DemiBold", 12}));
  EXPECT_EQ(second->detailLabel()->textColor(), kit::Color::black());
  EXPECT_EQ(second->detailLabel()->text(), "bea");
  clock().advance(2.9);
  EXPECT_TRUE(second->isShowing());
  clock().advance(0.1);
  EXPECT_FALSE(second->isShowing());
  clock().advance(1);
  EXPECT_EQ(second->superview(), nullptr);
  EXPECT_FALSE(UIUtil::currentBanner());
}

// A link with no scheme gains https and a lower-case host while its path keeps its capitals; a
// refused scheme, or no presenter while no main tab bar is set, presents nothing.
TEST_F(UIUtilTest, ALinkOpensInTheInAppBrowserOverItsPresenter) {
  UIUtil::openURL("WWW.Example.COM/Coat", home());
  settle();
  auto browser = std::dynamic_pointer_cast<kit::BrowserViewController>(driver().topMostPresented());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->url(), "https://www.example.com/Coat") << "secure, the path's capitals kept";
  browser->dismiss(false);
  settle();

  UIUtil::openURL("javascript:alert(1)", home());
  UIUtil::openURL("https://example.com", nullptr);  // no presenter and no main tab bar
  settle();
  // The navigation controller still being top-most shows neither call presented anything.
  EXPECT_EQ(driver().topMostPresented(), navigation().shared_from_this());

  // Without a presenter the main tab bar presents it.
  tavlin::currentMainTabBC = present(std::make_shared<tavlin::MainTabBC>());
  UIUtil::openURL("https://example.com/a", nullptr);
  settle();
  browser = std::dynamic_pointer_cast<kit::BrowserViewController>(driver().topMostPresented());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->presentingViewController(), tavlin::currentMainTabBC);
}

// The in-app browser asks nothing, but takes the same rule as every road out.
TEST_F(UIUtilTest, TheInAppBrowserOpensEveryLinkByTheOneRule) {
  // For each case from support::leavingLinks the in-app browser's address and the BrowserOpener's
  // record must both equal the expected address, or both be empty when the link is refused.
  support::BrowserOpener opener;
  for (const auto& c : support::leavingLinks()) {
    SCOPED_TRACE("link \"" + c.link + "\"");
    // Cleared per case so one link's record cannot satisfy the next.
    opener.clear();
    UIUtil::openURL(c.link, home());
    settle();
    auto browser =
        std::dynamic_pointer_cast<kit::BrowserViewController>(driver().topMostPresented());
    // Comparing optionals lets "no browser" match a refused link's nullopt in the same
    // expectation.
    EXPECT_EQ(browser ? std::optional<std::string>(browser->url()) : std::nullopt, c.opened);
    EXPECT_EQ(opener.addresses(),
              c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{});
    // Dismissed so the next case reads a fresh top-most controller.
    if (browser)
      browser->dismiss(false);
    settle();
  }
}

// A refresh happens only when the stamp is more than twelve hours from now in either direction;
// exactly 43200 seconds is not enough, so that case opens straight away with no request.
TEST_F(UIUtilTest, AnItemIsFetchedAgainOnlyWhenItsStampIsTwelveHoursOffEitherWay) {
  struct Case {
    double age;
    bool fetched;
  };
  for (const Case& c : {Case{11 * kHour, false}, Case{13 * kHour, true}, Case{-11 * kHour, false},
                        Case{-13 * kHour, true}, Case{43200, false}}) {
    SCOPED_TRACE(c.age);
    server().reply("/apis/getItemById", itemReply());
    // With no downloader the reply's picture address does not hold the push, so the item opens as
    // soon as the reply is handled.
    UIUtil::imageDownloader = nullptr;
    const auto before = server().requestCount();
    UIUtil::showClothItem(itemFetchedAgo(c.age), home());
    if (c.fetched) {
      EXPECT_TRUE(overlayShown());
      // While the request is in flight the overlay is up and only the root controller is on the
      // stack.
      EXPECT_EQ(navigation().viewControllers().size(), 1u) << "nothing opens before the answer";
      waitFor([&] { return !opened().empty(); });
      EXPECT_EQ(server().requests().back().json(), (json{{"item_id", "i-1"}}));
    }
    EXPECT_EQ(opened(), std::vector<std::string>{"item i-1"});
    EXPECT_EQ(server().requestCount(), before + (c.fetched ? 1 : 0));
    EXPECT_FALSE(overlayShown());
    // Popping back keeps each case's opened() check from seeing the previous case's screen.
    navigation().popToRootViewController(false);
  }
}

// A refreshed item whose picture is still loading keeps the overlay up and opens nothing; two
// seconds in it is still waiting, and finishing the download pushes the screen with that picture.
TEST_F(UIUtilTest, AStaleItemWithoutAPictureWaitsForItsFirstPicture) {
  holdDownloads();
  server().reply("/apis/getItemById", itemReply());
  UIUtil::showClothItem(itemFetchedAgo(13 * kHour), home());
  waitFor([&] { return !downloads.empty(); });
  EXPECT_EQ(downloads, std::vector<std::string>{"https://img.example.com/coat.jpg"});
  clock().advance(2);
  EXPECT_TRUE(overlayShown());
  EXPECT_TRUE(opened().empty());
  auto picture = kit::Image::filled({4, 4}, kit::Color::white());
  finishDownload(picture);
  EXPECT_EQ(opened(), std::vector<std::string>{"item i-1"});
  EXPECT_EQ(top()->image, picture);
  EXPECT_FALSE(overlayShown());
  // Ten more seconds pass the picture wait's limit, and the screen must not be pushed a second
  // time.
  clock().advance(10);
  EXPECT_EQ(opened().size(), 1u) << "the wait that lost changes nothing";
}

// The picture wait lasts ten seconds: at 9.9 only the root is on the stack, at 10.0 the item opens
// without a picture and the overlay goes.
TEST_F(UIUtilTest, APictureSlowerThanTenSecondsIsDroppedAndTheItemOpensWithoutIt) {
  holdDownloads();
  server().reply("/apis/getItemById", itemReply());
  UIUtil::showClothItem(itemFetchedAgo(13 * kHour), home());
  waitFor([&] { return !downloads.empty(); });
  clock().advance(9.9);
  EXPECT_EQ(navigation().viewControllers().size(), 1u) << "still waiting";
  EXPECT_TRUE(overlayShown());
  clock().advance(0.1);
  EXPECT_EQ(opened(), std::vector<std::string>{"item i-1"});
  EXPECT_FALSE(top()->image);
  EXPECT_FALSE(overlayShown());
  clock().advance(2);
  // The download finishes two seconds after the limit, and its picture must not reach the screen
  // already shown.
  finishDownload(kit::Image::filled({4, 4}, kit::Color::white()));
  EXPECT_EQ(opened().size(), 1u);
  EXPECT_FALSE(top()->image) << "the late picture is ignored";
}

// AppHooks::install sets the app's own imageDownloader; the recording item factory is saved before
// and put back after so opened() can still see the item screen.
TEST_F(UIUtilTest, TheAppWaitsForThePictureThroughTheImageCache) {
  // The app's hooks, with this test's recorder in place of the real item screen.
  const auto recordItemScreen = tavlin::Screens::shared().makeClothItemDetailVC;
  tavlin::AppHooks::install();
  tavlin::Screens::shared().makeClothItemDetailVC = recordItemScreen;
  ASSERT_TRUE(UIUtil::imageDownloader);
  // A 6 by 4 picture is served as PNG so the size check can tell the downloaded image from any
  // other.
  const auto png = *kit::Image::filled({6, 4}, kit::Color::white())->pngData();
  server().reply("/img/coat.png",
                 LoopbackServer::Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  const std::string address = server().url("/img/coat.png");
  server().reply("/apis/getItemById",
                 json{{"status", "success"},
                      {"data", {{"item", {{"item_id", "i-1"}, {"item_image", {address}}}}}}});
  UIUtil::showClothItem(itemFetchedAgo(13 * kHour), home());
  waitFor([&] { return !opened().empty(); });
  ASSERT_TRUE(top()->image);
  EXPECT_EQ(top()->image->size(), (kit::Size{6, 4}));
  // After the screen opens, the image cache still holds the picture in memory under its address.
  EXPECT_TRUE(kit::ImageCache::shared().memoryImage(address)) << "kept for the item screen";
}

// A reply whose status is "fail" still opens the item with the data it already had.
TEST_F(UIUtilTest, AFailedRefreshOpensTheItemAsItWasAndAGonePresenterOpensNothing) {
  server().reply("/apis/getItemById", json{{"status", "fail"}});
  UIUtil::showClothItem(itemFetchedAgo(13 * kHour), home());
  waitFor([&] { return !opened().empty(); });
  EXPECT_EQ(opened(), std::vector<std::string>{"item i-1"});
  navigation().popToRootViewController(false);
  settle();

  // HeldReply keeps the server from answering until release(), so the presenter can be dropped
  // while the request is pending.
  HeldReply reply(itemReply());
  server().reply("/apis/getItemById", reply.handler());
  auto presenter = push(std::make_shared<kit::ViewController>());
  std::weak_ptr<kit::ViewController> gone = presenter;
  const auto before = server().requestCount();
  UIUtil::showClothItem(itemFetchedAgo(13 * kHour), presenter);
  // The local reference is dropped before the pop so that the weak pointer can show the presenter
  // was released.
  presenter.reset();
  navigation().popViewController(false);
  settle();
  EXPECT_TRUE(released(gone));
  reply.release();
  // Waiting for the count makes sure the held reply was actually delivered before the half-second
  // run checks that nothing opened.
  waitFor([&] { return server().requestCount() == before + 1; });
  queue().runFor(0.5);
  EXPECT_TRUE(opened().empty());
}

// A stale designer with an id is fetched by designer_id under the overlay, and the reply fills
// fullName from designer_name and isFavorited from is_favorite.
TEST_F(UIUtilTest, ADesignerIsRefreshedByIdentifierUnderTheOverlayOrByNameWithout) {
  auto designer = Designer::make("d-1", "maison");
  designer->networkUpdateTimestamp = kit::Date::now() - 13 * kHour;
  server().reply("/apis/getDesignerInfo",
                 json{{"status", "success"},
                      {"data", {{"designer_name", "Maison Vert"}, {"is_favorite", true}}}});
  UIUtil::showDesigner(designer, home());
  EXPECT_TRUE(overlayShown());
  waitFor([&] { return !opened().empty(); });
  EXPECT_EQ(onlyRequest().json(), (json{{"designer_id", "d-1"}}));
  EXPECT_EQ(designer->fullName, "Maison Vert");
  EXPECT_TRUE(designer->isFavorited);
  EXPECT_FALSE(overlayShown());
  navigation().popToRootViewController(false);

  // A designer with an empty id is fetched by username with no overlay; waitForRequests(2) counts
  // the first part's request too.
  auto unnamed = Designer::make("", "atelier");
  server().reply("/apis/getDesignerInfo", LoopbackServer::Reply::hang());
  UIUtil::showDesigner(unnamed, home());
  EXPECT_FALSE(overlayShown());
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_EQ(server().requests().back().json(), (json{{"username", "atelier"}}));
  // The server never answers, and fifty seconds is enough for the request to fail, after which the
  // screen opens anyway with the empty id in its label.
  clock().advance(50);
  EXPECT_EQ(opened(), std::vector<std::string>{"designer "}) << "a failed refresh still opens";
}

TEST_F(UIUtilTest, AUserOpensTheirProfileAndAFreshUserIsNotFetched) {
  auto user = User::make("u-9", "bea");
  // An hour-old stamp is fresh, so the profile opens with no request.
  user->networkUpdateTimestamp = kit::Date::now() - kHour;
  UIUtil::showUser(user, home());
  EXPECT_EQ(opened(), std::vector<std::string>{"user u-9"});
  EXPECT_EQ(server().requestCount(), 0u);
  navigation().popToRootViewController(false);

  // Without a profile screen to open, nothing opens.
  tavlin::Screens::shared().makeUserProfileVC = [](auto) { return nullptr; };
  UIUtil::showUser(user, home());
  EXPECT_TRUE(opened().empty());
}

// A room item stamped now does nothing at all, neither a request nor a screen; one never stamped
// is fetched under the overlay and opens only when the reply succeeds.
TEST_F(UIUtilTest, ARoomItemIsFetchedWhenStaleAndOpensOnlyWhenFound) {
  auto fresh = std::make_shared<tavlin::RoomItemDetails>("i-1");
  fresh->freshTimestamp = kit::Date::now();
  UIUtil::refreshRoomItemIfNeeded(fresh, home());
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(server().requestCount(), 0u);

  server().reply("/apis/getItemById", json{{"status", "fail"}});
  auto neverFetched = std::make_shared<tavlin::RoomItemDetails>("i-1");
  UIUtil::refreshRoomItemIfNeeded(neverFetched, home());
  EXPECT_TRUE(overlayShown());
  waitFor([&] { return !overlayShown(); });
  EXPECT_TRUE(opened().empty()) << "nothing found, nothing opens";

  server().reply("/apis/getItemById", itemReply());
  UIUtil::refreshRoomItemIfNeeded(neverFetched, home());
  waitFor([&] { return !opened().empty(); });
  EXPECT_EQ(opened(), std::vector<std::string>{"item i-1"});
}

// Each case sets the follow state, answers the request one way and checks the resulting state,
// follower count and notification. "added" leaves the target followed and "removed" leaves it not
// followed. A status other than "success" flips the starting state, and a failure keeps it and
// posts nothing. A designer's count goes from 5 to 6 on a follow that ends followed and stays at 0
// in every unfollow case; a user's count never changes.
TEST_F(UIUtilTest, TheFollowToggleAppliesTheResultCodeTable) {
  enum class Target { user, designer };
  enum class Request { follow, unfollow };
  struct Case {
    Target target;
    Request request;
    LoopbackServer::Reply reply;
    bool following;
    std::int64_t followers;
    bool notified;
  };
  const auto answer = [](const char* message) {
    return LoopbackServer::Reply::json({{"status", "success"}, {"message", message}});
  };
  // A failure: the time-out, whose code 2 arrives on the clock rather than from another thread.
  const auto failed = LoopbackServer::Reply::hang();
  // The status differs from "success" in spacing, case and a newline, and the table treats it
  // apart from the "success" replies.
  const auto other = LoopbackServer::Reply::json({{"status", " SUCCESS\n"}});
  // Users start with 5 followers (never changed here), designers with 5, or 0 to unfollow.
  const Case cases[] = {
      {Target::user, Request::follow, answer("added"), true, 5, true},
      {Target::user, Request::follow, answer("removed"), false, 5, true},
      {Target::user, Request::follow, failed, false, 5, false},
      {Target::user, Request::follow, other, true, 5, true},
      {Target::user, Request::unfollow, answer("added"), true, 5, true},
      {Target::user, Request::unfollow, answer("removed"), false, 5, true},
      {Target::user, Request::unfollow, failed, true, 5, false},
      {Target::user, Request::unfollow, other, false, 5, true},
      {Target::designer, Request::follow, answer("added"), true, 6, true},
      {Target::designer, Request::follow, answer("removed"), false, 5, true},
      {Target::designer, Request::follow, failed, false, 5, false},
      {Target::designer, Request::follow, other, true, 6, true},
      {Target::designer, Request::unfollow, answer("added"), true, 0, true},
      {Target::designer, Request::unfollow, answer("removed"), false, 0, true},
      {Target::designer, Request::unfollow, failed, true, 0, false},
      {Target::designer, Request::unfollow, other, false, 0, true},
  };
  signIn("u-1");
  for (const Case& c : cases) {
    const bool isDesigner = c.target == Target::designer;
    const bool unfollow = c.request == Request::unfollow;
    // The case's index, taken from its address in the array, tells the traced cases apart.
    SCOPED_TRACE(std::string(isDesigner ? "designer " : "user ") +
                 (unfollow ? "unfollow " : "follow ") + std::to_string(&c - cases));
    std::shared_ptr<User> target =
        isDesigner ? Designer::make("d-1", "maison") : User::make("u-2", "bea");
    // The starting state decides the direction: a followed target is unfollowed, which asks first.
    target->isFollowing = unfollow;
    target->numberOfFollowers = isDesigner && unfollow ? 0 : 5;
    int notifications = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        isDesigner ? tavlin::NotificationName::didUpdateFollowDesigner
                   : tavlin::NotificationName::didUpdateFollowUser,
        nullptr, [&](const kit::Notification& n) {
          ++notifications;
          // The notification carries the same target object under the key for its kind.
          EXPECT_EQ(n.userInfoObject<User>(isDesigner ? tavlin::UserInfoKey::kDesigner
                                                      : tavlin::UserInfoKey::kUser),
                    target);
        });
    const std::string path =
        isDesigner ? "/apis/addRemoveFollowerDesigner" : "/apis/addRemoveFollowerUser";
    server().reply(path, c.reply);
    const auto before = server().requestCount();
    auto source = std::make_shared<kit::View>(kit::Rect{10, 10, 80, 30});
    if (isDesigner)
      UIUtil::toggleFollow(std::static_pointer_cast<Designer>(target), source, home());
    else
      UIUtil::toggleFollow(target, source, home());
    // An unfollow shows an action sheet titled with the username and anchored to the source view,
    // and sends nothing until "Unfollow" is tapped.
    if (unfollow) {
      settle();
      auto sheet = driver().alert();
      ASSERT_TRUE(sheet);
      EXPECT_EQ(sheet->title(), "Unfollow " + target->username);
      EXPECT_EQ(sheet->message(), "Are you sure?");
      EXPECT_EQ(sheet->preferredStyle(), kit::AlertControllerStyle::actionSheet);
      EXPECT_EQ(sheet->popoverAnchor.sourceView.lock(), source);
      EXPECT_EQ(server().requestCount(), before) << "nothing is sent before the answer";
      driver().tapAlertAction("Unfollow");
    }
    ASSERT_TRUE(server().waitForRequests(before + 1));
    EXPECT_EQ(server().requests().back().path, path);
    // A case that expects no notification moves the clock fifty seconds so the unanswered request
    // fails before the state is checked.
    if (c.notified)
      waitFor([&] { return notifications == 1; });
    else
      clock().advance(50);
    EXPECT_EQ(target->isFollowing, c.following);
    EXPECT_EQ(target->numberOfFollowers, c.followers);
    EXPECT_EQ(notifications, c.notified ? 1 : 0);
  }
}

// Cancelling the question sends no request and leaves the user followed; a null source view is
// accepted.
TEST_F(UIUtilTest, CancellingAnUnfollowSendsNothing) {
  signIn("u-1");
  auto user = User::make("u-2", "bea");
  user->isFollowing = true;
  UIUtil::toggleFollow(user, nullptr, home());
  settle();
  driver().tapAlertAction("Cancel");
  queue().runFor(0.5);
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_TRUE(user->isFollowing);
}

// openableURL trims surrounding whitespace, lower-cases the scheme and host, keeps the path's case
// and adds https when no scheme is given. It keeps http and returns nullopt for any other scheme,
// user credentials, an "@" before the host, a port that is not all digits, an empty host, spaces
// and the empty string.
TEST_F(UIUtilTest, OnlyWebAddressesAreOpenedAndALinkWithoutSchemeIsSecure) {
  struct Case {
    const char* link;
    std::optional<std::string> url;
  };
  for (const Case& c : {
           Case{"WWW.Example.COM/Coat", "https://www.example.com/Coat"},
           Case{"HTTPS://Example.com/a?b=1#c", "https://example.com/a?b=1#c"},
           Case{"https://\xc3\x89"
                "cole.example/A",
                "https://\xc3\xa9"
                "cole.example/A"},
           Case{"\xc2\xa0https://example.com/a\t", "https://example.com/a"},
           Case{"http://shop.example.com", "http://shop.example.com"},
           Case{"example.com:8080/x", "https://example.com:8080/x"},
           Case{"javascript:alert(1)", std::nullopt},
           Case{"ftp://example.com/file", std::nullopt},
           Case{"mailto:hello@example.com", std::nullopt},
           Case{"tavlin://item/1", std::nullopt},
           Case{"https://user:pw@example.com", std::nullopt},
           Case{"https://example.com@evil.example/coat", std::nullopt},
           Case{"example.com@evil.example", std::nullopt},
           Case{"https://example.com:80a", std::nullopt},
           Case{"https://", std::nullopt},
           Case{"not a link", std::nullopt},
           Case{"", std::nullopt},
       }) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(tavlin::WebLink::openableURL(c.link), c.url);
  }
}

// A link in a page (the contest rules, a spotlight article) is read by the one rule: a link that
// names where it leads gives on that road what it gives on every other, and a relative one is
// resolved against its page and then taken by the rule, so a blank refuses it there too.
TEST_F(UIUtilTest, APagesLinkIsReadAsEveryOtherRoadReadsIt) {
  using tavlin::WebLink;
  // An absolute link gives the same result from openableURL as from pageLinkURL, with either the
  // rules page or an empty base; a relative link is resolved against the base first and then
  // judged by the same rule.
  const std::string rules = "https://tavlin.app/legal/contest/rules.html";
  struct Case {
    const char* link;
    std::optional<std::string> url;
  };
  for (const Case& c : {
           Case{"tavlin.app:8443/prizes", "https://tavlin.app:8443/prizes"},
           Case{" Tavlin.App:8443?week=2 ", "https://tavlin.app:8443?week=2"},
           Case{"HTTPS://Tavlin.App/Prizes#entries", "https://tavlin.app/Prizes#entries"},
           Case{"https://tavlin.app/prize list", std::nullopt},
           Case{"https://tavlin.app/prize\tlist", std::nullopt},
           Case{"https://tavlin.app/r\xc3\xa8gles", "https://tavlin.app/r\xc3\xa8gles"},
           Case{"https://tavlin.app:80a/prizes", std::nullopt},
           Case{"https://tavlin.app@evil.example/prizes", std::nullopt},
           Case{"localhost:3000/prizes", "https://localhost:3000/prizes"},
           Case{"tel:123", std::nullopt},
           Case{"javascript:alert(1)", std::nullopt},
           Case{"mailto:rules@tavlin.app", std::nullopt},
       }) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(WebLink::openableURL(c.link), c.url) << "the rule";
    EXPECT_EQ(WebLink::pageLinkURL(rules, c.link), c.url) << "a link in the rules";
    EXPECT_EQ(WebLink::pageLinkURL("", c.link), c.url) << "a link in an article";
  }
  // Relative links: an article, which has no address of its own, opens none.
  for (const Case& c : {
           // "prizes.html" replaces the last path segment, ".." climbs one folder and "//" borrows
           // only the base's scheme. An address inside the query is not read as a scheme or port,
           // and a percent escape is kept while a raw space or control byte is refused.
           Case{"prizes.html", "https://tavlin.app/legal/contest/prizes.html"},
           Case{"../faq#entries", "https://tavlin.app/legal/faq#entries"},
           Case{"//Shop.Example/denim", "https://shop.example/denim"},
           Case{"winners?back=http://a.example:80/",
                "https://tavlin.app/legal/contest/winners?back=http://a.example:80/"},
           Case{"prize%20list.html", "https://tavlin.app/legal/contest/prize%20list.html"},
           Case{"prize list.html", std::nullopt},
           Case{"/prize\x7flist", std::nullopt},
       }) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(WebLink::pageLinkURL(rules, c.link), c.url) << "a link in the rules";
    EXPECT_EQ(WebLink::pageLinkURL("", c.link), std::nullopt) << "a link in an article";
  }
}

// The one way out for an address: the question, then the desktop's browser, which is told
// nothing of an address that is not a web page, and whose failure to start is said.
TEST_F(UIUtilTest, AnAddressLeavesForTheBrowserOnlyAfterYesAndAFailureIsSaid) {
  // confirmAndOpen asks first and hands the address to the opener only after "Yes"; addresses the
  // rule refuses, such as a file scheme or a raw space, present no question at all.
  auto screen = push(std::make_shared<OpenedScreen>("links"));
  {
    support::BrowserOpener opener;
    support::expectOpensOnlyOnYes(
        driver(), opener,
        [&] { tavlin::WebLink::confirmAndOpen("https://shop.example.com/Coat?id=4", *screen); },
        "https://shop.example.com/Coat?id=4");
    support::expectLinksLeaveByTheOneRule(driver(), opener, [&](const std::string& link) {
      tavlin::WebLink::confirmAndOpen(link, *screen);
    });
    for (const char* address : {"file:///etc/passwd", "https://shop.example.com/a b"}) {
      tavlin::WebLink::confirmAndOpen(address, *screen);
      settle();
      EXPECT_FALSE(screen->presentedViewController()) << address;
    }
  }
  // An opener built with false reports a failed start, which must still be recorded and then told
  // in an alert that "OK" dismisses, leaving the screen on top.
  support::BrowserOpener failing(false);
  tavlin::WebLink::confirmAndOpen("https://shop.example.com/coat", *screen);
  settle();
  driver().tapAlertAction("Yes");
  EXPECT_EQ(failing.addresses(), std::vector<std::string>{"https://shop.example.com/coat"});
  const auto told = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  ASSERT_TRUE(told);
  EXPECT_EQ(told->message(), "Your web browser could not be opened.");
  driver().tapAlertAction("OK");
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_EQ(navigation().topViewController(), screen);
}

// The desktop's own opener, with a stand-in xdg-open that finds no browser and exits with 3 after
// a moment: "Yes" is answered, once xdg-open has exited, with the failure line.
TEST_F(UIUtilTest, ABrowserThatExitsWithAFailureIsToldAfterYes) {
  // A shell script written as xdg-open records its first argument, sleeps 0.2 seconds and exits
  // with 3, and setDesktopProgram points ExternalBrowser at it.
  const auto bin = tempDir() / "bin";
  const auto ran = tempDir() / "ran";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    // printf with '%s' writes no newline, so getline reads back exactly the address passed.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << ran.string() << "'\nsleep 0.2\nexit 3\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  kit::ExternalBrowser::setDesktopProgram((bin / "xdg-open").string());
  auto screen = push(std::make_shared<OpenedScreen>("links"));
  bool answered = false;
  kit::ExternalBrowser::setOpener(
      [&](const std::string& url, kit::ExternalBrowser::Completion done) {
        // The wrapper flags the completion so the test can wait for the script's exit rather than
        // a fixed time.
        kit::ExternalBrowser::openWithDesktop(url, [&answered, done](bool opened) {
          answered = true;
          done(opened);
        });
      });
  tavlin::WebLink::confirmAndOpen("Shop.Example.com/Coat", *screen);
  settle();
  const auto told = [&] {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  };
  ASSERT_TRUE(told()) << "no question";
  driver().tapAlertAction("Yes");
  // runUntil gives up after 30, so a script that never answers fails the test instead of hanging
  // it.
  ASSERT_TRUE(queue().runUntil([&] { return answered; }, 30)) << "xdg-open's exit never answered";
  settle();
  ASSERT_TRUE(told()) << "nothing said after xdg-open exited with 3";
  EXPECT_EQ(told()->message(), std::optional<std::string>("Your web browser could not be opened."));
  std::ifstream handed(ran);
  std::string address;
  std::getline(handed, address);
  // The address handed over has already been normalised: https added, host lower-cased, path case
  // kept.
  EXPECT_EQ(address, "https://shop.example.com/Coat");
}

}  // namespace
