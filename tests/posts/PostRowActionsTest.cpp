/*
 * Tests the like and vote actions of a post row against a loopback server. favorite draws the
 * expected heart and count at once through its callback and leaves the post's stored fields alone
 * until the reply. It sends at most one request per post id at a time and posts
 * postTableCellDidUpdateFavorite when the like is settled; each row then applies that notification
 * to its own post with takeOverFavorite. vote is called on a row object, locks that row's buttons
 * until its reply and posts didUpdatePost. The fixture records both notifications so tests can
 * wait for replies.
 */
#include "src/posts/PostRowActions.hpp"

#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"

namespace {

using tavlin::Post;
using tavlin::PostRowActions;
using tavlin::ReviewStatus;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;

class PostRowActionsTest : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    auto& center = kit::NotificationCenter::defaultCenter();
    favoriteToken_ =
        center.addObserver(tavlin::NotificationName::postTableCellDidUpdateFavorite, nullptr,
                           [this](const kit::Notification& n) { favoriteNotes.push_back(n); });
    updateToken_ = center.addObserver(tavlin::NotificationName::didUpdatePost, nullptr,
                                      [this](const kit::Notification&) { ++postUpdates; });
  }

  // Every favorite notification in arrival order; tests read back() as the newest reply and
  // compare sizes to wait for a particular one.
  std::vector<kit::Notification> favoriteNotes;
  int postUpdates = 0;

 private:
  // The observers write into this fixture through `this`; the tokens are members so they last as
  // long as the fixture does.
  kit::ObserverToken favoriteToken_;
  kit::ObserverToken updateToken_;
};

TEST_F(PostRowActionsTest, ALikeCountsOnceForEveryRowShowingThePost) {
  signIn();
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post ADDED to favourites"}});
  auto post = std::make_shared<Post>("p1");
  post->likeCount = 5;
  auto sameIdElsewhere = std::make_shared<Post>("p1");  // the post parsed by another list
  sameIdElsewhere->likeCount = 5;

  std::vector<std::pair<bool, std::int64_t>> shown;
  PostRowActions::favorite(post, true,
                           [&](bool on, std::int64_t count) { shown.emplace_back(on, count); });
  // The callback shows 5 + 1 = 6 at once, while the stored count stays 5 until a row takes the
  // notification over.
  ASSERT_EQ(shown, (std::vector<std::pair<bool, std::int64_t>>{{true, 6}}));
  EXPECT_EQ(post->likeCount, 5) << "stored only when settled";
  waitFor([&] { return !favoriteNotes.empty(); });

  // Three rows take the notification over: two show the same object (one of them waiting in
  // the reuse pool), one a copy with the same identifier.
  for (const auto& row : {post, post, sameIdElsewhere})
    EXPECT_TRUE(PostRowActions::takeOverFavorite(row, favoriteNotes.back()));
  EXPECT_FALSE(
      PostRowActions::takeOverFavorite(std::make_shared<Post>("p2"), favoriteNotes.back()));
  // The same object was taken over twice and still reads 6, not 7, so the takeover sets the
  // answered state rather than adding to the count. The copy reaches 6 as well, and "p2" is left
  // alone because its id differs.
  EXPECT_EQ(post->likeCount, 6);
  EXPECT_TRUE(post->isFavorited);
  EXPECT_EQ(sameIdElsewhere->likeCount, 6);
  EXPECT_TRUE(sameIdElsewhere->isFavorited);
}

TEST_F(PostRowActionsTest, ARefusedLikeLeavesThePostAsBeforeAndLocalPostsSendNothing) {
  auto post = std::make_shared<Post>("p1");  // nobody signed in: the service refuses at once
  PostRowActions::favorite(post, true, {});
  // With nobody signed in, the notification arrives without waiting, and the post keeps its state.
  ASSERT_EQ(favoriteNotes.size(), 1u);
  EXPECT_FALSE(post->isFavorited);
  EXPECT_EQ(post->likeCount, 0);

  signIn();
  // An id with the local prefix draws nothing and sends no request, even when signed in.
  auto local = std::make_shared<Post>(std::string(PostRowActions::kLocalPostPrefix) + "1");
  bool drawn = false;
  PostRowActions::favorite(local, true, [&](bool, std::int64_t) { drawn = true; });
  EXPECT_FALSE(drawn);
  EXPECT_FALSE(local->isFavorited);
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(PostRowActionsTest, OppositeRepliesOfTwoQuickTapsMoveTheCountBack) {
  signIn();
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Post ADDED to favourites"}});
  auto post = std::make_shared<Post>("p1");
  post->likeCount = 5;
  PostRowActions::favorite(post, true, {});
  // Each tap waits for its own reply, so the second tap is not dropped as a tap during a like in
  // flight; the count goes 5, 6, then back to 5.
  waitFor([&] { return favoriteNotes.size() == 1; });
  server().reply("/apis/addRemoveFavoritePost",
                 json{{"status", "success"}, {"message", "Removed from favourites"}});
  PostRowActions::favorite(post, false, {});
  waitFor([&] { return favoriteNotes.size() == 2; });
  EXPECT_EQ(post->likeCount, 5);
  EXPECT_FALSE(post->isFavorited);
}

// The service flips the like it holds. When that is not the one the row showed (a list that did
// not know the member's likes), its answer is the truth: the post takes the answered state, and
// the count it was listed with, which held the service's state, moves with the flip.
TEST_F(PostRowActionsTest, ThePostEndsAtTheAnsweredStateWithTheCountMovedByTheFlip) {
  struct Case {
    const char* name;
    bool shown;
    std::int64_t count;
    json reply;
    bool settled;
    std::int64_t settledCount;
  };
  const json added{{"status", "success"}, {"message", "Like added"}};
  const json removed{{"status", "success"}, {"message", "Like removed"}};
  // Traced: a post listed with 1 like and not shown liked gets "Like removed", so it ends unliked
  // at 1 - 1 = 0. A shown unlike of 0 answered "removed" stays at 0. A success with any other
  // message takes the requested like, giving 2 + 1 = 3. A refusal keeps 3 and the shown state.
  const std::vector<Case> cases = {
      {"a like", false, 5, added, true, 6},
      {"an unlike", true, 5, removed, false, 4},
      {"a like the service held, unseen", false, 1, removed, false, 0},
      {"a like shown that the service lacked", true, 1, added, true, 2},
      {"an unlike of nothing counted", true, 0, removed, false, 0},
      {"a success without a word", false, 2, json{{"status", "success"}, {"message", "Done"}}, true,
       3},
      {"a refusal", false, 3, json{{"status", "fail"}, {"message", "No."}}, false, 3},
  };
  signIn();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/addRemoveFavoritePost", c.reply);
    // Each case gets its own post id, so no case meets a like still in flight for an earlier one.
    auto post = std::make_shared<Post>("p" + std::to_string(++n));
    post->isFavorited = c.shown;
    post->likeCount = c.count;
    // The size before the tap, so the wait below ends on this case's reply and not on an earlier
    // one.
    const auto notes = favoriteNotes.size();
    PostRowActions::favorite(post, !c.shown, {});
    waitFor([&] { return favoriteNotes.size() > notes; });
    EXPECT_EQ(post->isFavorited, c.settled);
    EXPECT_EQ(post->likeCount, c.settledCount);
  }
}

TEST_F(PostRowActionsTest, AVoteLocksTheRowUntilItsReplyAndUpdatesThePostOnce) {
  std::vector<std::string> messages;
  const auto message = [&](const std::string& text) { messages.push_back(text); };
  auto post = std::make_shared<Post>("p1");
  PostRowActions row;

  // Signed out: the service answers at once with a failure, and the lock is free again.
  row.vote(post, ReviewStatus::pass, message);
  EXPECT_FALSE(row.reviewButtonsLocked());
  EXPECT_EQ(messages.size(), 1u);

  signIn();
  // HeldReply keeps the server's answer back until release(), so the locked state can be checked
  // while the request is open.
  support::HeldReply reply(json{{"status", "success"}, {"dazzo_count", 3}, {"pass_count", 1}});
  server().reply("/apis/addRemoveReviewPost", reply.handler());
  row.vote(post, ReviewStatus::pass, message);
  row.vote(post, ReviewStatus::pass, message);  // ignored while the first runs
  EXPECT_TRUE(row.reviewButtonsLocked());
  ASSERT_TRUE(server().waitForRequests(1));
  reply.release();
  waitFor([&] { return postUpdates == 1; });
  EXPECT_FALSE(row.reviewButtonsLocked());
  EXPECT_EQ(server().requestCount(), 1u);
  // After the reply, the post takes the chosen status and the counts carried in the reply's
  // pass_count and dazzo_count fields.
  EXPECT_EQ(post->reviewStatus, ReviewStatus::pass);
  EXPECT_EQ(post->passCount, 1);
  EXPECT_EQ(post->dazzoCount, 3);

  // A post that already has a status gets the already-voted message and sends no request.
  row.vote(post, ReviewStatus::dazzo, message);
  EXPECT_EQ(messages.back(), "You already voted on this post.");
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(PostRowActionsTest, TapsWhileALikeIsOnItsWaySendNothingFromAnyRow) {
  signIn();
  support::HeldReply reply(json{{"status", "success"}, {"message", "Post ADDED to favourites"}});
  server().reply("/apis/addRemoveFavoritePost", reply.handler());
  auto post = std::make_shared<Post>("p1");
  post->likeCount = 5;
  auto sameIdElsewhere = std::make_shared<Post>("p1");
  sameIdElsewhere->likeCount = 5;
  std::vector<std::pair<bool, std::int64_t>> shown;
  const auto show = [&](bool on, std::int64_t count) { shown.emplace_back(on, count); };
  PostRowActions::favorite(post, true, show);
  ASSERT_TRUE(server().waitForRequests(1));
  PostRowActions::favorite(post, false, show);  // the heart shows liked: a second tap unlikes
  PostRowActions::favorite(sameIdElsewhere, true, show);  // another row of the post
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u) << "the service flips the like per request";
  EXPECT_EQ(shown.size(), 1u) << "the ignored taps draw nothing";
  reply.release();
  waitFor([&] { return !favoriteNotes.empty(); });
  // Once the held reply is released, the first tap's like stands: liked, at 5 + 1 = 6, from a
  // single request.
  EXPECT_TRUE(post->isFavorited);
  EXPECT_EQ(post->likeCount, 6);
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(PostRowActionsTest, TwoRowsOfOnePostCastOneVote) {
  signIn();
  support::HeldReply reply(json{{"status", "success"}, {"dazzo_count", 3}, {"pass_count", 1}});
  server().reply("/apis/addRemoveReviewPost", reply.handler());
  auto post = std::make_shared<Post>("p1");
  PostRowActions feedRow, homeRow;
  feedRow.vote(post, ReviewStatus::pass, {});
  ASSERT_TRUE(server().waitForRequests(1));
  // The second row's vote on the same post sends nothing while the first is open, and that row is
  // not left locked once the reply is in.
  homeRow.vote(post, ReviewStatus::dazzo, {});
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u);
  reply.release();
  waitFor([&] { return postUpdates == 1; });
  EXPECT_EQ(post->reviewStatus, ReviewStatus::pass);
  EXPECT_FALSE(homeRow.reviewButtonsLocked());
}

TEST(PostRowActionsText, MessagesBreakTheLineBelowATallStatusBar) {
  // A status bar height of 20 gives the plain text; 44 and 47 put a line break before it.
  EXPECT_EQ(PostRowActions::alreadyVotedText(20), "You already voted on this post.");
  EXPECT_EQ(PostRowActions::alreadyVotedText(44), "\nYou already voted on this post.");
  EXPECT_EQ(PostRowActions::voteFailedText(47),
            "\nFailed to vote on the post. Please make sure you have network connection");
}

}  // namespace
