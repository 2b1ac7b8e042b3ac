/*
 * Exercises ClothItemService's item review, vote review, item detail, shop-now report, favourite
 * toggle and item lists against the test environment's loopback server, fake clock and queue. Each
 * test signs in or stays signed out, makes calls whose completions a CompletionRecorder captures,
 * waits for the expected number of them, then compares completion values, request bodies and log
 * lines. Time-outs are driven by advancing the fake clock by 50. GatedReplies holds vote replies
 * back so several votes can be in flight and answered in a chosen order. observeVotes records each
 * vote notification along with whether its identifier was already pending at that moment.
 */
#include "src/api/ClothItemService.hpp"

#include <algorithm>
#include <future>
#include <mutex>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/api/ReviewReply.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::AddRemoveStatus;
using tavlin::ClothItem;
using tavlin::ClothItemService;
using tavlin::ReviewStatus;
using tavlin::VoteItem;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using Review = std::tuple<std::string, bool, std::int64_t, std::int64_t>;

// The message a vote completes with when the clock reaches its time-out before the reply arrives;
// the vote time-out case compares it exactly.
constexpr char kReviewTimeoutText[] =
    "Unable to get review item at the moment, please make sure you have internet connection and "
    "try later";
// The message the keyword item list completes with on its time-out, compared exactly in the list
// failure case.
constexpr char kListTimeoutText[] =
    "Unable to get feature categories at the moment, please make sure you have internet "
    "connection and try later";
using support::kLateReply;

// Builds a fresh item from an object holding only an identifier. Each call gives a new shared
// instance, so the detail cases can compare the returned pointer with the one they passed in.
std::shared_ptr<ClothItem> item(const std::string& id) {
  return ClothItem::parse(json{{"item_id", id}});
}

// The vote identifier may be empty; the refusal case uses this to show that every item without one
// shares the same in-flight slot.
std::shared_ptr<VoteItem> voteItem(const std::string& itemID, const std::string& voteID) {
  return VoteItem::parse(json{{"item_id", itemID}, {"vote_id", voteID}});
}

// A complete item object as the detail and list endpoints return it, with numbers mixed as text
// and as JSON numbers. The list case checks that "3" is read as the count 3, "1" as favourited and
// the price kept as the text "89.5".
json itemObject(const std::string& id, const std::string& name) {
  return {{"item_id", id},        {"item_name", name},    {"item_designer", "Maren Holt"},
          {"item_price", "89.5"}, {"item_currency", "€"}, {"dazzo_count", "3"},
          {"pass_count", 1},      {"is_favorite", "1"}};
}

// Holds each request's reply until the test lets that request's gate open, so that a test can
// keep several requests in flight and choose the order in which their replies arrive. `gateOf`
// tells from the request which gate it waits at (arrival order alone is not reliable: the server
// may take up two requests in either order).
class GatedReplies {
 public:
  using GateOf = std::function<std::size_t(const support::LoopbackServer::Request&)>;

  // The state sits behind a shared pointer that handler() copies into its lambda, so the gates and
  // body stay alive as long as either this object or the server's handler holds them.
  GatedReplies(json body, GateOf gateOf)
      : state_(std::make_shared<State>(std::move(body), std::move(gateOf))) {}
  // Opens every gate, including ones the test never released, so no server thread is left blocked
  // in wait() after the test. release's flag makes a second opening of the same gate harmless.
  ~GatedReplies() {
    for (std::size_t i = 0; i < kGates; ++i)
      release(i);
  }

  // Each request is mapped to a gate and blocks the server thread handling it until that gate
  // opens. An index of kGates or more skips waiting and replies at once. Every request gets the
  // same body.
  support::LoopbackServer::Handler handler() const {
    return [state = state_](const support::LoopbackServer::Request& request) {
      const std::size_t index = state->gateOf(request);
      if (index < kGates)
        state->gates[index].wait();
      return Reply::json(state->body);
    };
  }
  // A promise may be fulfilled only once (a second set_value throws std::future_error), so the
  // flag, read and written under the mutex, makes both the test's call and the destructor's call
  // safe to repeat.
  void release(std::size_t index) {
    std::lock_guard lock(state_->mutex);
    if (!state_->released[index]) {
      state_->released[index] = true;
      state_->opens[index].set_value();
    }
  }

 private:
  // Four gates; a gateOf result of 4 or more means "reply without waiting".
  static constexpr std::size_t kGates = 4;
  struct State {
    // Each gate is a shared_future, so any number of requests mapped to the same gate can wait on
    // it at once and all are let through by one release.
    State(json b, GateOf g) : body(std::move(b)), gateOf(std::move(g)) {
      for (std::size_t i = 0; i < kGates; ++i)
        gates[i] = opens[i].get_future().share();
    }
    json body;
    GateOf gateOf;
    std::mutex mutex;
    std::promise<void> opens[kGates];
    std::shared_future<void> gates[kGates];
    // All gates start closed; the empty initialiser sets every flag to false.
    bool released[kGates] = {};
  };
  std::shared_ptr<State> state_;
};

// Aliases one recorder type per completion signature so each test can capture and compare whole
// completion tuples.
class ClothItemServiceTest : public support::ApiTestEnvironment {
 protected:
  using ReviewCalls = support::CompletionRecorder<ClothItemService::ReviewCompletion>;
  using ListCalls = support::CompletionRecorder<ClothItemService::ItemListCompletion>;
  using InfoCalls = support::CompletionRecorder<ClothItemService::ItemInfoCompletion>;

  // Counts the vote announcements and notes whether the identifier was already marked as in
  // flight when each arrived.
  void observeVotes() {
    // The token is kept in voteToken_ for the fixture's lifetime; the observer appends to both
    // vectors once per vote notification.
    voteToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        tavlin::NotificationName::clothItemServiceDidUpdateVoteItemReviewStatus, nullptr,
        [this](const kit::Notification& notification) {
          auto id = notification.userInfoString(tavlin::UserInfoKey::kVoteID);
          announced.push_back(id.value_or("<none>"));
          // Read while the notification is delivered: the double-tap case expects true, so the
          // identifier is already pending when the announcement goes out.
          pendingWhenAnnounced.push_back(id && ClothItemService::pendingVoteIDs().count(*id));
        });
  }

  // Filled in announcement order; pendingWhenAnnounced has one entry per entry here.
  std::vector<std::string> announced;
  std::vector<bool> pendingWhenAnnounced;

 private:
  kit::ObserverToken voteToken_;
};

// --- Item review ---

TEST_F(ClothItemServiceTest, ItemReviewReadsTheReviewReply) {
  // Expected is the review completion as (message, success, dazzo count, pass count).
  struct Case {
    const char* what;
    Reply reply;
    Review expected;
  };
  // Worked readings: " Success" with a leading space and mixed case still counts as success; "12"
  // as text and 3 as a number both read as counts; "12a" and "1.5" are not whole numbers and read
  // as 0; " 5\n" is trimmed to 5. A non-object reply yields an empty message, failure and zero
  // counts.
  const Case cases[] = {
      {"lenient status, counts as text and number",
       Reply::json({{"status", " Success"}, {"dazzo_count", "12"}, {"pass_count", 3}}),
       {"", true, 12, 3}},
      {"counts that are not whole numbers",
       Reply::json({{"status", "success"},
                    {"message", "Reviewed"},
                    {"dazzo_count", "12a"},
                    {"pass_count", "1.5"}}),
       {"Reviewed", true, 0, 0}},
      {"trimmed counts",
       Reply::json({{"status", "success"}, {"dazzo_count", 4}, {"pass_count", " 5\n"}}),
       {"", true, 4, 5}},
      // A refusal hands on its message and none of the counts that came with it.
      {"refusal with a message and counts",
       Reply::json({{"status", "fail"},
                    {"message", "Already reviewed"},
                    {"dazzo_count", 4},
                    {"pass_count", 5}}),
       {"Already reviewed", false, 0, 0}},
      {"reply that is not an object", Reply::json(json::array({1, 2})), {"", false, 0, 0}},
      // Not left waiting: a failed transfer completes as a failure.
      {"failed transfer", Reply::drop(), {"", false, 0, 0}},
  };
  // One sign-in covers every case; each iteration installs its own reply for the path and uses a
  // fresh recorder, so earlier completions cannot leak into later checks.
  signIn("u-42");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply("/apis/addRemoveReviewItem", c.reply);
    ReviewCalls calls;
    ClothItemService::review(item("i9"), ReviewStatus::dazzo, false, calls.callback());
    waitFor([&] { return calls.count() == 1; });
    EXPECT_EQ(calls.only(), c.expected);
  }
}

TEST_F(ClothItemServiceTest, ItemReviewSendsItemUserFeaturedMarkAndStatusAsText) {
  server().reply("/apis/addRemoveReviewItem", json{{"status", "success"}});
  signIn("u-42");
  ReviewCalls calls;

  ClothItemService::review(item("i9"), ReviewStatus::dazzo, true, calls.callback());
  ClothItemService::review(item("i10"), ReviewStatus::pass, false, calls.callback());
  waitFor([&] { return calls.count() == 2; });

  // The two reviews run at the same time and may reach the server in either order, so the bodies
  // are sorted before comparing; "i10" sorts before "i9" as text.
  std::vector<json> bodies;
  for (const auto& request : server().requests())
    bodies.push_back(request.json());
  std::sort(bodies.begin(), bodies.end());
  // Every value goes as text: the featured flag as "1"/"0" and the status as "1" for pass and "2"
  // for dazzo.
  EXPECT_EQ(bodies,
            (std::vector<json>{
                {{"item_id", "i10"}, {"user_id", "u-42"}, {"is_featured", "0"}, {"status", "1"}},
                {{"item_id", "i9"}, {"user_id", "u-42"}, {"is_featured", "1"}, {"status", "2"}}}));
  // Each of the two responses is logged once under item-info-log, in the reply's re-serialised
  // JSON form.
  EXPECT_EQ(logged("review item response: success({\"status\":\"success\"})", "item-info-log"), 2);
}

TEST_F(ClothItemServiceTest, ItemReviewNeedsAUserAndADeterminedStatus) {
  constexpr char kLabel[] = "review(_:status:isFeatured:completion:)";
  ReviewCalls calls;

  // Signed out: the completion comes before review returns, with the shared time-out message,
  // failure and zero counts, and no request is made.
  ClothItemService::review(item("i9"), ReviewStatus::dazzo, false, calls.callback());
  EXPECT_EQ(calls.only(), (Review{tavlin::ReviewReply::kTimeoutText, false, 0, 0}))
      << "nobody to review for: the time-out values at once";
  signIn();
  // An undetermined status gets no completion at all: even after the clock moves 60 and the queue
  // drains, nothing fires, as the count check below shows.
  ClothItemService::review(item("i9"), ReviewStatus::undetermined, false, calls.callback());
  clock().advance(60);
  queue().runUntilIdle();

  EXPECT_EQ(logged("user id is nil, skip reviewing item...", kLabel), 1);
  EXPECT_EQ(logged("review status is undetermined, skip reviewing item...", kLabel), 1);
  // Neither refused review reached the server.
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(calls.count(), 1u) << "an undetermined status is not answered";
}

// --- Vote review ---

TEST_F(ClothItemServiceTest, DoubleTapOnAVoteCardSendsOneVote) {
  // The pass count comes back as the text "2" and the dazzo count as the number 8; both must read
  // as counts.
  server().reply("/apis/addRemoveVote",
                 json{{"status", "success"}, {"dazzo_count", 8}, {"pass_count", "2"}});
  signIn("u-42");
  observeVotes();
  auto card = voteItem("i1", "v-7");
  ReviewCalls calls;

  // The second call, made while "v-7" is still pending, sends nothing, posts no notification and
  // never completes; only the first vote's dazzo status goes out.
  ClothItemService::review(card, ReviewStatus::dazzo, calls.callback());
  ClothItemService::review(card, ReviewStatus::pass, calls.callback());

  // Marking the identifier pending and announcing it both happen before review returns, since
  // these checks run before any reply.
  EXPECT_EQ(ClothItemService::pendingVoteIDs(), std::set<std::string>{"v-7"});
  EXPECT_EQ(announced, std::vector<std::string>{"v-7"});
  EXPECT_EQ(pendingWhenAnnounced, std::vector<bool>{true});
  waitFor([&] { return calls.count() == 1; });
  // A vote sends its vote identifier rather than the item identifier, with the status as text ("2"
  // for the first call's dazzo).
  EXPECT_EQ(onlyRequest().json(), (json{{"vote_id", "v-7"}, {"user_id", "u-42"}, {"status", "2"}}));
  EXPECT_EQ(calls.only(), (Review{"", true, 8, 2}));
  // The identifier is cleared once the reply has been handled, which is what lets the next vote
  // below go out.
  EXPECT_TRUE(ClothItemService::pendingVoteIDs().empty());

  // Once answered, the card can be voted on again.
  ClothItemService::review(card, ReviewStatus::pass, calls.callback());
  waitFor([&] { return calls.count() == 2; });
  EXPECT_EQ(server().requestCount(), 2u);
  EXPECT_EQ(announced.size(), 2u);
  // The logged body is the reply re-serialised by nlohmann::json, whose default object type keeps
  // keys sorted, hence the key order here.
  EXPECT_EQ(logged("review vote item response: "
                   "success({\"dazzo_count\":8,\"pass_count\":\"2\",\"status\":\"success\"})",
                   "item-info-log"),
            2);
}

TEST_F(ClothItemServiceTest, TimedOutVoteIsFreedAndItsLateReplyLeavesTheNewerVoteAlone) {
  // The first vote (dazzo) waits at gate 0, the second (pass) at gate 1.
  GatedReplies replies(json{{"status", "success"}, {"dazzo_count", 1}, {"pass_count", 0}},
                       [](const auto& request) { return request.json()["status"] == "2" ? 0 : 1; });
  // Both votes share one route; the gate choice depends on each request's status, not on arrival
  // order.
  server().reply("/apis/addRemoveVote", replies.handler());
  signIn();
  auto card = voteItem("i1", "v-7");
  ReviewCalls first;
  ReviewCalls second;

  ClothItemService::review(card, ReviewStatus::dazzo, first.callback());
  // Waiting for the request first guarantees the vote is in flight, held at gate 0, with its timer
  // running when the clock moves.
  ASSERT_TRUE(server().waitForRequests(1));
  // Moving the clock by 50 fires the time-out; the completion has arrived by the time advance
  // returns, as the assertion right after shows.
  clock().advance(50);
  ASSERT_EQ(first.count(), 1u);
  EXPECT_EQ(first.only(), (Review{kReviewTimeoutText, false, 0, 0}));
  // A time-out frees the identifier at once, without waiting for the held reply.
  EXPECT_TRUE(ClothItemService::pendingVoteIDs().empty());

  // The identifier is free at once: a new vote goes out while the first reply is still on its way.
  ClothItemService::review(card, ReviewStatus::pass, second.callback());
  ASSERT_TRUE(server().waitForRequests(2));
  // Opening gate 0 delivers the first vote's late reply. It is only logged as late: it does not
  // complete the first vote again and does not clear "v-7", which now belongs to the second vote.
  replies.release(0);
  waitFor([&] { return logged(kLateReply, "review(_:status:completion:)") == 1; });
  EXPECT_EQ(ClothItemService::pendingVoteIDs(), std::set<std::string>{"v-7"});
  EXPECT_EQ(first.count(), 1u);
  EXPECT_EQ(second.count(), 0u);

  // Only the second vote's own reply completes it and clears the identifier; its counts come from
  // the shared body (1 and 0).
  replies.release(1);
  waitFor([&] { return second.count() == 1; });
  EXPECT_EQ(second.only(), (Review{"", true, 1, 0}));
  EXPECT_TRUE(ClothItemService::pendingVoteIDs().empty());
}

// A dropped connection completes with an empty message, failure and zero counts, and frees the
// identifier too.
TEST_F(ClothItemServiceTest, VoteThatFailsInTransferIsFreedAndCompletes) {
  server().reply("/apis/addRemoveVote", Reply::drop());
  signIn();
  ReviewCalls calls;

  ClothItemService::review(voteItem("i1", "v-7"), ReviewStatus::dazzo, calls.callback());
  waitFor([&] { return calls.count() == 1; });

  EXPECT_EQ(calls.only(), (Review{"", false, 0, 0}));
  EXPECT_TRUE(ClothItemService::pendingVoteIDs().empty());
}

TEST_F(ClothItemServiceTest, VoteIsRefusedWithoutUserOrStatusAndPerIdentifierInFlight) {
  constexpr char kLabel[] = "review(_:status:completion:)";
  // The reply never comes, so the one vote that goes out stays pending for the rest of this case
  // and never completes.
  server().reply("/apis/addRemoveVote", Reply::hang());
  observeVotes();
  ReviewCalls calls;

  // Signed out: the shared time-out values are delivered before review returns.
  ClothItemService::review(voteItem("i1", "v-7"), ReviewStatus::dazzo, calls.callback());
  EXPECT_EQ(calls.only(), (Review{tavlin::ReviewReply::kTimeoutText, false, 0, 0}));
  signIn();
  // An undetermined status is only logged: no completion, no request and no announcement.
  ClothItemService::review(voteItem("i1", "v-7"), ReviewStatus::undetermined, calls.callback());
  EXPECT_EQ(logged("user id is nil, skip reviewing item...", kLabel), 1);
  EXPECT_EQ(logged("review status is undetermined, skip reviewing item...", kLabel), 1);
  // Neither refused vote was announced.
  EXPECT_TRUE(announced.empty());

  // Items without a vote identifier share the empty one: only the first goes out.
  ClothItemService::review(voteItem("i1", ""), ReviewStatus::dazzo, calls.callback());
  ClothItemService::review(voteItem("i2", ""), ReviewStatus::pass, calls.callback());
  // Only the first of the two votes with an empty identifier was announced; the second found the
  // empty identifier pending.
  EXPECT_EQ(announced, std::vector<std::string>{""});
  EXPECT_EQ(onlyRequest().json()["vote_id"], "");
  EXPECT_EQ(calls.count(), 1u) << "only the signed-out vote was answered";
}

// --- Item detail ---

TEST_F(ClothItemServiceTest, ItemDetailRefreshesTheKeptItemOrMakesOne) {
  // The message of every failed detail request in this table except the time-out.
  constexpr char kFailure[] = "Failed to get user profile at the moment, please try later";
  struct Case {
    const char* what;
    bool keepsItem;
    Reply reply;
    bool success;
    std::optional<std::string> message;
    std::optional<std::string> subtitle;  // of the item handed back
    bool refreshed;                       // freshTimestamp set to now
  };
  // Worked outcomes: with a kept item, a reply without data is still a success and returns the
  // kept item untouched; a reply item with another identifier refreshes the kept item's fields but
  // it keeps "i1". With only an identifier, a readable item is built, while an item lacking an
  // identifier is a failure.
  const Case cases[] = {
      {"kept item, answer without data", true, Reply::json(json::object()), true, std::nullopt,
       std::nullopt, false},
      // The service said no: the kept item is no success.
      {"kept item, refusal", true, Reply::json({{"status", "fail"}}), false, kFailure, std::nullopt,
       false},
      {"kept item, another identifier in the reply", true,
       Reply::json({{"data", {{"item", itemObject("other", "Wool coat")}}}}), true, std::nullopt,
       "Wool coat", true},
      {"identifier only, readable item", false,
       Reply::json({{"data", {{"item", itemObject("i1", "Wool coat")}}}}), true, std::nullopt,
       "Wool coat", true},
      {"identifier only, item without identifier", false,
       Reply::json({{"data", {{"item", {{"item_name", "Wool coat"}}}}}}), false, kFailure,
       std::nullopt, false},
      // Nothing to refresh the kept item with: a failure, not the stale item as a success.
      {"kept item, failed transfer", true, Reply::drop(), false, kFailure, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server().reply("/apis/getItemById", c.reply);
    // Either a kept item is passed or only the identifier "i1", never both.
    auto kept = c.keepsItem ? item("i1") : nullptr;
    InfoCalls calls;
    ClothItemService::getItemInfoWithID(c.keepsItem ? std::nullopt : std::optional("i1"), kept,
                                        calls.callback());
    waitFor([&] { return calls.count() == 1; });
    const auto& [error, message, success, result] = calls.only();
    EXPECT_FALSE(error);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(success, c.success);
    // A result comes back exactly when the call succeeds; on failure there is nothing more to
    // check.
    ASSERT_EQ(result != nullptr, c.success);
    if (!result)
      continue;
    if (kept) {
      // The kept item is refreshed in place and handed back as the same pointer.
      EXPECT_EQ(result, kept);
    }
    EXPECT_EQ(result->id, "i1");
    EXPECT_EQ(result->subtitle, c.subtitle);
    // A refreshed item's freshTimestamp equals the fake clock's now; otherwise it stays at 0.
    EXPECT_EQ(result->freshTimestamp, c.refreshed ? clock().now() : 0.0);
  }
}

TEST_F(ClothItemServiceTest, ItemDetailSendsTheIdentifierOrTheItemsAndTimesOut) {
  support::ApiTestEnvironment::HeldReply held(json{{"status", "success"}});
  server().reply("/apis/getItemById", held.handler());
  InfoCalls calls;

  // With neither identifier nor item, nothing is sent and no completion follows, since the only
  // completion seen later is the time-out of the next call.
  ClothItemService::getItemInfoWithID(std::nullopt, nullptr, calls.callback());
  EXPECT_EQ(server().requestCount(), 0u);
  signIn("u-42");
  ClothItemService::getItemInfoWithID(std::nullopt, item("i5"), calls.callback());
  // The kept item's identifier is sent along with the signed-in user.
  EXPECT_EQ(onlyRequest().json(), (json{{"item_id", "i5"}, {"user_id", "u-42"}}));
  // The reply is held, so moving the clock by 50 fires the time-out.
  clock().advance(50);

  ASSERT_EQ(calls.count(), 1u);
  // The time-out message differs from the failure text used in the detail table above.
  EXPECT_EQ(std::get<1>(calls.only()),
            "Unable to get designer profile at the moment, please make sure you have internet "
            "connection and try later");
  EXPECT_FALSE(std::get<2>(calls.only()));
  EXPECT_FALSE(std::get<3>(calls.only()));
}

// --- Shop-now event and favourite toggle ---

TEST_F(ClothItemServiceTest, ShopNowEventSucceedsOnlyWhenTheServiceTookIt) {
  constexpr char kLabel[] = "logShopNowEvent(_:completion:)";
  struct Case {
    Reply reply;
    bool success;
  };
  const Case cases[] = {
      {Reply::json({{"status", "success"}}), true},
      {Reply::json({{"status", "fail"}}), false},
      {Reply::drop(), false},
  };
  // Counts the cases expected to fail, so the failure log check below matches both the refusal and
  // the dropped connection.
  int failures = 0;
  for (const auto& c : cases) {
    server().reply("/apis/itemAnalytics", c.reply);
    support::CompletionRecorder<ClothItemService::ShopNowCompletion> calls;
    ClothItemService::logShopNowEvent("i3", calls.callback());
    waitFor([&] { return calls.count() == 1; });
    EXPECT_EQ(std::get<0>(calls.only()), c.success);
    failures += c.success ? 0 : 1;
  }
  // The first request carries only the item identifier; no user is signed in during this case.
  EXPECT_EQ(server().requests().front().json(), (json{{"item_id", "i3"}}));
  // Only the accepted report logs the success line; each failure logs the failure line once.
  EXPECT_EQ(logged("successfully report post.", kLabel), 1);
  EXPECT_EQ(logged("failed to repor post.", kLabel), failures);
}

TEST_F(ClothItemServiceTest, FavouriteToggleNeedsAUserAndReadsTheResultCode) {
  server().reply("/apis/addRemoveFavoriteItem",
                 json{{"status", "success"}, {"message", "Item added to favourite"}});
  support::CompletionRecorder<ClothItemService::FavoriteCompletion> calls;

  // Signed out: it fails at once with no message and sends nothing.
  ClothItemService::favoriteClothItem("i3", calls.callback());
  ASSERT_EQ(calls.count(), 1u);
  EXPECT_EQ(calls.calls()[0],
            std::make_tuple(AddRemoveStatus::failed, std::optional<std::string>()));
  EXPECT_EQ(server().requestCount(), 0u);

  signIn("u-42");
  ClothItemService::favoriteClothItem("i3", calls.callback());
  waitFor([&] { return calls.count() == 2; });
  // A "success" reply reads as added, and the reply's message is handed on.
  EXPECT_EQ(calls.calls()[1],
            std::make_tuple(AddRemoveStatus::added,
                            std::optional<std::string>("Item added to favourite")));
  // Exactly one request was made in the whole case, so the signed-out call sent nothing.
  EXPECT_EQ(onlyRequest().json(), (json{{"item_id", "i3"}, {"user_id", "u-42"}}));
}

// --- Item lists ---

TEST_F(ClothItemServiceTest, ItemListsSendTheirParametersAndReadTheirItems) {
  // Three objects, of which the middle lacks an identifier and is skipped, leaving two items in
  // each list.
  const json twoItems = {
      itemObject("i1", "Wool coat"), {{"item_name", "no id"}}, itemObject("i2", "Linen shirt")};
  // The three lists get different statuses (none, "success", "Success") to show how each one
  // judges the status.
  server().reply("/apis/getFavoriteItems", json{{"data", twoItems}});
  server().reply("/apis/getDazzoedItems", json{{"status", "success"}, {"data", twoItems}});
  server().reply("/apis/getItemsByKeyword", json{{"status", "Success"}, {"data", twoItems}});
  ListCalls favourites, dazzoed, found;

  // The favourite list sends the given user, also with nobody signed in.
  ClothItemService::getFavoritedItemList("u-5", favourites.callback());
  // Waiting here ensures the favourite list was sent before anyone signed in.
  waitFor([&] { return favourites.count() == 1; });
  signIn("u-42");
  ClothItemService::getDazzoedItemList("u-5", dazzoed.callback());
  ClothItemService::getItemListByKeyword("", found.callback());
  waitFor([&] { return dazzoed.count() == 1 && found.count() == 1; });

  // Bodies are keyed by path because the requests may arrive in any order.
  std::map<std::string, json> bodies;
  for (const auto& request : server().requests())
    bodies[request.path] = request.json();
  EXPECT_EQ(bodies["/apis/getFavoriteItems"], (json{{"user_id", "u-5"}}));
  // The dazzoed list sends the given user as profile_user_id and the signed-in user as user_id.
  EXPECT_EQ(bodies["/apis/getDazzoedItems"],
            (json{{"profile_user_id", "u-5"}, {"user_id", "u-42"}}));
  EXPECT_EQ(bodies["/apis/getItemsByKeyword"], (json{{"keyword", ""}, {"user_id", "u-42"}}));

  // No status is read by the two user lists; the keyword list wants "success" exactly, and
  // hands the items over either way.
  for (auto* calls : {&favourites, &dazzoed, &found}) {
    const auto& [error, message, success, title, items] = calls->only();
    EXPECT_FALSE(error);
    EXPECT_FALSE(message);
    // The keyword list fails only because its "Success" does not match "success" exactly; the two
    // other lists succeed with no status at all.
    EXPECT_EQ(success, calls != &found);
    EXPECT_FALSE(title);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->id, "i1");
    EXPECT_EQ(items[0]->subtitle, "Wool coat");
    EXPECT_EQ(items[0]->price, "89.5");
    // The count given as the text "3" reads as the number 3.
    EXPECT_EQ(items[0]->dazzoCount, 3);
    EXPECT_TRUE(items[0]->isFavorited);
    EXPECT_EQ(items[1]->id, "i2");
  }
}

TEST_F(ClothItemServiceTest, ItemListFailsOnAFailedTransferAndOnItsTimeOut) {
  server().reply("/apis/getFavoriteItems", Reply::drop());
  support::ApiTestEnvironment::HeldReply held(json{{"data", json::array()}});
  server().reply("/apis/getItemsByKeyword", held.handler());
  ListCalls failed, timedOut;

  ClothItemService::getFavoritedItemList("u-5", failed.callback());
  ClothItemService::getItemListByKeyword("coat", timedOut.callback());
  // The dropped connection completes without any clock movement.
  waitFor([&] { return failed.count() == 1; });
  // Both requests must be in flight so the keyword list's timer is running before the clock moves
  // 50.
  ASSERT_TRUE(server().waitForRequests(2));
  clock().advance(50);

  // A dropped connection gives no message at all, failure and no items.
  EXPECT_EQ(failed.only(), ListCalls::Values(std::nullopt, std::nullopt, false, std::nullopt, {}));
  // The time-out gives its message, failure and no items.
  EXPECT_EQ(timedOut.only(),
            ListCalls::Values(std::nullopt, kListTimeoutText, false, std::nullopt, {}));
}

}  // namespace
