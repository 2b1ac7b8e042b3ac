/*
 * Drives UserTableVC screens against a loopback API server. Each test scripts a reply for each
 * service path, opens a list of one kind, waits for its rows, then taps row labels and checks
 * label texts, request counts and alerts. SetUp signs a user in and registers the account screens
 * before any list is pushed. The helpers all read the shared `list` field, so `open` must run
 * before any of them. HeldReply keeps a request in flight, which lets a test check what a second
 * tap sends while the first is still unanswered. The last tests build UserTableCell on its own to
 * check avatars and layout without a list.
 */
#include "src/accounts/UserTableVC.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Renderer.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/accounts/AccountsScreens.hpp"
#include "src/accounts/UserProfileVC.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::UserTableCell;
using tavlin::UserTableType;
using tavlin::UserTableVC;

// Builds one listed person the way the people services send them; the follow flag goes out as 1 or
// 0, not as a JSON boolean.
json listedUser(const std::string& id, const std::string& name, bool following = false) {
  return {{"id", id}, {"username", name}, {"is_following", following ? 1 : 0}};
}

class UserTableVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The base SetUp runs first so the screen and server exist. The signed-in id "u-1" is what makes
  // a listed "u-1" the person's own row.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::currentUser = tavlin::User::make("u-1", "ada");
    tavlin::registerAccountsScreens();
  }
  // Pushes a new list and makes `list` point at it; a later `open` repoints `list` at the newer
  // screen.
  std::shared_ptr<UserTableVC> open(UserTableType type) {
    list = push(std::make_shared<UserTableVC>(std::move(type)));
    return list;
  }
  // Waits until the table shows `rows` rows.
  void waitForRows(int rows) {
    // Settling after the wait lets layout finish. The assertion then repeats the check, so a count
    // that changed while settling still fails the test.
    waitFor([&] { return list->userTableView()->numberOfRowsInSection(0) == rows; });
    settle();
    ASSERT_EQ(list->userTableView()->numberOfRowsInSection(0), rows);
  }
  std::shared_ptr<UserTableCell> row(int index) {
    // Returns null when the row's cell is not a UserTableCell.
    return std::dynamic_pointer_cast<UserTableCell>(list->userTableView()->cellForRow({0, index}));
  }
  // Taps the middle of a row's right-hand label, where its text is.
  void tapLabel(int index) {
    // The right-hand label is where the follow, unblock and block taps land. Settling lets the
    // tap's handlers run before the caller checks anything.
    screen().tap(*row(index)->extraInfoLabel());
    settle();
  }
  // The newest list opened; null until the first `open`.
  std::shared_ptr<UserTableVC> list;
};

// The reply lists the signed-in person first and then the same second person twice. Three rows are
// expected, so duplicate entries are not merged.
TEST_F(UserTableVCTest, FollowersFollowFromARowAndEveryRowOfThatPersonFollows) {
  server().reply(
      "/apis/getUserFollowers",
      json{{"status", "success"},
           {"data",
            {listedUser("u-1", "ada"), listedUser("u-2", "grace"), listedUser("u-2", "grace")}}});
  server().reply("/apis/addRemoveFollowerUser",
                 json{{"status", "success"}, {"message", "You added grace"}});
  // The follow reply is already scripted, so the tap below is answered at once.
  open(UserTableType::userFollowers("u-9"));
  waitForRows(3);
  EXPECT_EQ(list->titleLabel()->text(), "FOLLOWERS");
  EXPECT_TRUE(list->rightButton()->isHidden());
  EXPECT_EQ(server().requests().at(0).json().at("profile_user_id"), "u-9");
  EXPECT_EQ(row(0)->extraInfoLabel()->text(), "") << "no follow button for oneself";
  EXPECT_EQ(row(1)->extraInfoLabel()->text(), "FOLLOW");

  tapLabel(1);
  // Waits on the third row because it changes last, through the notification rather than the tap.
  waitFor([&] { return row(2)->extraInfoLabel()->text() == "FOLLOWING"; });
  EXPECT_EQ(row(1)->extraInfoLabel()->text(), "FOLLOWING");
  EXPECT_EQ(row(2)->extraInfoLabel()->text(), "FOLLOWING") << "updated by the notification";
}

TEST_F(UserTableVCTest, ASecondTapWhileTheFollowIsOnItsWaySendsNothing) {
  server().reply("/apis/getUserFollowers",
                 json{{"status", "success"},
                      {"data", {listedUser("u-2", "grace"), listedUser("u-2", "grace")}}});
  // The follow reply stays held until `release`, so the first follow is still in flight during the
  // taps that follow.
  support::HeldReply reply(json{{"status", "success"}, {"message", "You added grace"}});
  server().reply("/apis/addRemoveFollowerUser", reply.handler());
  open(UserTableType::userFollowers("u-9"));
  waitForRows(2);
  tapLabel(0);
  // Two requests: the list load, then the follow.
  ASSERT_TRUE(server().waitForRequests(2));
  tapLabel(0);
  // The second row is the same person, so it is refused just as the repeated tap on the first row
  // is.
  tapLabel(1);  // another row of the same person
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 2u) << "the toggle would flip the follow back";
  // The label changes only when the answer arrives, so while the follow is in flight it still
  // reads FOLLOW.
  EXPECT_EQ(row(0)->extraInfoLabel()->text(), "FOLLOW") << "nothing shown before the answer";
  EXPECT_FALSE(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()))
      << "no unfollow question either";

  reply.release();
  waitFor([&] { return row(0)->extraInfoLabel()->text() == "FOLLOWING"; });
  EXPECT_EQ(row(1)->extraInfoLabel()->text(), "FOLLOWING");
  // Answered, a tap means what the label shows: the person is followed, so it asks to unfollow.
  tapLabel(0);
  auto sheet = driver().alert();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->alertTitle(), "Unfollow grace");
  // The unfollow question waits for a choice, so no third request has gone out yet.
  EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(UserTableVCTest, ASecondTapWhileAnUnblockIsOnItsWaySendsNothing) {
  // The blocked list names the member under `block_user_id`, not `id`.
  const json blocked = {{"block_user_id", "u-3"}, {"username", "linus"}};
  server().reply("/apis/blockedUserList", json{{"status", "success"}, {"data", {blocked}}});
  support::HeldReply reply(json{{"status", "success"}});
  server().reply("/apis/unBlocked", reply.handler());
  // A block reply is scripted so that a stray block request would be answered and counted, rather
  // than hang.
  server().reply("/apis/blockUser", json{{"status", "success"}});
  open(UserTableType::blockedList("u-1"));
  waitForRows(1);
  tapLabel(0);
  // The load and the held unblock.
  ASSERT_TRUE(server().waitForRequests(2));
  tapLabel(0);
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 2u) << "a block would follow the unblock";
  reply.release();
  waitFor([&] { return row(0)->extraInfoLabel()->text() == "Block"; });
  EXPECT_EQ(row(0)->extraInfoLabel()->text(), "Block");
  // The last request is still the unblock: the second tap sent no block.
  EXPECT_EQ(server().requests().back().path, "/apis/unBlocked");
}

// The right button is hidden on each of these lists except the blocked list.
TEST_F(UserTableVCTest, EachPeopleListAsksItsOwnSourceAndHasItsTitle) {
  struct Case {
    UserTableType type;
    std::string path, key, title;
  };
  const Case cases[] = {
      {UserTableType::userFollowers("u-9"), "/apis/getUserFollowers", "profile_user_id",
       "FOLLOWERS"},
      {UserTableType::designerFollowers("d-4"), "/apis/getDesignerFollowers", "designer_id",
       "FOLLOWERS"},
      {UserTableType::postLikers("p-7"), "/apis/postUserLike", "post_id", "LIKES"},
      {UserTableType::blockedList("u-1"), "/apis/blockedUserList", "user_id", "Blocked Accounts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server().reply(c.path, json{{"status", "success"}, {"data", json::array()}});
    // Requests pile up across cases because earlier lists stay pushed, so each check is made
    // relative to the count before this open.
    const auto before = server().requestCount();
    open(c.type);
    ASSERT_TRUE(server().waitForRequests(before + 1));
    const auto sent = server().requests().back();
    EXPECT_EQ(sent.path, c.path);
    // Each service is sent the list's id under its own key, e.g. a post's likers go out as post_id
    // "p-7".
    EXPECT_EQ(sent.json().at(c.key), c.type.id);
    EXPECT_EQ(list->titleLabel()->text(), c.title);
    EXPECT_EQ(list->rightButton()->isHidden(), c.type.kind != UserTableType::Kind::blockedList);
  }
}

// For each list kind the load is held. The empty-list line must be absent while loading and appear
// only after the empty answer arrives.
TEST_F(UserTableVCTest, AnEmptyListSaysSoOnlyOnceItsLoadHasAnswered) {
  struct Case {
    UserTableType type;
    std::string path;
    const char* text;
  };
  const Case cases[] = {
      {UserTableType::userFollowers("u-9"), "/apis/getUserFollowers",
       UserTableVC::kNoFollowersText},
      {UserTableType::designerFollowers("d-4"), "/apis/getDesignerFollowers",
       UserTableVC::kNoFollowersText},
      {UserTableType::postLikers("p-7"), "/apis/postUserLike", UserTableVC::kNoLikesText},
      {UserTableType::blockedList("u-1"), "/apis/blockedUserList", UserTableVC::kNoBlockedText},
      {UserTableType::contestLeaderboard("c-9"), "/apis/contestLeaderboard_new",
       UserTableVC::kNoEntriesText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    support::HeldReply reply(json{{"status", "success"}, {"data", json::array()}});
    server().reply(c.path, reply.handler());
    const auto before = server().requestCount();
    open(c.type);
    ASSERT_TRUE(server().waitForRequests(before + 1));
    settle();
    EXPECT_FALSE(screen().exists(By::text(c.text))) << "not while loading";
    reply.release();
    waitFor([&] { return screen().exists(By::text(c.text)); });
    EXPECT_TRUE(screen().exists(By::text(c.text)));
    // Pops the list, so the next case starts from a fresh screen.
    driver().goBack();
    settle();
  }

  // A list with people in it shows them and no line.
  server().reply(
      "/apis/blockedUserList",
      json{{"status", "success"}, {"data", {{{"block_user_id", "u-3"}, {"username", "linus"}}}}});
  open(UserTableType::blockedList("u-1"));
  waitForRows(1);
  EXPECT_FALSE(screen().exists(By::text(UserTableVC::kNoBlockedText)));
}

// The likes list shows follow labels too, so a signed-out tap on one must ask the person to sign
// in.
TEST_F(UserTableVCTest, AFollowWhileSignedOutAsksToSignIn) {
  server().reply("/apis/postUserLike",
                 json{{"status", "success"}, {"data", {listedUser("u-2", "grace")}}});
  open(UserTableType::postLikers("p-1"));
  waitForRows(1);
  EXPECT_EQ(list->titleLabel()->text(), "LIKES");
  // Signing out only after the rows are loaded leaves the list built for a signed-in person; only
  // the tap sees nobody signed in.
  tavlin::currentUser = nullptr;
  tapLabel(0);
  auto alert = driver().alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), UserTableVC::kNotSignedInTitle);
}

TEST_F(UserTableVCTest, UnblockAndBlockAgainKeepTheRow) {
  // The service lists the member only while blocked: the row stays all the same, saying what a
  // tap now does.
  bool isBlocked = true;
  // The handlers share `isBlocked` by reference. Unblock clears it and block sets it, so each
  // reload reflects the last change.
  server().reply("/apis/blockedUserList", [&](const LoopbackServer::Request&) {
    json data = json::array();
    if (isBlocked)
      data.push_back({{"block_user_id", "u-3"}, {"username", "linus"}});
    return LoopbackServer::Reply::json({{"status", "success"}, {"data", data}});
  });
  server().reply("/apis/unBlocked", [&](const LoopbackServer::Request&) {
    isBlocked = false;
    return LoopbackServer::Reply::json({{"status", "success"}});
  });
  server().reply("/apis/blockUser", [&](const LoopbackServer::Request&) {
    isBlocked = true;
    return LoopbackServer::Reply::json({{"status", "success"}});
  });
  open(UserTableType::blockedList("u-1"));
  waitForRows(1);
  EXPECT_EQ(list->titleLabel()->text(), "Blocked Accounts");
  // The row's model says blocked, which is why the label offers Unblock.
  ASSERT_TRUE(list->users.at(0)->isBlocked);
  EXPECT_EQ(row(0)->extraInfoLabel()->text(), "Unblock");
  tapLabel(0);
  waitFor([&] { return row(0)->extraInfoLabel()->text() == "Block"; });
  // Lets any reload triggered by the unblock land before the rows are counted. That reload lists
  // nobody, yet the row must stay.
  waitForReplies();
  settle();
  ASSERT_EQ(list->users.size(), 1u) << "the unblocked member's row went";
  EXPECT_EQ(row(0)->extraInfoLabel()->text(), "Block");
  // The same row now blocks again, and the label returns to Unblock.
  tapLabel(0);
  waitFor([&] { return row(0)->extraInfoLabel()->text() == "Unblock"; });
  EXPECT_EQ(row(0)->extraInfoLabel()->text(), "Unblock");
  EXPECT_EQ(list->users.size(), 1u);
}

// A block made on another screen (a profile, a post's sheet) ends the follows both ways on the
// service: an open list of people shows it at once, a list of likes leaves the member out, and the
// blocked list lists them; the unblock brings their like back and takes them out of the blocked
// list.
TEST_F(UserTableVCTest, OpenListsFollowABlockAndAnUnblockMadeElsewhere) {
  // The block and unblock are made through UserService and never through the list. The open list
  // only learns of them through its own reload.
  struct Case {
    UserTableType type;
    std::string path;
    // The member's row before the block, after it, and after the unblock ("" for no row).
    std::string before, blocked, unblocked;
  };
  const Case cases[] = {
      {UserTableType::userFollowers("u-7"), "/apis/getUserFollowers", "FOLLOWING", "FOLLOW",
       "FOLLOW"},
      {UserTableType::designerFollowers("d-4"), "/apis/getDesignerFollowers", "FOLLOWING", "FOLLOW",
       "FOLLOW"},
      {UserTableType::postLikers("p-7"), "/apis/postUserLike", "FOLLOWING", "", "FOLLOW"},
      {UserTableType::blockedList("u-1"), "/apis/blockedUserList", "", "Unblock", ""},
  };
  // Both flags are shared by the handlers below and reset per case. A block also ends the follow,
  // so the member later lists as FOLLOW.
  bool isBlocked = false;
  bool following = true;
  server().reply("/apis/blockUser", [&](const LoopbackServer::Request&) {
    isBlocked = true;
    following = false;
    return LoopbackServer::Reply::json({{"status", "success"}});
  });
  server().reply("/apis/unBlocked", [&](const LoopbackServer::Request&) {
    isBlocked = false;
    return LoopbackServer::Reply::json({{"status", "success"}});
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    isBlocked = false;
    following = true;
    // What the service lists: a liker who is blocked leaves the likes, a follower stays with the
    // follow ended, and the blocked list holds exactly who is blocked.
    server().reply(c.path, [&](const LoopbackServer::Request&) {
      // The second member (u-2) is always listed, so the list never goes empty. Only the member
      // u-9 comes and goes. Trace for likers: before the block following is true, giving
      // FOLLOWING; after the block isBlocked is set, so they are left out, giving ""; after the
      // unblock they return with following false, giving FOLLOW.
      const bool blockedList = c.type.kind == UserTableType::Kind::blockedList;
      json data = json::array({blockedList ? json{{"block_user_id", "u-2"}, {"username", "grace"}}
                                           : listedUser("u-2", "grace")});
      if (blockedList && isBlocked)
        data.push_back({{"block_user_id", "u-9"}, {"username", "linus"}});
      else if (!blockedList && !(isBlocked && c.type.kind == UserTableType::Kind::postLikers))
        data.push_back(listedUser("u-9", "linus", following));
      return LoopbackServer::Reply::json({{"status", "success"}, {"data", data}});
    });
    // The member's row as the person sees it, "" when not listed.
    auto memberRow = [&]() -> std::string {
      // Settles first so a reload that just landed has its rows laid out before they are read.
      settle();
      for (int index = 0; index < list->userTableView()->numberOfRowsInSection(0); ++index) {
        auto cell = row(index);
        if (cell && cell->usernameLabel()->text() == "linus")
          return cell->extraInfoLabel()->text();
      }
      return "";
    };
    open(c.type);
    // The blocked list starts with only the other member; the rest also list the member.
    waitForRows(c.before.empty() ? 1 : 2);
    ASSERT_EQ(memberRow(), c.before);

    // Blocks first, then unblocks, against the same open list.
    for (const bool block : {true, false}) {
      const auto asked = server().requestCount();
      bool answered = false;
      if (block)
        tavlin::UserService::blockUserWith("u-9", [&](bool success) { answered = success; });
      else
        tavlin::UserService::unblockUserWith("u-9", [&](bool success) { answered = success; });
      // Waits for the service call's success before counting requests.
      waitFor([&] { return answered; });
      waitForReplies();
      // Two requests per change: the block or unblock itself, then the list's reload.
      ASSERT_EQ(server().requestCount(), asked + 2)
          << "the list did not ask again after the " << (block ? "block" : "unblock");
      EXPECT_EQ(memberRow(), block ? c.blocked : c.unblocked)
          << "after the " << (block ? "block" : "unblock");
    }
    driver().goBack();
    settle();
  }
}

TEST_F(UserTableVCTest, TheLeaderboardShowsOnlyItsOwnContestsFreshBoard) {
  // A board for contest c-1 is put in the cache, stamped now, so the list finds it fresh.
  auto contester = std::make_shared<tavlin::Contester>("c-1", "grace");
  contester->dazzoCount = 12345;
  contester->name = "Grace Hopper";
  tavlin::ContestService::cachedLeaderboards["c-1"] = {{contester}, kit::Date::now()};
  open(UserTableType::contestLeaderboard("c-1"));
  settle();
  EXPECT_EQ(list->titleLabel()->text(), "LEADERBOARD");
  EXPECT_FALSE(list->rightButton()->isHidden());
  EXPECT_EQ(list->userTableView()->numberOfRowsInSection(0), 1);
  // A fresh cached board means no request at all, and the skip is logged once from viewDidLoad.
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(logged("cached leaderboard is still refresh, skip network update", "viewDidLoad()"), 1);
  // Leaderboard rows have no follow action, so their right-hand label takes no taps.
  EXPECT_FALSE(row(0)->extraInfoLabel()->isUserInteractionEnabled());

  // What a person reads: the user name above the full name, and the whole history button, clear
  // of the title.
  const auto username = support::ScreenDriver::frameInWindow(*row(0)->usernameLabel());
  const auto fullName = support::ScreenDriver::frameInWindow(*row(0)->fullNameLabel());
  EXPECT_LE(username.maxY(), fullName.minY()) << "the user name overlaps the full name";
  const auto history = list->rightButton()->titleLabel();
  // Lays out the button before its title's layout is read.
  list->rightButton()->layoutIfNeeded();
  EXPECT_EQ(history->text(), "History");
  EXPECT_FALSE(history->textLayout().isTruncated()) << "the history button's title is cut";
  // The title must end before the History button starts.
  EXPECT_LE(support::ScreenDriver::frameInWindow(*list->titleLabel()).maxX(),
            support::ScreenDriver::frameInWindow(*list->rightButton()).minX());

  // Another contest never shows this board; its empty answer keeps its own (empty) list.
  server().reply("/apis/contestLeaderboard_new",
                 json{{"status", "success"}, {"data", json::array()}});
  // Contest c-2 has no cached board, so it asks the service.
  open(UserTableType::contestLeaderboard("c-2"));
  ASSERT_TRUE(server().waitForRequests(1));
  // Runs the queue for a second so the reply is handled before the rows are counted. Zero rows
  // shows that c-1's board did not leak into c-2.
  queue().runFor(1);
  settle();
  EXPECT_EQ(list->userTableView()->numberOfRowsInSection(0), 0);
}

// The leaderboard's History: the clock drawn in the word's colour, with a gap between them.
TEST_F(UserTableVCTest, TheHistoryClockTakesTheWordsColourAndStandsApartFromIt) {
  // The colour that the clock in the middle must be drawn in.
  tavlin::accentColor = kit::Color{0.8, 0.1, 0.4, 1};
  // A solid black icon, so any accent colour found in its middle can only come from tinting.
  kit::Image::registerNamed("icon_history_20", kit::Image::filled({20, 20}, kit::Color::black()));
  // An empty, fresh cached board keeps the leaderboard off the network.
  tavlin::ContestService::cachedLeaderboards["c-1"] = {{}, kit::Date::now()};
  open(UserTableType::contestLeaderboard("c-1"));
  settle();
  const auto button = list->rightButton();
  button->layoutIfNeeded();
  const kit::Rect clock = support::ScreenDriver::frameInWindow(*button->imageView());
  const kit::Rect word = support::ScreenDriver::frameInWindow(*button->titleLabel());
  ASSERT_GT(clock.width(), 0);
  // At least 4 points must separate the clock's right edge from the word's left edge.
  EXPECT_GE(word.minX() - clock.maxX(), 4) << "the clock is glued to the word";
  EXPECT_LE(word.maxX(), support::ScreenDriver::frameInWindow(*button).maxX());
  EXPECT_FALSE(button->titleLabel()->textLayout().isTruncated());
  kit::Renderer renderer(2);
  const auto painted = renderer.render(window());
  const kit::Color ink =
      painted.pixel(static_cast<int>(clock.midX() * 2), static_cast<int>(clock.midY() * 2));
  EXPECT_NEAR(ink.red, 0.8, 0.02);
  EXPECT_NEAR(ink.green, 0.1, 0.02);
  EXPECT_NEAR(ink.blue, 0.4, 0.02);
}

TEST_F(UserTableVCTest, ARowOpensThePersonsProfile) {
  server().reply("/apis/getUserFollowers",
                 json{{"status", "success"}, {"data", {listedUser("u-3", "ada")}}});
  open(UserTableType::userFollowers("u-9"));
  // The list is portrait only, both supported and preferred.
  EXPECT_EQ(list->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
  EXPECT_EQ(list->preferredInterfaceOrientationForPresentation(),
            kit::InterfaceOrientation::portrait);
  waitForRows(1);
  // A tap on the name or the avatar is the row's: it looks the person up to open them.
  screen().tap(*row(0)->usernameLabel());
  ASSERT_TRUE(server().waitForRequests(2));
  EXPECT_EQ(server().requests().back().path, "/apis/getUserProfile");
  // The username handler's own log line never appears, because the tap went to the row.
  EXPECT_EQ(logged("username tapped", "userTableCell(_:didTapUsernameLabel:)"), 0);
}

TEST_F(UserTableVCTest, ARowOfAKnownPersonOpensTheirProfile) {
  auto known = tavlin::User::make("u-2", "grace");
  // Registers the person with the shared Factory, so the row can find them without a fetch.
  tavlin::Factory::shared().add(known);
  server().reply("/apis/getUserFollowers",
                 json{{"status", "success"}, {"data", {listedUser("u-2", "grace")}}});
  open(UserTableType::userFollowers("u-9"));
  waitForRows(1);
  // Marks the stored copy as just updated, so selecting the row opens the profile straight away
  // without asking the service.
  known->networkUpdateTimestamp = kit::Date::now();
  list->didSelectRowAt(*list->userTableView(), {0, 0});
  settle();
  auto profile = std::dynamic_pointer_cast<tavlin::UserProfileVC>(navigation().topViewController());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->_user->id, "u-2");
}

// A row reused for another person shows that person's picture, already loaded, at once; the
// earlier person's load, ending later with a picture or a failure, changes nothing. A person
// without a picture keeps the placeholder.
TEST_F(UserTableVCTest, AReusedRowNeverShowsTheEarlierPersonsLateAvatar) {
  // Serves a white PNG of the given size as a raw image reply.
  const auto png = [](kit::Size size) {
    const auto bytes = *kit::Image::filled(size, kit::Color::white())->pngData();
    return LoopbackServer::Reply::raw(std::string(bytes.begin(), bytes.end()), 200, "image/png");
  };
  auto& cache = kit::ImageCache::shared();
  server().reply("/img/second.png", png({4, 4}));
  const std::string secondAddress = server().url("/img/second.png");
  std::shared_ptr<kit::Image> second;
  // Loads the second picture into the shared cache first, so a row configured with it can show it
  // at once.
  cache.loadImage(secondAddress, [&](auto image, auto, const std::string&) { second = image; });
  waitFor([&] { return second != nullptr; });
  const auto placeholder = kit::Image::named(UserTableCell::kDefaultAvatar);

  // Numbers each round's path, so the cache never already holds the earlier person's picture.
  // There are four rounds: with or without a second picture, times a late success or a late
  // failure.
  int round = 0;
  for (const bool withSecondPicture : {true, false}) {
    for (const bool lateSucceeds : {true, false}) {
      SCOPED_TRACE(std::string(withSecondPicture ? "another picture" : "no picture") +
                   (lateSucceeds ? ", late picture" : ", late failure"));
      const std::string path = "/img/first" + std::to_string(++round) + ".png";
      support::HeldReply late(lateSucceeds ? png({6, 6})
                                           : LoopbackServer::Reply::raw("gone", 404, "text/plain"));
      server().reply(path, late.handler());
      auto cell = std::make_shared<UserTableCell>();
      auto first = tavlin::User::make("u-2", "grace");
      first->profileImageURL = server().url(path);
      cell->config(first, false);
      // While the earlier person's picture is held, the row shows the placeholder.
      EXPECT_EQ(cell->profileImageButton()->image(kit::ControlState::normal), placeholder);

      auto next = tavlin::User::make("u-3", "linus");
      if (withSecondPicture)
        next->profileImageURL = secondAddress;
      cell->config(next, false);
      settle();
      const auto expected = withSecondPicture ? second : placeholder;
      EXPECT_EQ(cell->profileImageButton()->image(kit::ControlState::normal), expected);

      bool ended = false;
      // A load of the same held address through the cache marks when that reply has ended. The
      // cell's own late load has then had its chance to land.
      cache.loadImage(server().url(path), [&](auto, auto, const std::string&) { ended = true; });
      late.release();
      waitFor([&] { return ended; });
      settle();
      EXPECT_EQ(cell->profileImageButton()->image(kit::ControlState::normal), expected);
    }
  }
}

TEST_F(UserTableVCTest, TheNameSitsHigherWhenAFullNameIsShown) {
  // The second argument of `config` is false here and true below. With true, the right-hand label
  // is hidden.
  auto cell = std::make_shared<UserTableCell>();
  auto named = tavlin::User::make("u-2", "grace");
  named->fullName = "Grace Hopper";
  named->isVerified = true;
  cell->config(named, false);
  // With a full name the username sits at one top offset; without one, at another.
  EXPECT_EQ(cell->usernameLabelTop(), UserTableCell::kUsernameTopWithFullName);
  EXPECT_FALSE(cell->verifiedButton()->isHidden());
  cell->config(tavlin::User::make("u-3", "linus"), true);
  EXPECT_EQ(cell->usernameLabelTop(), UserTableCell::kUsernameTopAlone);
  EXPECT_TRUE(cell->extraInfoLabel()->isHidden());
}

TEST_F(UserTableVCTest, TheVerifiedBadgeFollowsTheNameFarFromTheFollowLabel) {
  struct Case {
    std::string username;
    std::optional<std::string> fullName;
  };
  // The cases are a short name with no full name, a name with a full name, and a name too long for
  // its room.
  const Case cases[] = {
      {"ann", std::nullopt},
      {"noor.styles", "Noor"},
      {"a.very.long.username.that.is.cut.to.its.room", "Someone"},
  };
  auto cell = std::make_shared<UserTableCell>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.username);
    auto user = tavlin::User::make("u-" + c.username, c.username);
    user->fullName = c.fullName;
    user->isVerified = true;
    cell->config(user, false);
    const auto name = cell->usernameLabel()->frame();
    // The name's text ends at the fitted width, clamped to the frame, so a cut name ends at the
    // frame edge. For example, a frame at x 60 with width 120 and fitted text 40 wide gives an end
    // of 100, and the badge must then start between 100 and 108.
    const double nameEnd =
        name.minX() +
        std::min(cell->usernameLabel()->sizeThatFits({name.width(), name.height()}).width,
                 name.width());
    const auto badge = cell->verifiedButton()->frame();
    EXPECT_FALSE(cell->verifiedButton()->isHidden());
    EXPECT_GE(badge.minX(), nameEnd);
    EXPECT_LE(badge.minX() - nameEnd, 8);
    // The badge is centred on the name's line.
    EXPECT_DOUBLE_EQ(badge.midY(), name.midY());
    // The badge stays more than 8 points clear of the follow label.
    EXPECT_LT(badge.maxX() + 8, cell->extraInfoLabel()->frame().minX());
  }
  // An unverified person hides the badge again on the same reused cell.
  cell->config(tavlin::User::make("u-9", "plain"), false);
  EXPECT_TRUE(cell->verifiedButton()->isHidden());
}

}  // namespace
