/*
 * Drives the feed screen against a loopback server that answers its feed, live-stream, like, vote,
 * report, block, delete, contest and picture requests, while tests move the environment's clock
 * and queue by hand. The fixture turns the first-use overlay off, pushes a feed in a chosen style,
 * and reads back post ids, laid-out rows, the last body sent to a path and the alert on top.
 * Replies can be fixed, computed per request, dropped, left hanging or held until released, so a
 * test can act while a request is still on its way.
 */
#include "src/posts/MyVrellVC.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Pasteboard.hpp"
#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/accounts/AccountsScreens.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/api/UserService.hpp"
#include "src/app/AppAssets.hpp"
#include "src/model/Contest.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/EditTitleAlertView.hpp"
#include "src/posts/LiveStreamTableCell.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using json = nlohmann::json;
using tavlin::MyVrellVC;
using tavlin::Post;
using tavlin::PostTableCell;
using Reply = support::LoopbackServer::Reply;

// A post of the feed's replies: newer for a larger `stamp`.
json feedPostJSON(const std::string& id, double stamp, const std::string& author = "u-7") {
  // Every post has 5 likes, so one like reads "6 likes". The title, "Look " plus the id, is what a
  // row's caption and a shared copy show. The default author u-7 is the account several tests sign
  // in as, which makes the post their own.
  return {{"post_id", id},           {"post_timestamp", stamp},    {"post_user_id", author},
          {"post_username", "mira"}, {"post_title", "Look " + id}, {"total_fav", 5}};
}

// A stopped live stream of the service's list.
json liveStreamJSON(const std::string& id) {
  // Every stream comes from user u-8 with status "stopped", so a tap on it asks for its recording.
  return {{"id", id},
          {"user_id", "u-8"},
          {"username", "ana"},
          {"title", "Fitting"},
          {"status", "stopped"},
          {"source_connection_information",
           {{"primary_server", "rtmp://127.0.0.1/live"},
            {"username", "stream"},
            {"password", "secret"},
            {"host_port", 1935}}}};
}

// Builds posts p<first> to p<first+count-1>, stamped newest, newest−1 and so on, so the first is
// the newest. For example, feedPage(0, 11, 1000) gives p0 at 1000 down to p10 at 990. A count of 0
// gives a successful reply with an empty data array.
json feedPage(int first, int count, double newest) {
  json data = json::array();
  for (int index = 0; index < count; ++index)
    data.push_back(feedPostJSON("p" + std::to_string(first + index), newest - index));
  return {{"status", "success"}, {"data", data}};
}

// A placeholder for a screen opened through a seam, so tests can see it come up.
class FeedOpenedScreen : public kit::ViewController {
 public:
  explicit FeedOpenedScreen(std::string name) : name(std::move(name)) {}
  std::string name;
};

class MyVrellVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::registerPostsScreens();
    // The first-use overlay covers the feed until tapped; the overlay test shows it.
    tavlin::AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
  }

  // Pushes a new feed onto the navigation stack. The feed asks for its first page by itself, so
  // tests only wait for the posts.
  std::shared_ptr<MyVrellVC> showFeed(
      tavlin::MyVrellVCStyle style = tavlin::MyVrellVCStyle::liveInMainTabBC) {
    auto feed = push(std::make_shared<MyVrellVC>(style));
    return feed;
  }
  // Returns the ids in the feed's own order, which the tests expect newest first.
  std::vector<std::string> feedIDs(const MyVrellVC& feed) {
    std::vector<std::string> ids;
    for (const auto& post : feed.posts())
      ids.push_back(post->id);
    return ids;
  }
  // Lays the table out first so the visible rows have cells. A row without a cell, or with a cell
  // of another type, gives null.
  std::shared_ptr<PostTableCell> row(MyVrellVC& feed, int index) {
    auto& table = *feed.feedTableView();
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<PostTableCell>(table.cellForRow({0, index}));
  }
  // Waits for the exact count, so a list that grows past it keeps waiting.
  void waitForPosts(MyVrellVC& feed, std::size_t count) {
    waitFor([&] { return feed.posts().size() == count; });
  }
  // The body of the last request to `path`.
  json lastRequestTo(const std::string& path) {
    // Stays null when no request went to the path, which tests use to wait for one.
    json body;
    // Each matching request overwrites the body, so the last one is what remains.
    for (const auto& request : server().requests())
      if (request.path == path)
        body = request.json();
    return body;
  }
  // Null when the topmost presented screen is not an alert.
  std::shared_ptr<kit::AlertController> shownAlert() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
  }
  std::vector<std::string> alertActions() {
    std::vector<std::string> titles;
    if (auto alert = shownAlert())
      for (const auto& action : alert->actions())
        titles.push_back(action->title().value_or(""));
    return titles;
  }
};

TEST_F(MyVrellVCTest, AFirstPageOfMoreThanTenPagesOnFromTheCountTheServiceSent) {
  signIn();
  server().reply("/apis/getFeed", [](const support::LoopbackServer::Request& request) {
    const int offset = request.json()["offset"].get<int>();
    // The first page has eleven posts, more than ten, which turns paging on.
    if (offset == 0) {
      json page = feedPage(0, 11, 1000);
      page["data"][3]["post_type"] = "2";  // a lookbook post without a lookbook: skipped
      return Reply::json(page);
    }
    // Later pages have two posts stamped 500 and 499, older than every first-page post, so they
    // land at the bottom.
    return Reply::json(feedPage(offset, 2, 500));
  });
  auto feed = showFeed();
  // Eleven posts were sent and one was skipped: ten rows, yet pageOffset follows the eleven sent.
  waitForPosts(*feed, 10);
  ASSERT_TRUE(feed->loadMoreFooter()) << "paging is on after 11 posts";
  EXPECT_EQ(feed->pageOffset(), 11);
  EXPECT_EQ(feedIDs(*feed).front(), "p0");
  ASSERT_TRUE(row(*feed, 0));
  EXPECT_EQ(row(*feed, 0)->captionLabel()->text(), "Look p0");

  // A post published meanwhile is inserted at its place; the next page still starts after the
  // eleven posts the service sent.
  auto published = std::make_shared<Post>("mine");
  published->timestamp = 2000;
  // Stamped 2000, newer than any listed post, so it goes on top.
  feed->add(published);
  EXPECT_EQ(feedIDs(*feed).front(), "mine");
  feed->loadMorePosts();
  waitForPosts(*feed, 13);
  // Here the rows also number eleven (ten plus the published one), so only the next test tells
  // rows and posts sent apart.
  EXPECT_EQ(lastRequestTo("/apis/getFeed")["offset"], 11);
  // The 11 posts sent first plus the 2 of the second page.
  EXPECT_EQ(feed->pageOffset(), 13);
  EXPECT_FALSE(feed->loadMorePostsIsLocked());
}

// The rows shown and the posts the service sent part ways: a lookbook post without a lookbook is
// skipped, the person publishes one and deletes two. The next page still starts after the posts
// sent, so that none is shown twice and none is missed.
TEST_F(MyVrellVCTest, TheNextPageStartsAfterThePostsSentWhateverTheRowsShow) {
  signIn();
  server().reply("/apis/getFeed", [](const support::LoopbackServer::Request& request) {
    const int offset = request.json()["offset"].get<int>();
    if (offset == 0) {
      // Thirteen posts are sent and one is skipped, which leaves twelve rows.
      json page = feedPage(0, 13, 1000);
      page["data"][4]["post_type"] = "2";  // a lookbook post without a lookbook: skipped
      return Reply::json(page);
    }
    return Reply::json(feedPage(offset, 3, 500));
  });
  auto feed = showFeed();
  waitForPosts(*feed, 12);
  ASSERT_TRUE(feed->loadMoreFooter());

  auto published = std::make_shared<Post>("mine");
  published->timestamp = 2000;
  feed->add(published);
  auto& center = kit::NotificationCenter::defaultCenter();
  // Removes positions 2 and 6 of the list as it is now, with the published post on top, through
  // the delete notification.
  for (int index : {2, 6})
    center.post(tavlin::NotificationName::didDeletePost,
                feed->posts()[static_cast<std::size_t>(index)]);
  settle();
  ASSERT_EQ(feed->posts().size(), 11u) << "eleven rows for thirteen posts sent";

  feed->loadMorePosts();
  waitFor([&] { return !feed->loadMorePostsIsLocked(); });
  // Twelve shown, plus one published, minus two deleted makes eleven rows, but thirteen posts were
  // sent, so the page starts at 13.
  EXPECT_EQ(lastRequestTo("/apis/getFeed")["offset"], 13);
  // Eleven rows plus the three of the new page.
  EXPECT_EQ(feed->posts().size(), 14u);
  auto ids = feedIDs(*feed);
  // Each of the new page's posts appears exactly once.
  for (const char* id : {"p13", "p14", "p15"})
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no post shows twice";
}

TEST_F(MyVrellVCTest, TenPostsTurnNoPagingOnAndARefreshReplacesTheList) {
  signIn();
  int calls = 0;
  server().reply("/apis/getFeed", [&calls](const support::LoopbackServer::Request&) {
    // The first call gives ten posts, too few for paging. The second replaces them with p50 to
    // p52.
    return Reply::json(++calls == 1 ? feedPage(0, 10, 1000) : feedPage(50, 3, 3000));
  });
  auto feed = showFeed();
  waitForPosts(*feed, 10);
  EXPECT_FALSE(feed->loadMoreFooter());
  feed->refreshAllPosts();
  // The lock is already taken right after the call, before any reply, so the call that follows is
  // refused and the server sees two requests in all.
  EXPECT_TRUE(feed->refreshAllPostsIsLocked());
  feed->refreshAllPosts();  // refused while the first runs
  waitForPosts(*feed, 3);
  EXPECT_EQ(feedIDs(*feed), (std::vector<std::string>{"p50", "p51", "p52"}));
  EXPECT_EQ(calls, 2);
}

// The feed's ages are read from one moment and kept true while it shows: a stalled post stored
// late, listed above an older row drawn earlier, never reads older than it, and a minute on every
// row has moved on, each at its own minute, without the list reloading.
TEST_F(MyVrellVCTest, TheAgesStayTrueWhileTheFeedShowsAndANewerPostNeverReadsOlder) {
  signIn();
  // Read from the same clock the test advances, so each age below follows from it.
  const double opened = kit::Date::now();
  server().reply("/apis/getFeed", json{{"status", "success"},
                                       {"data", json::array({feedPostJSON("p1", opened - 50)})}});
  server().reply("/live_streams",
                 json{{"status", "success"}, {"data", json::array({liveStreamJSON("s1")})}});
  auto feed = showFeed();
  waitForPosts(*feed, 1);
  // The live streams' list, asked for beside the posts, reloads the rows when it comes: it is in
  // before the rows are looked at, so that the one reload that is meant cannot be taken for one
  // the ages caused.
  waitFor([&] { return feed->liveStreamList().size() == 2; });
  settle();
  // A missing row gives a text that no expectation matches, so the check fails instead of
  // dereferencing null.
  const auto age = [&](int index) {
    auto shown = row(*feed, index);
    return shown ? shown->timestampLabel()->text() : std::string("<no row>");
  };
  // A post 50 s old reads "just now".
  ASSERT_EQ(age(0), "just now");

  // Sent 20 s before the feed opened, stored 45 s after it: 65 s old beside the older post's 95.
  clock().advance(45);
  auto stalled = std::make_shared<Post>("p2");
  stalled->byUserID = "u-7";
  stalled->byUsername = "mira";
  stalled->timestamp = opened - 20;
  feed->addPublished(stalled);
  settle();
  // Its stamp is newer than p1's, so it is listed first.
  ASSERT_EQ(feedIDs(*feed), (std::vector<std::string>{"p2", "p1"}));
  // Kept to show below that the ages change in the same cell.
  const auto older = row(*feed, 1);
  EXPECT_EQ(age(0), "1 minute ago");
  EXPECT_EQ(age(1), "1 minute ago") << "the older post reads newer than the one above it";

  clock().advance(60);  // 125 s and 155 s
  EXPECT_EQ(age(0), "2 minutes ago");
  EXPECT_EQ(age(1), "2 minutes ago");
  clock().advance(30);  // 155 s and 185 s
  EXPECT_EQ(age(0), "2 minutes ago");
  EXPECT_EQ(age(1), "3 minutes ago");
  EXPECT_EQ(row(*feed, 1), older) << "the list was reloaded";
}

// A post counts as listed by its identifier and author, through every way the list changes.
TEST_F(MyVrellVCTest, APostIsRefusedExactlyWhileTheListHoldsItsIdentifierAndAuthor) {
  signIn();
  int calls = 0;
  server().reply("/apis/getFeed", [&calls](const support::LoopbackServer::Request&) {
    return Reply::json(++calls == 1 ? feedPage(0, 3, 1000) : feedPage(50, 2, 3000));
  });
  auto feed = showFeed();
  waitForPosts(*feed, 3);
  // Every candidate carries stamp 10, so only the identifier and the author differ.
  const auto post = [](const std::string& id, std::optional<std::string> author) {
    auto made = std::make_shared<Post>(id);
    made->byUserID = std::move(author);
    made->timestamp = 10;
    return made;
  };
  // A refusal shows only as an entry in the log under this name, so comparing the count before and
  // after one add tells whether that add was refused.
  const auto refused = [&](const std::shared_ptr<Post>& candidate) {
    const int before = logged("post existed", "add(feedPost:)");
    feed->add(candidate);
    return logged("post existed", "add(feedPost:)") > before;
  };
  // The first page listed p1 by the default author u-7.
  EXPECT_TRUE(refused(post("p1", "u-7")));
  EXPECT_FALSE(refused(post("p1", "u-8"))) << "another author's post of the same identifier";
  // p9 is new, so it is listed, which makes the next identical one a repeat.
  EXPECT_FALSE(refused(post("p9", std::nullopt)));
  EXPECT_TRUE(refused(post("p9", std::nullopt))) << "two without author count as the same";
  EXPECT_FALSE(refused(post("p9", ""))) << "an empty author is an author";

  // A deleted post may come again.
  kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didDeletePost,
                                                post("p2", "u-7"));
  settle();
  EXPECT_FALSE(refused(post("p2", "u-7")));

  // An edited post is listed as it now is.
  auto edited = post("p0", "u-7");
  edited->caption = "Edited";
  // p0 was on the first page. The edited copy takes its place and still counts as listed.
  kit::NotificationCenter::defaultCenter().post(tavlin::NotificationName::didUpdatePost, edited);
  settle();
  EXPECT_TRUE(refused(post("p0", "u-7")));

  // A refresh replaces the list: only its posts count.
  feed->refreshAllPosts();
  // The second reply has only p50 and p51.
  waitFor([&] { return feed->posts().size() == 2; });
  EXPECT_FALSE(refused(post("p1", "u-7")));
  EXPECT_TRUE(refused(post("p50", "u-7")));
}

TEST_F(MyVrellVCTest, NoNextPageIsAskedForWhileARefreshReplacesTheList) {
  signIn();
  // The refresh's reply is held until released, so the refresh stays running while the next page
  // is tried.
  HeldReply refreshed(feedPage(100, 11, 3000));
  auto refreshHandler = refreshed.handler();
  int firstPages = 0;
  server().reply("/apis/getFeed", [&](const support::LoopbackServer::Request& request) {
    const int offset = request.json()["offset"].get<int>();
    if (offset == 0)
      return ++firstPages == 1 ? Reply::json(feedPage(0, 11, 1000)) : refreshHandler(request);
    return Reply::json(feedPage(offset, 2, 500));
  });
  auto feed = showFeed();
  waitForPosts(*feed, 11);
  ASSERT_TRUE(feed->loadMoreFooter());

  const auto feedRequests = [&] {
    const auto sent = server().requests();
    return std::count_if(sent.begin(), sent.end(),
                         [](const auto& request) { return request.path == "/apis/getFeed"; });
  };
  feed->refreshAllPosts();
  // The refresh has gone out once the server has seen a second feed request.
  waitFor([&] { return feedRequests() == 2; });
  // The rows shown are about to be replaced: a page after them would land under the new list.
  feed->loadMorePosts();
  settle();
  EXPECT_EQ(feedRequests(), 2);
  // The page is refused outright: nothing is locked and the footer shows no loading.
  EXPECT_FALSE(feed->loadMorePostsIsLocked());
  EXPECT_FALSE(feed->loadMoreFooter()->isLoading());

  refreshed.release();
  waitFor([&] { return !feed->refreshAllPostsIsLocked(); });
  EXPECT_EQ(feedIDs(*feed).front(), "p100");
  feed->loadMorePosts();
  waitForPosts(*feed, 13);
  // The refresh sent eleven posts, so the next page begins at 11 and adds p11 and p12.
  EXPECT_EQ(lastRequestTo("/apis/getFeed")["offset"], 11);
  EXPECT_EQ(feedIDs(*feed).back(), "p12");
}

TEST_F(MyVrellVCTest, AFailedOrTimedOutRefreshStopsTheSpinnerAndKeepsTheList) {
  struct Case {
    const char* name;
    Reply reply;
    bool timesOut;
  };
  // A dropped connection fails at once. A reply that never comes ends only when the request times
  // out.
  const Case cases[] = {{"connection lost", Reply::drop(), false},
                        {"no answer", Reply::hang(), true}};
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/getFeed", feedPage(0, 2, 1000));
    auto feed = showFeed();
    waitForPosts(*feed, 2);
    // Waits for the first load to finish, so the pull below is not refused as a second refresh.
    waitFor([&] { return !feed->refreshAllPostsIsLocked(); });
    const auto before = server().requestCount();
    server().reply("/apis/getFeed", c.reply);
    // Starting the control starts a refresh, as a pull does: it spins and a request goes out.
    feed->refreshControl()->beginRefreshing();
    settle();
    EXPECT_TRUE(feed->refreshControl()->isRefreshing());
    ASSERT_TRUE(server().waitForRequests(before + 1));
    if (c.timesOut)
      clock().advance(50);
    waitFor([&] {
      // Settling on each poll lets the end of the refresh reach the control.
      settle();
      return !feed->refreshControl()->isRefreshing();
    });
    EXPECT_FALSE(feed->refreshAllPostsIsLocked());
    EXPECT_EQ(feedIDs(*feed), (std::vector<std::string>{"p0", "p1"}));
    // Leaves the screen, so the next case starts with a fresh feed.
    driver().goBack();
    settle();
  }
}

TEST_F(MyVrellVCTest, AFirstPageThatCouldNotBeHadSaysSoAndComesWhenTheTabComesBack) {
  using support::By;
  tavlin::registerAppAssets();
  // The tab the feed is placed in; tab 0 is another tab to switch to and back.
  constexpr int kFeedTab = 2;
  signIn();
  // Every feed request fails with a dropped connection.
  server().reply("/apis/getFeed", Reply::drop());
  auto feed = std::make_shared<MyVrellVC>();
  apptest::showInTabBar(window(), kFeedTab, feed);
  settle();
  apptest::tapTab(screen(), kFeedTab);
  // After the tab is tapped the first page fails, and the failure text appears rather than the
  // no-posts text.
  waitFor([&] { return screen().exists(By::text(MyVrellVC::kFailureText)); });
  EXPECT_FALSE(screen().exists(By::text(MyVrellVC::kNoPostsText)));

  support::HeldReply page(feedPage(0, 2, 1000));
  server().reply("/apis/getFeed", page.handler());
  const auto before = server().requestCount();
  apptest::tapTab(screen(), 0);
  // Coming back to the tab while the feed has no posts asks for the first page again.
  apptest::tapTab(screen(), kFeedTab);
  settle();
  ASSERT_TRUE(server().waitForRequests(before + 1));
  EXPECT_FALSE(screen().exists(By::text(MyVrellVC::kFailureText))) << "not while loading again";
  page.release();
  waitForPosts(*feed, 2);
  EXPECT_FALSE(screen().exists(By::text(MyVrellVC::kFailureText)));

  // Loaded, coming back asks for nothing more.
  const auto loaded = server().requestCount();
  apptest::tapTab(screen(), 0);
  apptest::tapTab(screen(), kFeedTab);
  settle();
  // Gives the queue a second for any request that the return might start.
  queue().runFor(1);
  EXPECT_EQ(server().requestCount(), loaded);
}

TEST_F(MyVrellVCTest, AnEmptyFeedSaysSoAndAPullTriesAFailedOneAgain) {
  using support::By;
  // Signed out nothing is asked: the feed is empty rather than failed.
  auto guest = showFeed();
  // A second of queue time passes with no request, and the empty text shows.
  queue().runFor(1);
  EXPECT_TRUE(screen().exists(By::text(MyVrellVC::kNoPostsText)));
  EXPECT_FALSE(screen().exists(By::text(MyVrellVC::kFailureText)));
  driver().goBack();
  settle();

  signIn();
  // A 500 status with a fail body brings the failure text.
  server().reply("/apis/getFeed", json{{"status", "fail"}}, 500);
  auto feed = showFeed();
  waitFor([&] { return screen().exists(By::text(MyVrellVC::kFailureText)); });
  // An empty successful page, so the pull turns the failure into the empty state.
  server().reply("/apis/getFeed", feedPage(0, 0, 1000));
  feed->refreshControl()->beginRefreshing();
  waitFor([&] {
    settle();
    return screen().exists(By::text(MyVrellVC::kNoPostsText));
  });
  EXPECT_FALSE(screen().exists(By::text(MyVrellVC::kFailureText)));
}

TEST_F(MyVrellVCTest, ARowsLikeAndVoteChangeTheCountsOnceAndRedrawTheRow) {
  signIn();
  server().reply("/apis/getFeed", feedPage(0, 2, 1000));
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post added"}});
  server().reply("/apis/addRemoveReviewPost",
                 json{{"status", "success"}, {"pass_count", 1}, {"dazzo_count", 3}});
  auto feed = showFeed();
  waitForPosts(*feed, 2);
  auto first = row(*feed, 0);
  ASSERT_TRUE(first);
  int favoriteNotes = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      tavlin::NotificationName::postTableCellDidUpdateFavorite, nullptr,
      [&](const kit::Notification&) { ++favoriteNotes; });
  screen().tap(*first->likeButton());
  // The label changes on the tap itself, before any answer: 5 likes become 6.
  EXPECT_EQ(first->likeLabel()->text(), "6 likes");
  waitFor([&] { return favoriteNotes == 1; });
  EXPECT_EQ(feed->posts()[0]->likeCount, 6);
  EXPECT_EQ(row(*feed, 0)->likeLabel()->text(), "6 likes");

  // The row's cell as shown now: the table may have been reloaded meanwhile (the live streams'
  // reply), giving the first cell another row.
  auto shown = row(*feed, 0);
  ASSERT_TRUE(shown);
  shown->vote(tavlin::ReviewStatus::pass);
  shown->vote(tavlin::ReviewStatus::pass);  // ignored while the first vote runs
  waitFor([&] { return feed->posts()[0]->reviewStatus == tavlin::ReviewStatus::pass; });
  settle();
  // One pass and three of the other votes: 1 / (1 + 3) = 25%, shown with a trailing space.
  EXPECT_EQ(row(*feed, 0)->passStatsLabel()->text(), "25% ");
  std::size_t votes = 0;
  for (const auto& request : server().requests())
    votes += request.path == "/apis/addRemoveReviewPost";
  // The second vote never reached the server.
  EXPECT_EQ(votes, 1u);
}

TEST_F(MyVrellVCTest, AReportOrABlockOnItsWayIsNotSentAgainFromTheMoreSheet) {
  signIn("u-7");
  json page = feedPage(0, 1, 1000);
  // The author is not the signed-in user, so the sheet offers report and block.
  page["data"][0]["post_user_id"] = "u-other";
  server().reply("/apis/getFeed", page);
  // Both answers are held, so each action stays on its way while the sheet is opened again.
  support::HeldReply report(json{{"status", "success"}});
  support::HeldReply block(json{{"status", "success"}});
  server().reply("/apis/feedReport", report.handler());
  server().reply("/apis/blockUser", block.handler());
  auto feed = showFeed();
  waitForPosts(*feed, 1);
  const auto sent = [&](const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : server().requests())
      count += request.path == path;
    return count;
  };
  std::size_t held = 0;
  for (const char* action : {"Report Abuse", "Block This User"}) {
    SCOPED_TRACE(action);
    // Counts the requests left held so far, one per action.
    ++held;
    const std::string path =
        std::string(action) == "Report Abuse" ? "/apis/feedReport" : "/apis/blockUser";
    // In the second round, tapping the same action must send nothing while the first request is
    // still held.
    for (int tap = 0; tap < 2; ++tap) {
      screen().tap(*row(*feed, 0)->moreButton());
      settle();
      driver().tapAlertAction(action);
      settle();
      waitFor([&] { return sent(path) == 1; });
    }
    // Every other request has been answered; a second one here would be held too.
    waitForReplies(held);
    EXPECT_EQ(sent(path), 1u);
  }
}

// The feed leaves out the posts and the likes of members the person blocked. A block or an
// unblock made on another screen (the blocked accounts, a member's post list) changes that, and
// the open feed shows it without a pull.
TEST_F(MyVrellVCTest, ABlockOrUnblockMadeElsewhereRefreshesTheFeed) {
  using support::By;
  signIn("u-1");
  tavlin::registerAccountsScreens();
  bool blocked = true;
  // Reads the flag on each request. While the member is blocked, only p-31 comes, with the
  // member's like taken off (4). Once unblocked, p-31 has 5 likes and the member's post p-58 by
  // u-9 comes too.
  server().reply("/apis/getFeed", [&](const support::LoopbackServer::Request&) {
    json data = json::array();
    json liked = feedPostJSON("p-31", 1000);
    liked["total_fav"] = blocked ? 4 : 5;  // the member likes it
    data.push_back(liked);
    if (!blocked)
      data.push_back(feedPostJSON("p-58", 900, "u-9"));
    return Reply::json(json{{"status", "success"}, {"data", data}});
  });
  // The blocked list holds u-9, so the screen offers Unblock.
  server().reply(
      "/apis/blockedUserList",
      json{{"status", "success"}, {"data", {{{"block_user_id", "u-9"}, {"username", "linus"}}}}});
  // The unblock and block handlers flip the flag, which changes what the next feed request
  // returns.
  server().reply("/apis/unBlocked", [&](const support::LoopbackServer::Request&) {
    blocked = false;
    return Reply::json(json{{"status", "success"}});
  });
  server().reply("/apis/blockUser", [&](const support::LoopbackServer::Request&) {
    blocked = true;
    return Reply::json(json{{"status", "success"}});
  });
  auto feed = showFeed();
  waitForPosts(*feed, 1);
  EXPECT_EQ(row(*feed, 0)->likeLabel()->text(), "4 likes");

  // Settings, Blocked Accounts, Unblock, back.
  push(tavlin::Screens::shared().makeBlockedAccountsVC("u-1"));
  waitFor([&] { return screen().exists(By::text("Unblock")); });
  auto feedAsks = [&] {
    return std::ranges::count_if(
        server().requests(), [](const auto& request) { return request.path == "/apis/getFeed"; });
  };
  // Counted just before the tap, so one more request means the unblock made the feed ask.
  auto asked = feedAsks();
  screen().tap(By::text("Unblock"));
  waitFor([&] { return screen().exists(By::text("Block")); });
  // Every reply handled, the feed's own included when it asked again.
  waitForReplies();
  ASSERT_EQ(feedAsks(), asked + 1) << "the unblock did not make the feed ask again";
  driver().goBack();
  settle();
  ASSERT_EQ(feedIDs(*feed), (std::vector<std::string>{"p-31", "p-58"}))
      << "the unblocked member's post did not come back";
  EXPECT_EQ(row(*feed, 0)->likeLabel()->text(), "5 likes");

  // A block made on another screen takes the member's post and like out again.
  bool answered = false;
  asked = feedAsks();
  // Blocks straight through the service, with no screen involved, and the open feed must still
  // hear of it.
  tavlin::UserService::blockUserWith("u-9", [&](bool success) { answered = success; });
  waitFor([&] { return answered; });
  waitForReplies();
  ASSERT_EQ(feedAsks(), asked + 1) << "the block did not make the feed ask again";
  settle();
  ASSERT_EQ(feedIDs(*feed), (std::vector<std::string>{"p-31"}))
      << "the blocked member's post is still listed";
  EXPECT_EQ(row(*feed, 0)->likeLabel()->text(), "4 likes");
}

TEST_F(MyVrellVCTest, TheMoreSheetDeletesOwnPostsAndReportsOthers) {
  signIn("u-7");
  json page = feedPage(0, 2, 1000);
  page["data"][1]["post_user_id"] = "u-other";
  server().reply("/apis/getFeed", page);
  server().reply("/apis/deleteFeed", json{{"status", "success"}, {"message", "deleted"}});
  server().reply("/apis/feedReport", json{{"status", "success"}});
  auto feed = showFeed();
  waitForPosts(*feed, 2);

  screen().tap(*row(*feed, 1)->moreButton());
  settle();
  // For someone else's post: block, report and cancel.
  EXPECT_EQ(alertActions(),
            (std::vector<std::string>{"Block This User", "Report Abuse", "Cancel"}));
  driver().tapAlertAction("Report Abuse");
  waitFor([&] { return !lastRequestTo("/apis/feedReport").is_null(); });
  EXPECT_EQ(lastRequestTo("/apis/feedReport")["message"], "Report Abuse");
  EXPECT_EQ(lastRequestTo("/apis/feedReport")["post_id"], "p1");

  screen().tap(*row(*feed, 0)->moreButton());
  settle();
  // For the signed-in user's own post: delete, edit and cancel.
  EXPECT_EQ(alertActions(), (std::vector<std::string>{"Delete", "Edit Post", "Cancel"}));
  driver().tapAlertAction("Delete");
  settle();
  // The delete is confirmed with Yes before the row goes.
  driver().tapAlertAction("Yes");
  waitForPosts(*feed, 1);
  EXPECT_EQ(feedIDs(*feed), (std::vector<std::string>{"p1"}));
  EXPECT_EQ(lastRequestTo("/apis/deleteFeed")["user_post_id"], "p0");
}

TEST_F(MyVrellVCTest, AFailedDeleteSaysSoAndKeepsTheRow) {
  signIn("u-7");
  server().reply("/apis/getFeed", feedPage(0, 1, 1000));
  server().reply("/apis/deleteFeed", json{{"status", "fail"}});
  auto feed = showFeed();
  waitForPosts(*feed, 1);
  // Deletes straight through the feed's actions, without the sheet.
  feed->actions().deleteFeedPost(feed->posts()[0]);
  // The alert comes with the answer: once the delete is no longer on its way, it shows or the
  // test fails at once.
  waitFor([&] {
    return !lastRequestTo("/apis/deleteFeed").is_null() &&
           !tavlin::InFlight::contains(tavlin::InFlight::deletePostKey("p0"));
  });
  settle();
  const auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), tavlin::PostFeedActions::kDeleteFailedText);
  // The row stays after the failed answer.
  EXPECT_EQ(feed->posts().size(), 1u);
}

TEST_F(MyVrellVCTest, TheContestFeedsBackButtonIsThePictureAloneAndGoesBack) {
  tavlin::registerAppAssets();
  signIn("u-7");
  server().reply("/apis/getFeed", feedPage(0, 1, 1000));
  // The contest style without submission puts a back button where the menu goes, found by the
  // menu's identifier.
  auto feed = showFeed(tavlin::MyVrellVCStyle::contestNoSubmission);
  waitForPosts(*feed, 1);
  const auto back = std::dynamic_pointer_cast<kit::Button>(
      screen().find(support::By::identifier(MyVrellVC::kMenuIdentifier)));
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->currentImage());
  EXPECT_EQ(back->currentImage(), kit::Image::named("back_black"));
  // A missing title and an empty one both read as empty, so the check covers either.
  EXPECT_EQ(back->title(kit::ControlState::normal).value_or(""), "");
  screen().tap(*back);
  settle();
  EXPECT_EQ(navigation().topViewController(), home());
}

TEST_F(MyVrellVCTest, ContestSubmissionAsksFirstAndNeedsAContest) {
  signIn("u-7");
  // This style loads from getPostsByUserId instead of the feed path.
  server().reply("/apis/getPostsByUserId", feedPage(0, 1, 1000));
  server().reply("/apis/saveContestEntries_new", json{{"status", "success"}});
  auto feed = showFeed(tavlin::MyVrellVCStyle::contestSubmission);
  waitForPosts(*feed, 1);
  auto cell = row(*feed, 0);
  // Fully visible, so this style offers the submit button.
  EXPECT_EQ(cell->submitToContestButton()->alpha(), 1);

  screen().tap(*cell->submitToContestButton());
  settle();
  driver().tapAlertAction("Submit");
  settle();
  ASSERT_TRUE(shownAlert());
  // With no current contest the submission stops at an alert.
  EXPECT_EQ(shownAlert()->message(), tavlin::PostFeedActions::kNoContestText);
  driver().tapAlertAction("OK");
  settle();

  // Sets the global contest that the submission reads.
  tavlin::currentContest = std::make_shared<tavlin::Contest>("c-3");
  screen().tap(*cell->submitToContestButton());
  settle();
  driver().tapAlertAction("Submit");
  waitFor([&] { return shownAlert() && shownAlert()->alertTitle() == "Submitted Successfully"; });
  // The request names the contest set above.
  EXPECT_EQ(lastRequestTo("/apis/saveContestEntries_new")["contest_id"], "c-3");
}

TEST_F(MyVrellVCTest, AShareOpensOneSheetEvenWhenAPictureComesAfterTheDeadline) {
  signIn();
  json page = feedPage(0, 1, 1000);
  // Two pictures: one answered at once, one held past the wait.
  page["data"][0]["tag_images"] = json::array(
      {json{{"image", server().url("/fast.png")}}, json{{"image", server().url("/slow.png")}}});
  server().reply("/apis/getFeed", page);
  // One small grey PNG, served for both paths.
  const auto png = *kit::Image::filled({4, 4}, kit::Color::gray())->pngData();
  server().reply("/fast.png", Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  support::HeldReply slow(Reply::raw(std::string(png.begin(), png.end()), 200, "image/png"));
  server().reply("/slow.png", slow.handler());
  auto feed = showFeed();
  waitForPosts(*feed, 1);
  screen().tap(*row(*feed, 0)->shareButton());
  waitFor([&] {
    const auto requests = server().requests();
    return std::any_of(requests.begin(), requests.end(),
                       [](const auto& request) { return request.path == "/slow.png"; });
  });
  // The fast picture is cached while the slow one is still held.
  waitFor(
      [&] { return kit::ImageCache::shared().memoryImage(server().url("/fast.png")) != nullptr; });
  queue().runUntilIdle();
  // Moves the clock 5.5 s, past the wait for the pictures, so the sheet opens with what has come.
  clock().advance(5.5);
  waitFor([&] {
    return std::dynamic_pointer_cast<kit::ActivityViewController>(driver().topMostPresented()) !=
           nullptr;
  });
  auto sheet = std::dynamic_pointer_cast<kit::ActivityViewController>(driver().topMostPresented());
  EXPECT_EQ(sheet->activityItems().size(), 2u) << "the picture that came, and the caption";
  // The caption is also copied to the pasteboard.
  EXPECT_EQ(kit::Pasteboard::general().string(), "Look p0");
  // The late picture opens no second sheet.
  slow.release();
  waitFor(
      [&] { return kit::ImageCache::shared().memoryImage(server().url("/slow.png")) != nullptr; });
  // Gives any second sheet two seconds to appear.
  queue().runFor(2);
  EXPECT_EQ(std::dynamic_pointer_cast<kit::ActivityViewController>(driver().topMostPresented()),
            sheet);
  // Nothing is presented on top of the sheet.
  EXPECT_FALSE(sheet->presentedViewController());
}

TEST_F(MyVrellVCTest, ALiveStreamOpensItsRecordingAndTheTabFeedTakesTheStreamList) {
  signIn();
  server().reply("/apis/getFeed", feedPage(0, 1, 1000));
  server().reply("/live_streams",
                 json{{"status", "success"}, {"data", json::array({liveStreamJSON("s1")})}});
  server().reply("/get_recording", json{{"status", "success"},
                                        {"data", {{"download_url", "http://127.0.0.1:9/r.mp4"}}}});
  std::string opened;
  // Replaces the screen factory, so the test sees the address the player would get and a
  // placeholder comes up instead.
  tavlin::Screens::shared().makeVideoPlayerVC = [&](const std::string& url,
                                                    const tavlin::LiveStream&) {
    opened = url;
    return std::make_shared<FeedOpenedScreen>("VideoPlayerVC");
  };
  auto feed = showFeed();
  waitFor([&] { return feed->liveStreamList().size() == 2; });
  // The go-live row comes first, before the service's streams.
  EXPECT_EQ(feed->liveStreamList()[0].id, tavlin::LiveStreamService::kGoLiveID);

  // The strip the feed registers, with the feed as its delegate.
  auto strip = std::dynamic_pointer_cast<tavlin::LiveStreamTableCell>(
      feed->feedTableView()->dequeueReusableCell(tavlin::LiveStreamTableCell::kReuseIdentifier,
                                                 kit::IndexPath{0, 0}));
  ASSERT_TRUE(strip) << "the feed registers the live-stream strip";
  strip->delegate = feed;
  strip->liveStreamList = feed->liveStreamList();
  // Marked started only in the strip's list, to see that a running stream opens nothing.
  strip->liveStreamList[1].status = tavlin::LiveStream::Status::started;
  strip->setFrame({0, 200, 375, 90});
  feed->view()->addSubview(strip);
  const auto showList = [&] {
    strip->layoutIfNeeded();
    strip->collectionView()->reloadData();
    strip->collectionView()->layoutIfNeeded();
    settle();
  };
  showList();
  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 1});
  settle();
  EXPECT_TRUE(opened.empty()) << "a stream still running opens nothing";

  strip->liveStreamList[1].status = tavlin::LiveStream::Status::stopped;
  showList();
  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 1});
  waitFor([&] { return !opened.empty(); });
  settle();
  // The address from the recording's answer.
  EXPECT_EQ(opened, "http://127.0.0.1:9/r.mp4");
  auto player = std::dynamic_pointer_cast<FeedOpenedScreen>(driver().topMostPresented());
  ASSERT_TRUE(player);
  // Closes the player before the next tap.
  player->dismiss(false);
  settle();

  // Going live asks for a title, and an empty one is refused.
  driver().tapItem(*strip->collectionView(), kit::IndexPath{0, 0});
  settle();
  // Saves with the field left empty.
  screen().tap(By::identifier(tavlin::EditTitleAlertView::kSaveIdentifier));
  settle();
  ASSERT_TRUE(shownAlert());
  // The feed, as delegate, refuses the empty title that the prompt passes on.
  EXPECT_EQ(shownAlert()->message(), "A title is required for live video.");
}

TEST_F(MyVrellVCTest, TheFirstUseOverlayGoesForGoodOnATapOrEscape) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "escape" : "tap");
    // Set again each round, since the previous round cleared it.
    tavlin::AppUtil::userDefaults().set(true, "kShouldShowNewVrellJourney");
    auto feed = showFeed();
    EXPECT_EQ(feed->newVrellJourneyOverlay()->alpha(), 1);
    if (escape)
      screen().pressKey(kit::Key::escape);
    else
      screen().tap(*feed->newVrellJourneyOverlay());
    settle();
    EXPECT_EQ(feed->newVrellJourneyOverlay()->alpha(), 0);
    EXPECT_FALSE(tavlin::AppUtil::shouldShowNewVrellJourney());
    // A new feed reads the cleared setting and starts with the overlay hidden.
    EXPECT_EQ(push(std::make_shared<MyVrellVC>())->newVrellJourneyOverlay()->alpha(), 0);
  }
}

TEST_F(MyVrellVCTest, TheFirstUseHintPointsAtTheAddButtonAndLeavesTheBarTextClear) {
  tavlin::AppUtil::userDefaults().set(true, "kShouldShowNewVrellJourney");
  auto feed = showFeed();
  settle();
  // Frames are read after settling, so the hint is laid out.
  const auto add = feed->addPostButton()->frame();
  const auto title = feed->titleLabel()->frame();
  const auto arrow = feed->pointRightImage()->frame();
  const auto words = feed->hintLabel()->frame();
  EXPECT_EQ(feed->hintLabel()->text(), MyVrellVC::kHintText);
  // The arrow sits in the add button's row, just left of it.
  EXPECT_LE(arrow.maxX(), add.minX());
  EXPECT_LT(arrow.minY(), add.maxY());
  EXPECT_GT(arrow.maxY(), add.minY());
  // The words lie wholly under the bar, so they cross neither its title nor its buttons.
  EXPECT_GE(words.minY(), std::max(title.maxY(), add.maxY()));
  EXPECT_GE(words.minX(), 0);
  EXPECT_LE(words.maxX(), add.maxX());
}

TEST_F(MyVrellVCTest, SignedOutTheListStaysEmptyAndTheAddButtonAsksToSignIn) {
  // Without signing in, the feed lists no posts and has no paging footer. The add button asks the
  // user to sign in instead.
  auto feed = showFeed();
  screen().tap(*feed->addPostButton());
  settle();
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->alertTitle(), MyVrellVC::kSignedOutTitle);
  EXPECT_TRUE(feed->posts().empty());
  EXPECT_FALSE(feed->loadMoreFooter());
}

TEST_F(MyVrellVCTest, AReplyAfterTheFeedIsGoneReachesNobody) {
  signIn();
  HeldReply reply(feedPage(0, 2, 1000));
  server().reply("/apis/getFeed", reply.handler());
  std::weak_ptr<MyVrellVC> weak;
  {
    auto feed = showFeed();
    weak = feed;
  }
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  // currentMyVrellVC also holds the feed, so it is cleared before checking that the feed was let
  // go.
  tavlin::currentMyVrellVC.reset();
  EXPECT_TRUE(released(weak));
  // The held reply now arrives after the feed is gone, and the queue runs a second for it.
  reply.release();
  queue().runFor(1);
}

}  // namespace
