/*
 * Tests the post list screens (a member's or designer's posts, a hashtag's posts, a single pushed
 * post and the feed) by pushing them against a loopback server and checking their rows, requests
 * and controls. The fixture helpers share one pattern: a reply is set for a path, the screen is
 * pushed, and `answered` waits first for the request count and then, settling the main queue, for
 * a condition on the list. `HeldReply` holds an answer back until `release`, so a test can order a
 * reply against a pull, a page request or a dismissal. The cases cover paging offsets, refreshes
 * and failures, skipped lookbook posts, notifications that delete or update posts, likes, block
 * and unblock, and row ages.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/LoadMoreFooter.hpp"
#include "platform/ui/RefreshControl.hpp"
#include "src/api/UserService.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/HashtagPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/posts/PostsScreens.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/TapOnText.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using support::LoopbackServer;
using tavlin::HashtagPostVC;
using tavlin::UserPostTableVC;

// Builds one post as the service sends it; tests find rows by its caption "caption of <id>" and
// order lists by `timestamp`, so a larger timestamp means a newer post.
json postListScreenPost(const std::string& id,
                        double timestamp,
                        const std::string& author = "u-1") {
  return {{"post_id", id},
          {"timestamp", timestamp},
          {"post_user_id", author},
          {"post_username", "mira"},
          {"post_title", "caption of " + id}};
}

// A lookbook post without a lookbook: the first page of a hashtag and further pages skip it.
json postListScreenEmptyLookbook(const std::string& id, double timestamp) {
  json post = postListScreenPost(id, timestamp);
  // Marks the post with the lookbook type but gives it no "Folio" object, so the lists are
  // expected to leave it out.
  post["post_type"] = "2";
  return post;
}

// A lookbook post of the lookbook `folioID`.
json postListScreenLookbook(const std::string& id, double timestamp, const std::string& folioID) {
  json post = postListScreenEmptyLookbook(id, timestamp);
  // Only `folio_id` is matched when a lookbook is deleted; the title and the two items just make
  // the lookbook complete.
  post["Folio"] = {{"folio_id", folioID},
                   {"folio_title", "Layers"},
                   {"items", json::array({{{"item_id", "i-1"}}, {{"item_id", "i-2"}}})}};
  return post;
}

// Builds a success envelope of `count` posts named prefix0, prefix1, … with timestamps counting
// down from `newest`; for example (3, 100, "stale") gives stale0 at 100, stale1 at 99 and stale2
// at 98.
json postListScreenPage(int count, double newest, const std::string& prefix = "p") {
  // With `count` 0 the data is an empty array, which the tests use for an empty list or the end of
  // paging.
  json posts = json::array();
  for (int i = 0; i < count; ++i)
    posts.push_back(postListScreenPost(prefix + std::to_string(i), newest - i));
  return {{"status", "success"}, {"data", posts}};
}

// Screen test fixture over the API environment: it supplies the loopback server, the screen
// driver, the test clock and `settle`, which runs the main queue.
class PostListScreensTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Ids in the order the list holds its posts, which is the order its rows show them.
  std::vector<std::string> shownIDs(const tavlin::PostListVC& list) {
    std::vector<std::string> ids;
    for (const auto& post : list.posts())
      ids.push_back(post->id);
    return ids;
  }
  // Waits for the `count`th request to `path` and until `shown` holds.
  void answered(const std::string& path, std::size_t count, const std::function<bool()>& shown) {
    // The request count comes first so the later condition is not met by an earlier reply; the
    // second wait settles on each try so the reply's main-queue handling gets to run before
    // `shown` is asked again.
    waitFor([&] { return requestsTo(path).size() >= count; });
    waitFor([&] {
      settle();
      return shown();
    });
  }
  void pullToRefresh(tavlin::PostListVC& list) {
    // Starting the control and settling stands in for a person's pull: the refresh action runs on
    // the queue, and a test can then see whether it started a request or ended at once.
    list.refreshControl()->beginRefreshing();
    settle();
  }
  // The post row the list shows for its `index`th post.
  std::shared_ptr<tavlin::PostTableCell> row(tavlin::PostListVC& list, int index) {
    // Layout first so the table has cells to return; the cast yields null for a row that is not a
    // post cell, which callers assert against.
    list.postTableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<tavlin::PostTableCell>(
        list.postTableView()->cellForRow({0, index}));
  }
  // Taps the caption of `cell` on its hashtag `hashtag`, where a person sees it: the caption's
  // lines are drawn from its left edge, the block centred in its height.
  void tapHashtag(tavlin::PostTableCell& cell, const std::string& hashtag) {
    // Finds the hashtag by layout rather than by fixed points, so the tap lands on the hashtag
    // whatever the caption's wording and the cell's width.
    const auto& label = *cell.captionLabel();
    const auto layout = label.textLayout();
    const double width = label.bounds().width();
    // The text block is centred vertically, so its top sits this far below the label's top; with a
    // 40-point label and 20 points of text, `top` is 10 and label y 11 is layout y 1.
    const double top = (label.bounds().height() - layout.size().height) / 2;
    // `hashtagRangeAndValueList` gives each hashtag's character range in the caption; only the
    // entry whose value equals `hashtag` is searched.
    for (const auto& tag : cell.hashtagRangeAndValueList()) {
      if (tag.hashtag != hashtag)
        continue;
      // Samples the label every 2 points from (1, 1), which is fine enough to hit any character
      // yet keeps the scan short.
      for (double y = 1; y < label.bounds().height(); y += 2)
        for (double x = 1; x < width; x += 2) {
          // Asks which character lies under the point, in layout coordinates and with left
          // alignment as drawn; an empty result means no character is there.
          const auto index = layout.characterIndex({x, y - top}, width, kit::TextAlignment::left);
          if (index && *index >= tag.location && *index < tag.location + tag.length) {
            // The point is converted from label coordinates with no target view before the tap;
            // only the first hit is tapped, then the test settles and stops searching.
            screen().tapAt(label.convertPointTo({x, y}, nullptr));
            settle();
            return;
          }
        }
    }
    // Reached only when no sampled point lies on the hashtag, which fails the test without
    // stopping it.
    ADD_FAILURE() << "no place on the caption shows " << hashtag;
  }
  std::vector<std::string> sheetTitles() {
    std::vector<std::string> titles;
    // The titles of the topmost presented alert's actions in order, an untitled action reading as
    // ""; with no alert the list is empty.
    if (auto sheet = driver().topMostPresented<kit::AlertController>())
      for (const auto& action : sheet->actions())
        titles.push_back(action->title().value_or(""));
    return titles;
  }
};

// Both kinds of list must wait for their first page before showing their no-posts text, and show
// it once that page answers empty.
TEST_F(PostListScreensTest, AnEmptyListSaysSoOnceItsFirstPageHasAnswered) {
  signIn();
  struct Case {
    std::string path;
    std::function<std::shared_ptr<tavlin::PostListVC>()> make;
    const char* text;
  };
  const Case cases[] = {
      {"/apis/getFeedForUserId",
       [] { return std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser); },
       UserPostTableVC::kNoPostsText},
      {"/apis/hashtagFeeds", [] { return std::make_shared<HashtagPostVC>("#linen"); },
       HashtagPostVC::kNoPostsText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The empty answer is held so the list can be checked while its first request is still
    // unanswered.
    support::HeldReply empty(json{{"status", "success"}, {"data", json::array()}});
    server().reply(c.path, empty.handler());
    // Counting from here makes the wait below look only for this case's request, since earlier
    // cases already reached the server.
    const auto before = server().requestCount();
    push(c.make());
    ASSERT_TRUE(server().waitForRequests(before + 1));
    settle();
    // The list has asked but heard nothing yet, so the no-posts text must still be absent.
    EXPECT_FALSE(screen().exists(By::text(c.text))) << "not while loading";
    empty.release();
    waitFor([&] { return screen().exists(By::text(c.text)); });
    EXPECT_TRUE(screen().exists(By::text(c.text)));
    // Each case pops its list so the next one is pushed onto the same starting stack.
    driver().goBack();
    settle();
  }
}

// A member's posts page by offsets counted from every post the service sent, skipping duplicates
// and lookbook posts without a lookbook.
TEST_F(PostListScreensTest, AUsersPostsPageOnFromWhatTheServiceSent) {
  signIn();
  server().reply("/apis/getFeedForUserId", postListScreenPage(11, 1000));
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  // The refresh lock is released once the first page has been handled, which is the sign the list
  // is ready.
  answered("/apis/getFeedForUserId", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  ASSERT_EQ(list->posts().size(), 11u);
  EXPECT_TRUE(screen().exists(By::text("Posts")));
  EXPECT_TRUE(screen().exists(By::text("caption of p0")));
  const auto first = requestsTo("/apis/getFeedForUserId").front().json();
  EXPECT_EQ(first["user_id"], "u-1");
  // The first page is asked without an offset, only by the member's id.
  EXPECT_FALSE(first.contains("offset"));
  // Eleven posts are more than ten, so the list offers a load-more footer.
  ASSERT_TRUE(list->loadMoreFooter());

  // The next page: one post newer than all, one already listed, one lookbook to skip, one old.
  json page = json::array({postListScreenPost("new", 5000), postListScreenPost("p3", 997),
                           postListScreenEmptyLookbook("fb", 10), postListScreenPost("old", 1)});
  server().reply("/apis/getFeedForUserId", json{{"status", "success"}, {"data", page}});
  list->loadMoreFooter()->startLoading();
  // The load-more lock is released when the page has been handled.
  answered("/apis/getFeedForUserId", 2, [&] { return !list->loadMorePostsIsLocked(); });
  // The second page starts after the 11 posts of the first.
  EXPECT_EQ(requestsTo("/apis/getFeedForUserId")[1].json()["offset"], 11);
  // "new" at 5000 lands first and "old" at 1 last, so added posts take their place by timestamp
  // rather than at the end.
  EXPECT_EQ(list->posts().front()->id, "new");
  EXPECT_EQ(list->posts().back()->id, "old");
  // 11 posts plus "new" and "old" give 13: "p3" is already listed and is logged as existing, and
  // "fb" has no lookbook and is logged as skipped.
  EXPECT_EQ(list->posts().size(), 13u);
  EXPECT_EQ(logged("post existed", "add(feedPost:)"), 1);
  EXPECT_EQ(logged("skip adding a feed post", "skip-feed-post"), 1);
  // A non-empty page keeps paging open.
  EXPECT_FALSE(list->loadMoreFooter()->hasNoMoreData());
  EXPECT_FALSE(list->loadMorePostsIsLocked());

  // The page after starts after the 15 posts sent, not after the 13 rows shown; an empty one
  // ends the paging.
  server().reply("/apis/getFeedForUserId", json{{"status", "success"}, {"data", json::array()}});
  list->loadMoreFooter()->startLoading();
  answered("/apis/getFeedForUserId", 3, [&] { return !list->loadMorePostsIsLocked(); });
  // 11 sent first plus 4 sent in the second page gives 15, not the 13 rows shown.
  EXPECT_EQ(requestsTo("/apis/getFeedForUserId")[2].json()["offset"], 15);
  // An empty page marks the footer as having no more data.
  EXPECT_TRUE(list->loadMoreFooter()->hasNoMoreData());
}

// A designer's list asks by `designer_id` and, like a member's, offers paging only when its first
// page has more than ten posts.
TEST_F(PostListScreensTest, OnlyAFirstPageOfMoreThanTenPostsPagesOnAndDesignersHaveTheirOwnList) {
  signIn();
  struct Case {
    int count;
    bool pages;
  };
  // 10 posts give no footer, 11 give one, and 0 give none.
  for (const Case& c : {Case{10, false}, Case{11, true}, Case{0, false}}) {
    SCOPED_TRACE(c.count);
    server().reply("/apis/getPostByDesignerId", postListScreenPage(c.count, 1000));
    // Designer requests pile up across cases, so each case waits for one more than it found.
    const auto before = requestsTo("/apis/getPostByDesignerId").size();
    auto list = push(std::make_shared<UserPostTableVC>("d-1", tavlin::UserType::designer));
    answered("/apis/getPostByDesignerId", before + 1,
             [&] { return !list->refreshAllPostsIsLocked(); });
    EXPECT_EQ(list->posts().size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(static_cast<bool>(list->loadMoreFooter()), c.pages);
    EXPECT_FALSE(list->refreshAllPostsIsLocked());
    EXPECT_EQ(requestsTo("/apis/getPostByDesignerId").back().json()["designer_id"], "d-1");
    driver().goBack();
    settle();
  }
}

// A refresh replaces the rows, and a load-more answer asked for before the refresh is thrown away
// when it arrives after it.
TEST_F(PostListScreensTest, ARefreshReplacesTheRowsAndAPageAskedBeforeItIsDropped) {
  signIn();
  server().reply("/apis/getFeedForUserId", postListScreenPage(12, 1000));
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  answered("/apis/getFeedForUserId", 1, [&] { return !list->refreshAllPostsIsLocked(); });

  // The load-more answer is held so it is still on its way when the refresh starts.
  HeldReply stalePage(postListScreenPage(3, 100, "stale"));
  server().reply("/apis/getFeedForUserId", stalePage.handler());
  list->loadMoreFooter()->startLoading();
  // Exactly two requests: the first page and the held load-more page, so the refresh below is the
  // third.
  waitFor([&] { return requestsTo("/apis/getFeedForUserId").size() == 2; });

  server().reply("/apis/getFeedForUserId", postListScreenPage(2, 2000, "fresh"));
  pullToRefresh(*list);
  answered("/apis/getFeedForUserId", 3, [&] { return !list->refreshAllPostsIsLocked(); });
  // The refresh's two posts replace all twelve rows.
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"fresh0", "fresh1"}));
  EXPECT_FALSE(list->refreshControl()->isRefreshing());

  // The stale page now arrives after the refresh; the list must drop it yet still release its
  // load-more lock.
  stalePage.release();
  waitFor([&] {
    settle();
    return !list->loadMorePostsIsLocked();
  });
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"fresh0", "fresh1"}));
  EXPECT_FALSE(list->loadMorePostsIsLocked());
}

// For both member and designer lists, the offset after a refresh is counted from the refreshed
// first page alone.
TEST_F(PostListScreensTest, TheNextPageAfterARefreshStartsAfterTheRefreshedFirstPage) {
  signIn();
  struct Case {
    const char* path;
    tavlin::UserType type;
  };
  for (const Case& c : {Case{"/apis/getFeedForUserId", tavlin::UserType::tavlinUser},
                        Case{"/apis/getPostByDesignerId", tavlin::UserType::designer}}) {
    SCOPED_TRACE(c.path);
    server().reply(c.path, postListScreenPage(12, 1000));
    auto list = push(std::make_shared<UserPostTableVC>("u-1", c.type));
    answered(c.path, 1, [&] { return !list->refreshAllPostsIsLocked(); });
    ASSERT_TRUE(list->loadMoreFooter());
    server().reply(c.path, postListScreenPage(5, 500, "second"));
    list->loadMoreFooter()->startLoading();
    answered(c.path, 2, [&] { return !list->loadMorePostsIsLocked(); });
    // The second page starts after the first page's 12 posts.
    ASSERT_EQ(requestsTo(c.path)[1].json()["offset"], 12);

    // The refresh sends eleven posts: the list pages on after those, not after the seventeen
    // of the list it replaced.
    server().reply(c.path, postListScreenPage(11, 3000, "fresh"));
    pullToRefresh(*list);
    answered(c.path, 3, [&] { return !list->refreshAllPostsIsLocked(); });
    ASSERT_EQ(list->posts().size(), 11u);
    server().reply(c.path, postListScreenPage(3, 2000, "next"));
    list->loadMoreFooter()->startLoading();
    answered(c.path, 4, [&] { return !list->loadMorePostsIsLocked(); });
    // The refresh sent 11 posts, so the next page's offset is 11, and its 3 posts give 14 rows.
    EXPECT_EQ(requestsTo(c.path)[3].json()["offset"], 11);
    EXPECT_EQ(list->posts().size(), 14u);
    driver().goBack();
    settle();
  }
}

TEST_F(PostListScreensTest, APullWhileTheFirstPageLoadsEndsAtOnceAndAFailedPageLeavesItEmpty) {
  signIn();
  // The first page never answers, so the list stays in its first load.
  server().reply("/apis/getFeedForUserId", LoopbackServer::Reply::hang());
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  ASSERT_TRUE(server().waitForRequests(1));
  // A pull during the first load must end its spinner at once and send no request of its own.
  pullToRefresh(*list);
  EXPECT_FALSE(list->refreshControl()->isRefreshing());
  EXPECT_EQ(server().requestCount(), 1u);

  // Moves the test clock on so the hung request gives up; the list must then be empty and no
  // longer locked.
  clock().advance(50);
  settle();
  EXPECT_TRUE(list->posts().empty());
  EXPECT_FALSE(list->refreshAllPostsIsLocked());
  server().reply("/apis/getFeedForUserId", postListScreenPage(1, 10));
  // With the lock released, a pull can load a page again.
  pullToRefresh(*list);
  answered("/apis/getFeedForUserId", 2, [&] { return !list->refreshAllPostsIsLocked(); });
  EXPECT_EQ(list->posts().size(), 1u);
}

// On a hashtag list, a pull during the first load ends at once, and the first load's answer still
// fills the list.
TEST_F(PostListScreensTest, APullWhileAHashtagsPostsLoadEndsAtOnceAndTheirAnswerStillShows) {
  signIn();
  // The first answer is held so the pull happens while it is still on its way.
  support::HeldReply first(postListScreenPage(2, 100));
  server().reply("/apis/hashtagFeeds", first.handler());
  auto list = push(std::make_shared<HashtagPostVC>("#linen"));
  ASSERT_TRUE(server().waitForRequests(1));
  pullToRefresh(*list);
  EXPECT_FALSE(list->refreshControl()->isRefreshing());
  EXPECT_EQ(requestsTo("/apis/hashtagFeeds").size(), 1u);

  first.release();
  // The count stays at 1: the only request is the first load, not one the pull sent.
  answered("/apis/hashtagFeeds", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"p0", "p1"}));
  // The loading indicator is gone once the first page has been shown.
  EXPECT_FALSE(screen().exists(By::identifier(HashtagPostVC::kLoadingIdentifier)));
  EXPECT_EQ(requestsTo("/apis/hashtagFeeds").size(), 1u);
}

// Each list with each failure: after a dropped connection, a 500 answer or no answer at all, the
// spinner stops, the lock is released and the two earlier rows stay.
TEST_F(PostListScreensTest, AFailedOrTimedOutRefreshStopsTheSpinnerAndKeepsTheRows) {
  struct List {
    const char* path;
    std::function<std::shared_ptr<tavlin::PostListVC>()> make;
  };
  struct Failure {
    const char* name;
    LoopbackServer::Reply reply;
    bool timesOut;
  };
  const List lists[] = {
      {"/apis/getFeedForUserId",
       [] { return std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser); }},
      {"/apis/hashtagFeeds", [] { return std::make_shared<HashtagPostVC>("#linen"); }},
  };
  // Only the hung reply needs the test clock moved on for the request to give up.
  const Failure failures[] = {
      {"connection lost", LoopbackServer::Reply::drop(), false},
      {"service error", LoopbackServer::Reply::json({{"status", "fail"}}, 500), false},
      {"no answer", LoopbackServer::Reply::hang(), true},
  };
  signIn();
  for (const auto& l : lists) {
    for (const auto& f : failures) {
      SCOPED_TRACE(std::string(l.path) + ", " + f.name);
      server().reply(l.path, postListScreenPage(2, 100));
      const auto before = requestsTo(l.path).size();
      auto list = push(l.make());
      // The list first loads two rows, so a failed refresh has rows to keep.
      answered(l.path, before + 1, [&] { return !list->refreshAllPostsIsLocked(); });
      server().reply(l.path, f.reply);
      // Checked before the queue runs: a quick failure may end the refresh within a settle.
      list->refreshControl()->beginRefreshing();
      EXPECT_TRUE(list->refreshControl()->isRefreshing());
      settle();
      // Two more than before: the first page and this refresh reached the server.
      waitFor([&] { return requestsTo(l.path).size() == before + 2; });
      if (f.timesOut)
        clock().advance(50);
      waitFor([&] {
        settle();
        return !list->refreshControl()->isRefreshing();
      });
      EXPECT_FALSE(list->refreshControl()->isRefreshing());
      EXPECT_FALSE(list->refreshAllPostsIsLocked());
      EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"p0", "p1"}));
      driver().goBack();
      settle();
    }
  }
}

TEST_F(PostListScreensTest, OneRowOfAPushOpensThatPostWithoutPaging) {
  // Registers the post screens so `Screens::shared` can make the single-post list.
  tavlin::registerPostsScreens();
  server().reply("/apis/getFeedById", json{{"status", "success"},
                                           {"data", json::array({postListScreenPost("p-9", 5)})}});
  // The single-post list is made by post id; it asks `getFeedById` with an empty `user_id` and the
  // post id, is titled "Post", and has neither a refresh control nor a footer.
  auto screenMade = tavlin::Screens::shared().makeUserPostTable("p-9");
  auto list = push(std::dynamic_pointer_cast<UserPostTableVC>(screenMade));
  ASSERT_TRUE(list);
  answered("/apis/getFeedById", 1, [&] { return !list->posts().empty(); });
  EXPECT_EQ(shownIDs(*list), std::vector<std::string>{"p-9"});
  EXPECT_EQ(requestsTo("/apis/getFeedById").front().json(),
            (json{{"user_id", ""}, {"user_post_id", "p-9"}}));
  EXPECT_TRUE(screen().exists(By::text("Post")));
  EXPECT_FALSE(list->refreshControl());
  EXPECT_FALSE(list->loadMoreFooter());
}

// A deleted-post notification takes the post out of the list, a notification without a post only
// logs, and a reply to a list that has been disposed leaves the other list as it was.
TEST_F(PostListScreensTest, ADeletedPostLeavesEveryListAndRepliesAfterTheListIsGoneReachNobody) {
  signIn();
  server().reply("/apis/getFeedForUserId", postListScreenPage(3, 100));
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  answered("/apis/getFeedForUserId", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  auto& center = kit::NotificationCenter::defaultCenter();
  // The notification carries the very post object the list holds at index 1.
  center.post(tavlin::NotificationName::didDeletePost, list->posts()[1]);
  settle();
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"p0", "p2"}));
  // A notification without a post changes nothing and logs that no post object was found.
  center.post(tavlin::NotificationName::didDeletePost, nullptr);
  EXPECT_EQ(logged("no post object found.", "didDeletePost(_:)"), 1);

  HeldReply late(postListScreenPage(2, 50));
  server().reply("/apis/hashtagFeeds", late.handler());
  // Held only weakly, so the check below can see that popping the screen releases it.
  std::weak_ptr<HashtagPostVC> hashtag = push(std::make_shared<HashtagPostVC>("#linen"));
  waitFor([&] { return requestsTo("/apis/hashtagFeeds").size() == 1; });
  driver().goBack();
  settle();
  EXPECT_TRUE(released(hashtag));
  EXPECT_EQ(logged("HashtagPostVC", "dispose"), 1);
  // The hashtag's reply arrives after its list has gone; the queue is run for half a second so the
  // reply has time to be handled.
  late.release();
  queue().runFor(0.5);
  settle();
  // The member list still holds its two posts, untouched by the late reply.
  EXPECT_EQ(list->posts().size(), 2u);
}

// One rule in every list: a lookbook post is listed only with its lookbook, from the first page
// on, and a deleted lookbook takes its posts out of every list at once.
TEST_F(PostListScreensTest, APostOfADeletedLookbookLeavesEveryListAndNoneShowsWithoutOne) {
  signIn();
  tavlin::registerPostsScreens();
  // "look" and "other" carry lookbooks f-1 and f-2, while "gone" has none and is expected in no
  // list.
  json page = json::array(
      {postListScreenPost("p0", 300), postListScreenLookbook("look", 200, "f-1"),
       postListScreenEmptyLookbook("gone", 100), postListScreenLookbook("other", 50, "f-2")});
  server().reply("/apis/getFeedForUserId", json{{"status", "success"}, {"data", page}});
  // The same page serves the feed, so both lists hold the same posts.
  server().reply("/apis/getFeed", json{{"status", "success"}, {"data", page}});
  auto feed = push(std::make_shared<tavlin::MyVrellVC>());
  // Four posts sent and three shown: "gone" is skipped in the feed as well.
  waitFor([&] { return feed->posts().size() == 3; });
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  answered("/apis/getFeedForUserId", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"p0", "look", "other"}));
  // A lookbook post without its lookbook is left out rather than shown with an unavailable notice.
  EXPECT_FALSE(screen().exists(By::text("This lookbook is no longer available.")));

  // Only the id f-1 has to match; the deleted lookbook needs no items.
  const auto lookbook = std::make_shared<tavlin::FolioItem>(
      "f-1", "Layers", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didDeleteFolioItem, nullptr,
      {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(lookbook)}});
  settle();
  // Both lists drop "look" at once and keep "other", whose lookbook is a different one.
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"p0", "other"}));
  std::vector<std::string> inFeed;
  for (const auto& post : feed->posts())
    inFeed.push_back(post->id);
  EXPECT_EQ(inFeed, (std::vector<std::string>{"p0", "other"}));
}

// A hashtag's first page is ordered newest first, without duplicates or lookbook posts lacking a
// lookbook, while a refresh replaces the rows in the order the service sent them.
TEST_F(PostListScreensTest, AHashtagListsItsPostsNewestFirstAndARefreshShowsThemAsTheyCome) {
  signIn();
  const std::string hashtag = "#\u0645\u0648\u0636\u0629\u0662\u0660\u0662\u0666_linen";
  // Sent as b, a, skipped, b again and c; the list shows a (300), b (200), c (100), with the
  // second b and "skipped" left out.
  json first = json::array({postListScreenPost("b", 200), postListScreenPost("a", 300),
                            postListScreenEmptyLookbook("skipped", 250),
                            postListScreenPost("b", 200), postListScreenPost("c", 100)});
  server().reply("/apis/hashtagFeeds", json{{"status", "success"}, {"data", first}});
  auto list = push(std::make_shared<HashtagPostVC>(hashtag));
  // The loading indicator shows before the first answer is handled.
  EXPECT_TRUE(screen().exists(By::identifier(HashtagPostVC::kLoadingIdentifier)));
  answered("/apis/hashtagFeeds", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  // The hashtag goes to the service as sent, in the `keyword` field, and is shown as the screen's
  // text.
  EXPECT_EQ(requestsTo("/apis/hashtagFeeds").front().json()["keyword"], hashtag);
  EXPECT_TRUE(screen().exists(By::text(hashtag)));
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(screen().exists(By::identifier(HashtagPostVC::kLoadingIdentifier)));

  json again = json::array({postListScreenPost("c", 100), postListScreenEmptyLookbook("again", 250),
                            postListScreenPost("z", 900)});
  server().reply("/apis/hashtagFeeds", json{{"status", "success"}, {"data", again}});
  pullToRefresh(*list);
  answered("/apis/hashtagFeeds", 2, [&] { return !list->refreshAllPostsIsLocked(); });
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"c", "z"}))
      << "a refresh lists no lookbook post without its lookbook either";
  EXPECT_FALSE(list->refreshControl()->isRefreshing());

  // An empty answer keeps the rows.
  server().reply("/apis/hashtagFeeds", json{{"status", "success"}, {"data", json::array()}});
  pullToRefresh(*list);
  answered("/apis/hashtagFeeds", 3, [&] { return !list->refreshAllPostsIsLocked(); });
  // Still the two refreshed rows: an empty refresh answer clears nothing.
  EXPECT_EQ(list->posts().size(), 2u);
}

// An updated post replaces the list's post of the same id by the very object sent; another id
// changes nothing and a missing post only logs.
TEST_F(PostListScreensTest, AVotedPostReplacesItsRowInAHashtagList) {
  signIn();
  server().reply("/apis/hashtagFeeds", postListScreenPage(2, 100));
  auto list = push(std::make_shared<HashtagPostVC>("#linen"));
  answered("/apis/hashtagFeeds", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  auto voted = std::make_shared<tavlin::Post>("p1");
  voted->caption = "voted caption";
  auto& center = kit::NotificationCenter::defaultCenter();
  center.post(tavlin::NotificationName::didUpdatePost, voted);
  center.post(tavlin::NotificationName::didUpdatePost, std::make_shared<tavlin::Post>("other"));
  center.post(tavlin::NotificationName::didUpdatePost, nullptr);
  settle();
  // The list now holds the notified object itself, not a copy of its fields.
  EXPECT_EQ(list->posts()[1], voted);
  EXPECT_EQ(list->posts().size(), 2u);
  // The row is redrawn, so the new caption shows.
  EXPECT_TRUE(screen().exists(By::text("voted caption")));
  EXPECT_EQ(logged("no post object found.", "didUpdatePost(_:)"), 1);
}

// Without a signed-in member, a hashtag list sends no request on opening or on a pull, and shows
// no loading or refresh spinner.
TEST_F(PostListScreensTest, SignedOutAHashtagListAsksNothingAndStaysEmpty) {
  auto list = push(std::make_shared<HashtagPostVC>("#linen"));
  settle();
  EXPECT_TRUE(list->posts().empty());
  EXPECT_FALSE(list->loadingIndicator()->isAnimating());
  pullToRefresh(*list);
  settle();
  EXPECT_FALSE(list->refreshControl()->isRefreshing());
  EXPECT_EQ(server().requestCount(), 0u);
}

// A hashtag tapped in a caption opens a list for that hashtag, and tapping it again inside that
// list opens a new list on top.
TEST_F(PostListScreensTest, AHashtagTappedInARowOpensItsOwnListEvenFromThatList) {
  signIn();
  tavlin::registerPostsScreens();
  // Arabic letters, Arabic-Indic digits and an underscore make one hashtag.
  const std::string hashtag = "#\u0645\u0648\u0636\u0629\u0662\u0660\u0662\u0666_linen";
  json post = postListScreenPost("p0", 100);
  // The caption holds two hashtags, so the tap has to pick the right range.
  post["post_title"] = "Evening walk " + hashtag + " #other";
  server().reply("/apis/getFeedForUserId",
                 json{{"status", "success"}, {"data", json::array({post})}});
  server().reply("/apis/hashtagFeeds", json{{"status", "success"}, {"data", json::array({post})}});
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  answered("/apis/getFeedForUserId", 1, [&] { return !list->refreshAllPostsIsLocked(); });
  auto first = row(*list, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->captionLabel()->text(), "Evening walk " + hashtag + " #other");

  tapHashtag(*first, hashtag);
  auto tagged = std::dynamic_pointer_cast<HashtagPostVC>(navigation().topViewController());
  ASSERT_TRUE(tagged);
  EXPECT_EQ(tagged->hashtag(), hashtag);
  answered("/apis/hashtagFeeds", 1, [&] { return !tagged->refreshAllPostsIsLocked(); });
  // The tapped hashtag is sent to the service unchanged.
  EXPECT_EQ(requestsTo("/apis/hashtagFeeds").front().json()["keyword"], hashtag);

  // The same hashtag in the hashtag's own list opens a new list for it.
  auto again = row(*tagged, 0);
  ASSERT_TRUE(again);
  tapHashtag(*again, hashtag);
  auto second = std::dynamic_pointer_cast<HashtagPostVC>(navigation().topViewController());
  ASSERT_TRUE(second);
  // A new screen is pushed, not the current one shown again.
  EXPECT_NE(second, tagged);
  EXPECT_EQ(second->hashtag(), hashtag);
}

// A heart that showed no like where the service held one: the tap flips the service's like
// away, and the row ends at what the service answered, count and all. A second tap while the
// first is on its way sends nothing.
TEST_F(PostListScreensTest, ARowEndsAtTheLikeTheServiceAnsweredAndSendsOneRequestAtATime) {
  // Signed in as "u-9", a member who is not the post's author.
  signIn("u-9");
  json page = postListScreenPage(1, 100);
  // The service counts one like yet says this member's like is off, so the heart first shows
  // unselected with "1 like".
  page["data"][0]["total_fav"] = 1;
  page["data"][0]["is_favorite"] = "0";
  server().reply("/apis/getFeedForUserId", page);
  support::HeldReply removed(json{{"status", "success"}, {"message", "Like removed"}});
  // The like answer is held so a second tap can come while the first request is on its way.
  server().reply("/apis/addRemoveFavoritePost", removed.handler());
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  answered("/apis/getFeedForUserId", 1, [&] { return list->posts().size() == 1; });
  auto heart = [&] {
    auto cell = row(*list, 0);
    return std::pair{cell->likeButton()->isSelected(), cell->likeLabel()->text()};
  };
  ASSERT_EQ(heart(), (std::pair<bool, std::string>{false, "1 like"}));

  screen().tap(*row(*list, 0)->likeButton());
  // The tap selects the heart and adds one to the count before the service answers.
  EXPECT_EQ(heart(), (std::pair<bool, std::string>{true, "2 likes"})) << "the tap, at once";
  // Two requests: the member's posts and the like.
  ASSERT_TRUE(server().waitForRequests(2));
  // This tap comes while the first like request is unanswered; it changes nothing and sends
  // nothing.
  screen().tap(*row(*list, 0)->likeButton());
  settle();
  EXPECT_EQ(heart(), (std::pair<bool, std::string>{true, "2 likes"}));
  removed.release();
  // The service answered that the like was removed, so the post ends unliked and the row shows the
  // count of 0 it ended at, not the 2 it had shown.
  answered("/apis/addRemoveFavoritePost", 1, [&] { return !list->posts()[0]->isFavorited; });
  EXPECT_EQ(heart(), (std::pair<bool, std::string>{false, "0 likes"}));

  // Now the heart tells the truth, and a tap likes.
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Like added"}});
  screen().tap(*row(*list, 0)->likeButton());
  // The second like request is the one this tap sent; the first tap's second press never reached
  // the server.
  answered("/apis/addRemoveFavoritePost", 2, [&] { return list->posts()[0]->likeCount == 1; });
  EXPECT_EQ(heart(), (std::pair<bool, std::string>{true, "1 like"}));
  EXPECT_EQ(requestsTo("/apis/addRemoveFavoritePost").size(), 2u)
      << "the tap while the first like was on its way sent nothing";
}

// A like settled from another list reaches this list's post although no row draws it (its row
// was reused as the list scrolled), so the row drawn for it later shows the like.
TEST_F(PostListScreensTest, ALikeSettledInAnotherListShowsWhenThePostsRowIsDrawnAgain) {
  signIn("u-9");
  server().reply("/apis/getFeedForUserId", postListScreenPage(12, 1000));
  server().reply("/apis/hashtagFeeds", postListScreenPage(1, 1000));
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Like added"}});
  auto list = push(std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser));
  answered("/apis/getFeedForUserId", 1, [&] { return list->posts().size() == 12; });
  // Scrolling to the last of twelve rows takes the first row off screen, so no cell draws post p0
  // while it is liked elsewhere.
  list->postTableView()->scrollToRow({0, 11}, kit::TableView::ScrollPosition::top, false);
  settle();

  auto hashtag = push(std::make_shared<HashtagPostVC>("#linen"));
  answered("/apis/hashtagFeeds", 1, [&] { return hashtag->posts().size() == 1; });
  // The hashtag list's p0 has the same id as the member list's first post.
  screen().tap(*row(*hashtag, 0)->likeButton());
  answered("/apis/addRemoveFavoritePost", 1, [&] { return hashtag->posts()[0]->likeCount == 1; });
  driver().goBack();
  settle();

  list->postTableView()->scrollToRow({0, 0}, kit::TableView::ScrollPosition::top, false);
  settle();
  // The row for p0, drawn again after scrolling back, shows the like and the count of one.
  EXPECT_TRUE(row(*list, 0)->likeButton()->isSelected());
  EXPECT_EQ(row(*list, 0)->likeLabel()->text(), "1 like");
}

// In a hashtag list, a member likes and deletes their own post, while another's post offers block
// and report instead of delete.
TEST_F(PostListScreensTest, ARowOfAListLikesAndDeletesItsOwnPostAndOffersOthersBlockAndReport) {
  signIn("u-1");
  json page = postListScreenPage(2, 100);
  // The second post belongs to another member; the first, with 5 likes, is the signed-in member's
  // own.
  page["data"][1]["post_user_id"] = "u-other";
  page["data"][0]["total_fav"] = 5;
  server().reply("/apis/hashtagFeeds", page);
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post added"}});
  server().reply("/apis/deleteFeed", json{{"status", "success"}, {"message", "deleted"}});
  server().reply("/apis/blockUser", json{{"status", "success"}});
  auto list = push(std::make_shared<HashtagPostVC>("#linen"));
  answered("/apis/hashtagFeeds", 1, [&] { return list->posts().size() == 2; });

  auto mine = row(*list, 0);
  ASSERT_TRUE(mine);
  screen().tap(*mine->likeButton());
  // The count goes from 5 to 6 at the tap, before the service answers.
  EXPECT_EQ(mine->likeLabel()->text(), "6 likes");
  answered("/apis/addRemoveFavoritePost", 1, [&] { return list->posts()[0]->likeCount == 6; });
  EXPECT_EQ(requestsTo("/apis/addRemoveFavoritePost").front().json()["user_post_id"], "p0");
  EXPECT_TRUE(row(*list, 0)->likeButton()->isSelected());

  // Another's post: block and report, never delete; a block loads the hashtag again.
  list->postTableView()->scrollToRow({0, 1}, kit::TableView::ScrollPosition::top, false);
  auto theirs = row(*list, 1);
  ASSERT_TRUE(theirs);
  screen().tap(*theirs->moreButton());
  settle();
  // Another's post offers block and report, with no delete or edit.
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"Block This User", "Report Abuse", "Cancel"}));
  driver().tapAlertAction("Block This User");
  // Blocking the member makes the hashtag list ask for its posts again, its second request.
  answered("/apis/hashtagFeeds", 2, [&] { return !list->refreshAllPostsIsLocked(); });
  EXPECT_EQ(requestsTo("/apis/blockUser").front().json()["post_user_id"], "u-other");

  list->postTableView()->scrollToRow({0, 0}, kit::TableView::ScrollPosition::top, false);
  screen().tap(*row(*list, 0)->moreButton());
  settle();
  // The member's own post offers delete and edit instead.
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"Delete", "Edit Post", "Cancel"}));
  driver().tapAlertAction("Delete");
  settle();
  // Deleting asks for a confirmation first; "Yes" sends the delete, and the deleted post leaves
  // the list.
  driver().tapAlertAction("Yes");
  answered("/apis/deleteFeed", 1, [&] { return list->posts().size() == 1; });
  EXPECT_EQ(requestsTo("/apis/deleteFeed").front().json()["user_post_id"], "p0");
  EXPECT_EQ(shownIDs(*list), std::vector<std::string>{"p1"});
}

// A hashtag's posts leave out a blocked member's, as a block from its rows takes them out; an
// unblock made elsewhere (the blocked accounts) brings them back without a pull.
TEST_F(PostListScreensTest, AnUnblockMadeElsewhereBringsTheMembersPostsBackToAHashtag) {
  signIn("u-1");
  server().reply("/apis/hashtagFeeds", postListScreenPage(1, 100));
  server().reply("/apis/unBlocked", json{{"status", "success"}});
  auto list = push(std::make_shared<HashtagPostVC>("#linen"));
  answered("/apis/hashtagFeeds", 1, [&] { return list->posts().size() == 1; });

  json unblocked = postListScreenPage(2, 100);
  // After the unblock, the service's answer includes a post by "u-9".
  unblocked["data"][1]["post_user_id"] = "u-9";
  server().reply("/apis/hashtagFeeds", unblocked);
  bool done = false;
  // The unblock is sent through `UserService`, not from the list, so the list learns of it only
  // through whatever the service announces.
  tavlin::UserService::unblockUserWith("u-9", [&](bool success) { done = success; });
  waitFor([&] { return done; });
  // Every reply handled, the list's own included when it asked again.
  waitForReplies();
  // The list has to have asked a second time on its own, with no pull.
  ASSERT_EQ(requestsTo("/apis/hashtagFeeds").size(), 2u)
      << "the unblock did not make the hashtag's list ask again";
  settle();
  EXPECT_EQ(shownIDs(*list), (std::vector<std::string>{"p0", "p1"}))
      << "the unblocked member's post did not come back";
}

// A row's age stays true while its list shows, a minute on as much as hours on, and is told as of
// the moment its list shows again: no list of post rows keeps the age its rows were made with.
TEST_F(PostListScreensTest, EveryPostListKeepsItsRowsAgesTrueWhileItShowsAndWhenItShowsAgain) {
  signIn();
  tavlin::registerPostsScreens();
  tavlin::AppUtil::userDefaults().set(false, "kShouldShowNewVrellJourney");
  struct Case {
    std::string path;
    std::function<std::shared_ptr<kit::ViewController>()> make;
    std::function<std::shared_ptr<kit::TableView>(kit::ViewController&)> table;
  };
  // The post lists expose their table as `postTableView`; the feed's table is reached through
  // `feedTableView` instead.
  const auto listTable = [](kit::ViewController& screen) {
    return dynamic_cast<tavlin::PostListVC&>(screen).postTableView();
  };
  const Case cases[] = {
      {"/apis/getFeed", [] { return std::make_shared<tavlin::MyVrellVC>(); },
       [](kit::ViewController& screen) {
         return dynamic_cast<tavlin::MyVrellVC&>(screen).feedTableView();
       }},
      {"/apis/getFeedForUserId",
       [] { return std::make_shared<UserPostTableVC>("u-1", tavlin::UserType::tavlinUser); },
       listTable},
      {"/apis/getPostByDesignerId",
       [] { return std::make_shared<UserPostTableVC>("d-1", tavlin::UserType::designer); },
       listTable},
      {"/apis/getFeedById", [] { return tavlin::Screens::shared().makeUserPostTable("p-4"); },
       listTable},
      {"/apis/hashtagFeeds", [] { return std::make_shared<HashtagPostVC>("#linen"); }, listTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server().reply(c.path,
                   json{{"status", "success"},
                        {"data", json::array({postListScreenPost("p-4", kit::Date::now())})}});
    auto shown = c.make();
    ASSERT_TRUE(shown);
    push(shown);
    // Returns a marker text when there is no table or no row, so a failed check shows which was
    // missing.
    const auto age = [&] {
      auto table = c.table(*shown);
      if (!table)
        return std::string("<no table>");
      table->layoutIfNeeded();
      auto row = std::dynamic_pointer_cast<tavlin::PostTableCell>(table->cellForRow({0, 0}));
      return row ? row->timestampLabel()->text() : std::string("<no row>");
    };
    waitFor([&] {
      settle();
      return age() == "just now";
    });
    ASSERT_EQ(age(), "just now");
    // Every reply in first: the feed's live streams reload its rows when they come (the reload
    // meant), which must not be taken for one the minute caused.
    waitForReplies();
    settle();
    // The row now shown is kept so the check below can tell an age update from a reload, which
    // would give a new cell.
    const auto shownRow = c.table(*shown)->cellForRow({0, 0});

    // One minute on, the shown row's age reads "1 minute ago" in the same cell.
    clock().advance(60);
    EXPECT_EQ(age(), "1 minute ago");
    EXPECT_EQ(c.table(*shown)->cellForRow({0, 0}), shownRow) << "the list was reloaded";

    // Two hours on, another screen is pushed and popped, so the age must be told anew as the list
    // shows again.
    clock().advance(2 * 3600);
    push(std::make_shared<kit::ViewController>());
    driver().goBack();
    settle();
    EXPECT_EQ(age(), "2 hours ago");
    // Pops the list so the next case starts from the same stack.
    driver().goBack();
    settle();
  }
}

}  // namespace
