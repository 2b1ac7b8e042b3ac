/*
 * Checks PostService's feed reads and post actions against a loopback server whose replies are
 * scripted per path. Each test calls the service with a CompletionRecorder's callback, then
 * compares what was sent with what each completion reported. Feeds share one completion shape:
 * error, message, success and posts. Each action reports its own tuple. Several calls answer at
 * once without sending anything when no one is signed in. A hanging request reports a time-out
 * text once the fake clock moves 50 seconds, and a late reply after that is only logged.
 */
#include "src/api/PostService.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "kelbrin/Log.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::AddRemoveStatus;
using tavlin::Post;
using tavlin::PostService;
using tavlin::ReviewStatus;
using Endpoint = PostService::FeedEndpoint;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using Sent = std::pair<std::string, json>;  // path and body

// Reported by every feed on a time-out, and at once by the two user feeds when nobody is signed
// in.
constexpr char kFeedTimeout[] =
    "Unable to get designer list at the moment, please make sure you have internet connection "
    "and try later";
using support::kLateReply;

// A full post as the server sends it, with the timestamp as text and the favourite flag as "1".
// The feed test reads these back as 1700000000.5 and true.
json postObject(const std::string& id, const std::string& caption) {
  return {{"post_id", id},
          {"post_title", caption},
          {"post_user_id", "u-7"},
          {"post_username", "ines"},
          {"post_image", "https://cdn/" + id + ".jpg"},
          {"timestamp", "1700000000.5"},
          {"total_fav", 12},
          {"location", "Lisbon"},
          {"is_favorite", "1"}};
}

class PostServiceTest : public support::ApiTestEnvironment {
 protected:
  using ListCalls = support::CompletionRecorder<PostService::PostListCompletion>;

  // Every request sent so far as (path, body), sorted so that concurrent requests compare stably.
  std::vector<Sent> sent() {
    std::vector<Sent> all;
    for (const auto& request : server().requests())
      all.emplace_back(request.path, request.body.empty() ? json("<none>") : request.json());
    // Pairs sort by path, then by body, so requests that completed in any order compare equal to a
    // fixed list.
    std::sort(all.begin(), all.end());
    return all;
  }

  static std::vector<std::string> ids(const std::vector<std::shared_ptr<Post>>& posts) {
    std::vector<std::string> result;
    for (const auto& post : posts)
      result.push_back(post->id);
    return result;
  }
};

// --- Feeds ---

TEST_F(PostServiceTest, FeedsSendTheirParametersWithOffsetsAsNumbers) {
  for (const char* path :
       {"/apis/getFeed", "/apis/getPostsByUserId", "/apis/hashtagFeeds", "/apis/getFeedForUserId",
        "/apis/getPostByDesignerId", "/apis/getFeedById"})
    server().reply(path, json{{"status", "success"}, {"data", json::array()}});
  signIn("u-42");
  ListCalls calls;

  PostService::getFeedPostListWith(20, calls.callback());
  PostService::getMyFeedPostListWith(0, calls.callback());
  PostService::getHashtagPostList("#linen", calls.callback());
  PostService::getFeedPostList("d-3", true, std::nullopt, calls.callback());
  // A designer feed with no offset sends only designer_id. A user feed given 0 sends the offset as
  // the number 0.
  PostService::getFeedPostList("u-5", false, 0, calls.callback());
  PostService::getFeedPostWithParams({{"user_id", "u-42"}, {"user_post_id", "p9"}},
                                     Endpoint::feedById, calls.callback());
  waitFor([&] { return calls.count() == 6; });

  // The expected list is in sorted path order, not call order. Offsets arrive as JSON numbers, and
  // the params map is sent as given.
  EXPECT_EQ(sent(), (std::vector<Sent>{
                        {"/apis/getFeed", {{"offset", 20}, {"user_id", "u-42"}}},
                        {"/apis/getFeedById", {{"user_id", "u-42"}, {"user_post_id", "p9"}}},
                        {"/apis/getFeedForUserId", {{"user_id", "u-5"}, {"offset", 0}}},
                        {"/apis/getPostByDesignerId", {{"designer_id", "d-3"}}},
                        {"/apis/getPostsByUserId", {{"offset", 0}, {"user_id", "u-42"}}},
                        {"/apis/hashtagFeeds", {{"keyword", "#linen"}, {"user_id", "u-42"}}}}));
  for (const auto& call : calls.calls())
    EXPECT_EQ(call, ListCalls::Values(std::nullopt, std::nullopt, true, {}));
}

TEST_F(PostServiceTest, FeedsReadPostsInReplyOrderWithoutAStatus) {
  // The page has no status, yet the feed succeeds. The entry without post_id is dropped, and p1
  // and p2 keep their reply order.
  const json page = {{"data",
                      {postObject("p1", "Linen on linen"),
                       {{"post_title", "no identifier"}},
                       postObject("p2", "Rain-proof")}}};
  server().reply("/apis/getFeed", page);
  server().reply("/apis/getPostsByUserId", json{{"data", {postObject("p1", "x"), 7}}});
  server().reply("/apis/hashtagFeeds", json{{"data", postObject("p3", "single")}});
  server().reply("/apis/getFeedById", json{{"data", postObject("p3", "Single post")}});
  signIn("u-42");
  ListCalls feed, own, hashtag, single;

  PostService::getFeedPostListWith(0, feed.callback());
  PostService::getMyFeedPostListWith(0, own.callback());
  PostService::getHashtagPostList("rain", hashtag.callback());
  // An empty user_id is still sent, and only this single-post endpoint accepts data given as one
  // object.
  PostService::getFeedPostWithParams({{"user_id", ""}, {"user_post_id", "p3"}}, Endpoint::feedById,
                                     single.callback());
  waitFor([&] { return feed.count() + own.count() + hashtag.count() + single.count() == 4; });

  const auto& [error, message, success, posts] = feed.only();
  EXPECT_TRUE(success);
  ASSERT_EQ(ids(posts), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(posts[0]->caption, "Linen on linen");
  EXPECT_EQ(posts[0]->byUsername, "ines");
  EXPECT_EQ(posts[0]->timestamp, 1700000000.5);
  EXPECT_EQ(posts[0]->likeCount, 12);
  EXPECT_TRUE(posts[0]->isFavorited);
  // One element that is not an object spoils the list; a single post counts only where a single
  // post is asked for.
  EXPECT_EQ(own.only(), ListCalls::Values(std::nullopt, std::nullopt, true, {}));
  EXPECT_EQ(hashtag.only(), ListCalls::Values(std::nullopt, std::nullopt, true, {}));
  EXPECT_EQ(ids(std::get<3>(single.only())), std::vector<std::string>{"p3"});
}

TEST_F(PostServiceTest, FeedsReportAFailedTransferAsAFailureNotAnEmptyPage) {
  server().reply("/apis/getFeed", Reply::drop());
  // A dropped transfer and a reply that is not an object both report success false, unlike an
  // empty data list, which succeeds.
  server().reply("/apis/getFeedForUserId", Reply::json("not an object"));
  signIn();
  ListCalls feed, user;

  PostService::getFeedPostListWith(0, feed.callback());
  PostService::getFeedPostList("u-5", false, std::nullopt, user.callback());
  waitFor([&] { return feed.count() == 1 && user.count() == 1; });

  EXPECT_EQ(feed.only(), ListCalls::Values(std::nullopt, std::nullopt, false, {}));
  EXPECT_EQ(user.only(), ListCalls::Values(std::nullopt, std::nullopt, false, {}));
}

TEST_F(PostServiceTest, FeedsWithoutAUser) {
  ListCalls calls;

  PostService::getFeedPostListWith(0, calls.callback());
  PostService::getMyFeedPostListWith(0, calls.callback());
  PostService::getHashtagPostList("rain", calls.callback());
  // All three answer before any request. The two user feeds report the time-out text, and the
  // hashtag feed reports no message. Moving the clock afterwards brings no further call.
  EXPECT_EQ(calls.calls(),
            (std::vector<ListCalls::Values>{{std::nullopt, kFeedTimeout, false, {}},
                                            {std::nullopt, kFeedTimeout, false, {}},
                                            {std::nullopt, std::nullopt, false, {}}}))
      << "every list answers at once";
  clock().advance(60);
  queue().runUntilIdle();

  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(calls.count(), 3u);
  for (const char* label : {"getFeedPostListWith(offset:_:)", "getMyFeedPostListWith(offset:_:)",
                            "getHashtagPostList(withKeyword:_:)"})
    EXPECT_EQ(logged("use id is nil, skip...", label), 1) << label;
}

TEST_F(PostServiceTest, FeedTimesOutOnceAndDropsTheLateReply) {
  // HeldReply keeps the answer back until release(), so the time-out fires first and the reply
  // then arrives late.
  support::ApiTestEnvironment::HeldReply held(json{{"data", {postObject("p1", "late")}}});
  server().reply("/apis/getPostByDesignerId", held.handler());
  ListCalls calls;

  PostService::getFeedPostList("d-3", true, 20, calls.callback());
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);
  held.release();
  // The late reply is only logged under the label. only() below fails if the completion ran a
  // second time.
  waitFor([&] { return logged(kLateReply, "getFeedPostWithParams(_:from:completion:)") == 1; });

  EXPECT_EQ(calls.only(), ListCalls::Values(std::nullopt, kFeedTimeout, false, {}));
}

// --- Actions ---

TEST_F(PostServiceTest, DeleteReadsTheStatusExactly) {
  struct Case {
    Reply reply;
    bool success;
    std::optional<std::string> message;
  };
  // The status must be exactly success: "Success" fails but still passes its message on. A reply
  // without a message gives none.
  const Case cases[] = {
      {Reply::json({{"status", "success"}, {"message", "Post deleted"}}), true, "Post deleted"},
      {Reply::json({{"status", "Success"}, {"message", "Post deleted"}}), false, "Post deleted"},
      {Reply::json({{"status", "fail"}}), false, std::nullopt},
      {Reply::drop(), false, std::nullopt},
  };
  support::CompletionRecorder<PostService::SuccessMessageCompletion> calls;
  PostService::deleteFeedPost("p1", calls.callback());
  EXPECT_EQ(logged("user id is nil ,cannnot delete feed post: id", "deleteFeedPost(_:completion:)"),
            1);
  signIn("u-42");
  for (const auto& c : cases) {
    server().reply("/apis/deleteFeed", c.reply);
    const auto before = calls.count();
    PostService::deleteFeedPost("p1", calls.callback());
    waitFor([&] { return calls.count() == before + 1; });
    EXPECT_EQ(calls.calls().back(), std::make_tuple(c.success, c.message));
  }
  // The first request carries user_id, which shows the signed-out call sent nothing.
  EXPECT_EQ(server().requests().front().json(),
            (json{{"user_post_id", "p1"}, {"user_id", "u-42"}}));
}

TEST_F(PostServiceTest, ReportSucceedsOnlyWhenTheServiceTookIt) {
  constexpr char kLabel[] = "reportPostWith(_:message:completion:)";
  support::CompletionRecorder<PostService::ReportCompletion> calls;

  // Refused at once, without a request: nobody signed in, or no post.
  PostService::reportPostWith("p1", "Report Abuse", calls.callback());
  signIn("u-42");
  PostService::reportPostWith("", "Report Abuse", calls.callback());
  ASSERT_EQ(calls.count(), 2u);
  EXPECT_EQ(server().requestCount(), 0u);

  struct Case {
    Reply reply;
    bool success;
  };
  // Only a success status succeeds. A fail status, a non-object reply and a dropped connection all
  // fail.
  const Case cases[] = {{Reply::json({{"status", "success"}}), true},
                        {Reply::json({{"status", "fail"}}), false},
                        {Reply::json(json::array()), false},
                        {Reply::drop(), false}};
  for (const auto& c : cases) {
    server().reply("/apis/feedReport", c.reply);
    const auto before = calls.count();
    PostService::reportPostWith("p1", "Report Abuse", calls.callback());
    waitFor([&] { return calls.count() == before + 1; });
    EXPECT_EQ(std::get<0>(calls.calls().back()), c.success);
  }
  for (const auto& call : {calls.calls()[0], calls.calls()[1]})
    EXPECT_FALSE(std::get<0>(call));
  EXPECT_EQ(server().requests().front().json(),
            (json{{"post_id", "p1"}, {"message", "Report Abuse"}, {"user_id", "u-42"}}));
  EXPECT_EQ(logged("successfully report post.", kLabel), 1);
  // The three signed-in failures log the failure line. The two calls refused at once log nothing
  // under it.
  EXPECT_EQ(logged("failed to repor post.", kLabel), 3);
}

TEST_F(PostServiceTest, LikeToggleFindsTheWordsInAnyCase) {
  using Code = std::tuple<AddRemoveStatus, std::optional<std::string>>;
  struct Case {
    Reply reply;
    Code expected;
  };
  const auto reply = [](const char* status, std::optional<std::string> message) {
    json body{{"status", status}};
    if (message)
      body["message"] = *message;
    return Reply::json(body);
  };
  // The status is trimmed and compared in any case. The message is searched for added or removed
  // in any case, unlike the user follow toggle. With both words, as in "removed, then added", the
  // result is added. A success without either word, or without a message, gives succeeded. A fail
  // status fails whatever its message.
  const Case cases[] = {
      {reply("success", "Post ADDED to favourites"),
       {AddRemoveStatus::added, "Post ADDED to favourites"}},
      {reply(" Success\n", "Removed from favourites"),
       {AddRemoveStatus::removed, "Removed from favourites"}},
      {reply("success", "removed, then added"), {AddRemoveStatus::added, "removed, then added"}},
      {reply("success", "Done"), {AddRemoveStatus::succeeded, "Done"}},
      {reply("success", std::nullopt), {AddRemoveStatus::succeeded, std::nullopt}},
      {reply("fail", "added"), {AddRemoveStatus::failed, "added"}},
      {Reply::drop(), {AddRemoveStatus::failed, std::nullopt}},
  };
  support::CompletionRecorder<PostService::FavoriteCompletion> calls;
  // Signed out, the call fails at once with "user is nil", before any request.
  PostService::favoriteFeedPost("p1", calls.callback());
  ASSERT_EQ(calls.count(), 1u);
  EXPECT_EQ(calls.only(), (Code{AddRemoveStatus::failed, "user is nil"}));

  signIn("u-42");
  for (const auto& c : cases) {
    server().reply("/apis/addRemoveFavoritePost", c.reply);
    const auto before = calls.count();
    PostService::favoriteFeedPost("p1", calls.callback());
    waitFor([&] { return calls.count() == before + 1; });
    EXPECT_EQ(calls.calls().back(), c.expected);
  }
  EXPECT_EQ(server().requests().front().json(),
            (json{{"user_post_id", "p1"}, {"user_id", "u-42"}}));

  server().reply("/apis/addRemoveFavoritePost", Reply::hang());
  PostService::favoriteFeedPost("p1", calls.callback());
  // Seven requests from the cases, the dropped one included, plus the hanging one make 8.
  ASSERT_TRUE(server().waitForRequests(std::size(cases) + 1));
  clock().advance(50);
  EXPECT_EQ(calls.calls().back(), (Code{AddRemoveStatus::failed, "Waited too long for response."}));
}

TEST_F(PostServiceTest, LikersAreReadFromDataAndFailWithoutAReplyOrOnARefusal) {
  using Calls = support::CompletionRecorder<PostService::LikersCompletion>;
  // No status is needed. The entry without id is dropped, and the request sends only post_id when
  // nobody is signed in.
  server().reply("/apis/postUserLike", json{{"data",
                                             {{{"id", "u-1"}, {"username", "ines"}},
                                              {{"username", "no identifier"}},
                                              {{"id", "u-2"}, {"username", "tomas"}}}}});
  Calls liked;

  PostService::getLikersOfPost("p1", liked.callback());
  waitFor([&] { return liked.count() == 1; });
  EXPECT_EQ(onlyRequest().json(), (json{{"post_id", "p1"}}));
  const auto& [error, message, success, users] = liked.only();
  EXPECT_TRUE(success);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]->username, "ines");
  EXPECT_EQ(users[1]->id, "u-2");

  struct Case {
    Reply reply;
    Calls::Values expected;
  };
  const Case cases[] = {
      {Reply::json({{"status", "success"}}), {std::nullopt, std::nullopt, true, {}}},
      {Reply::drop(), {std::nullopt, std::nullopt, false, {}}},
  };
  signIn("u-42");
  for (const auto& c : cases) {
    server().reply("/apis/postUserLike", c.reply);
    Calls calls;
    PostService::getLikersOfPost("p1", calls.callback());
    waitFor([&] { return calls.count() == 1; });
    EXPECT_EQ(calls.only(), c.expected);
  }
  // Once signed in, the request also carries user_id.
  EXPECT_EQ(server().requests().back().json(), (json{{"post_id", "p1"}, {"user_id", "u-42"}}));

  server().reply("/apis/postUserLike", Reply::hang());
  Calls timedOut;
  PostService::getLikersOfPost("p1", timedOut.callback());
  // One signed-out request, two from the cases and the hanging one make 4.
  ASSERT_TRUE(server().waitForRequests(4));
  clock().advance(50);
  EXPECT_EQ(timedOut.only(),
            Calls::Values(std::nullopt,
                          "Unable to get user list at the moment, please make sure you have "
                          "internet connection and try later",
                          false, {}));
}

TEST_F(PostServiceTest, PostVoteSendsTheStatusAsTextAndReadsTheCounts) {
  using Calls = support::CompletionRecorder<PostService::ReviewCompletion>;
  using Review = Calls::Values;
  constexpr char kLabel[] = "reviewPost(_:status:completion:)";
  auto post = std::make_shared<Post>("p1");
  Calls calls;

  const Review timedOut{
      "Unable to get review item at the moment, please make sure you have internet connection "
      "and try later",
      false, 0, 0};
  // Signed out, the review answers at once with the time-out values.
  PostService::reviewPost(post, ReviewStatus::dazzo, calls.callback());
  EXPECT_EQ(calls.only(), timedOut) << "signed out: at once";
  signIn("u-42");
  // An undetermined status is skipped before sending and calls no completion: the final count of 4
  // holds the signed-out call, the two cases and the time-out.
  PostService::reviewPost(post, ReviewStatus::undetermined, calls.callback());
  EXPECT_EQ(logged("user id is nil, skip reviewing item...", kLabel), 1);
  EXPECT_EQ(logged("review status is undetermined, skip reviewing item...", kLabel), 1);
  EXPECT_EQ(server().requestCount(), 0u);

  struct Case {
    Reply reply;
    Review expected;
  };
  // Counts are read from text ("7") or numbers (3). A dropped connection gives an empty message
  // and zero counts.
  const Case cases[] = {
      {Reply::json(
           {{"status", "success"}, {"message", "Voted"}, {"dazzo_count", "7"}, {"pass_count", 3}}),
       {"Voted", true, 7, 3}},
      {Reply::drop(), {"", false, 0, 0}},
  };
  for (const auto& c : cases) {
    server().reply("/apis/addRemoveReviewPost", c.reply);
    const auto before = calls.count();
    PostService::reviewPost(post, ReviewStatus::dazzo, calls.callback());
    waitFor([&] { return calls.count() == before + 1; });
    EXPECT_EQ(calls.calls().back(), c.expected);
  }
  // The dazzo status is sent as the text "2".
  EXPECT_EQ(server().requests().front().json(),
            (json{{"user_post_id", "p1"}, {"user_id", "u-42"}, {"status", "2"}}));

  server().reply("/apis/addRemoveReviewPost", Reply::hang());
  PostService::reviewPost(post, ReviewStatus::pass, calls.callback());
  ASSERT_TRUE(server().waitForRequests(3));
  clock().advance(50);
  EXPECT_EQ(calls.calls().back(), timedOut);
  EXPECT_EQ(calls.count(), 4u);
}

TEST_F(PostServiceTest, CaptionEditSendsTheSignedInUserForTheOwnershipCheck) {
  using Calls = support::CompletionRecorder<PostService::SuccessMessageCompletion>;
  // The padded capital "Success " still counts as success.
  server().reply("/apis/editMyVrell", json{{"status", "Success "}, {"message", "Saved"}});
  Calls calls;

  PostService::savePost("p1", "New caption", calls.callback());
  waitFor([&] { return calls.count() == 1; });
  signIn("u-42");
  PostService::savePost("p1", "Newer caption", calls.callback());
  waitFor([&] { return calls.count() == 2; });

  // The signed-out save is still sent, only without user_id.
  EXPECT_EQ(sent(), (std::vector<Sent>{
                        {"/apis/editMyVrell", {{"post_id", "p1"}, {"post_title", "New caption"}}},
                        {"/apis/editMyVrell",
                         {{"post_id", "p1"}, {"post_title", "Newer caption"}, {"user_id", "u-42"}}},
                    }));
  for (const auto& call : calls.calls())
    EXPECT_EQ(call, std::make_tuple(true, std::optional<std::string>("Saved")));
  // Each response is logged with a success(...) wrapper around compact JSON, once per save.
  EXPECT_EQ(logged("save post response: success({\"message\":\"Saved\",\"status\":\"Success \"})",
                   "item-info-log"),
            2);

  server().reply("/apis/editMyVrell", Reply::drop());
  PostService::savePost("p1", "x", calls.callback());
  waitFor([&] { return calls.count() == 3; });
  // A dropped connection gives false with an empty message. The hanging request below gives its
  // own busy text.
  EXPECT_EQ(calls.calls().back(), std::make_tuple(false, std::optional<std::string>("")));

  server().reply("/apis/editMyVrell", Reply::hang());
  PostService::savePost("p1", "x", calls.callback());
  ASSERT_TRUE(server().waitForRequests(4));
  clock().advance(50);
  EXPECT_EQ(calls.calls().back(),
            std::make_tuple(false, std::optional<std::string>("Busy, try again later.")));
}

TEST_F(PostServiceTest, LookbookPostSendsTheTimeStampAsTextAndReadsTheUserPost) {
  using Calls = support::CompletionRecorder<PostService::PostCompletion>;
  Calls calls;
  // Signed out, this only logs the missing user. The count-relative waits below do not rely on
  // whether it also completed.
  PostService::createFolioPost("f1", "My edit", 1700000000.25, calls.callback());
  EXPECT_EQ(logged("user id is nil...", "createFolioPost(folioID:postTitle:timestamp:completion:)"),
            1);
  signIn("u-42");

  struct Case {
    Reply reply;
    std::optional<std::string> message;
    bool success;
    std::optional<std::string> postID;
  };
  // Only data.UserPost gives a post. A plain post under data still succeeds but gives none, and a
  // missing message reads as an empty text. A fail status passes its message on.
  const Case cases[] = {
      {Reply::json({{"status", "success"},
                    {"message", "Posted"},
                    {"data", {{"UserPost", postObject("p8", "My edit")}}}}),
       "Posted", true, "p8"},
      {Reply::json({{"status", "success"}, {"data", postObject("p8", "My edit")}}), "", true,
       std::nullopt},
      {Reply::json({{"status", "fail"}, {"message", "Lookbook is empty"}}), "Lookbook is empty",
       false, std::nullopt},
      {Reply::drop(), "", false, std::nullopt},
  };
  for (const auto& c : cases) {
    server().reply("/apis/postFolio", c.reply);
    const auto before = calls.count();
    PostService::createFolioPost("f1", "My edit", 1700000000.25, calls.callback());
    waitFor([&] { return calls.count() == before + 1; });
    const auto& [error, message, success, post] = calls.calls().back();
    EXPECT_FALSE(error);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(post ? std::optional(post->id) : std::nullopt, c.postID);
  }
  // The timestamp is sent as the text "1700000000.25" next to folio_id, title and user_id.
  EXPECT_EQ(server().requests().front().json(), (json{{"folio_id", "f1"},
                                                      {"title", "My edit"},
                                                      {"timestamp", "1700000000.25"},
                                                      {"user_id", "u-42"}}));
}

// A page above the HTTP client's main-thread parse limit is read into posts on its worker thread;
// the main thread only adds what comes from the signed-in user, and what the reading logged is
// written there.
TEST_F(PostServiceTest, ALargeFeedPageIsReadOffTheMainThreadAsASmallOneIs) {
  json posts = json::array();
  // 120 posts with 200-character captions make a page of well over 16 KiB.
  for (int n = 0; n < 120; ++n)
    posts.push_back(postObject("p" + std::to_string(n), std::string(200, 'c')));
  // These two posts come from the signed-in user. Post 1 has no picture and should take the user's
  // profile image. Post 2 keeps the one it brings.
  posts[1]["post_user_id"] = "u-42";  // the signed-in user's own, without a picture
  posts[2]["post_user_id"] = "u-42";
  posts[2]["user_profile_image_url"] = "https://cdn/given.jpg";
  posts.push_back({{"post_title", "no identifier"}});
  // The test depends on the page staying above 16 KiB.
  ASSERT_GT(json({{"data", posts}}).dump().size(), 16u * 1024);
  server().reply("/apis/getFeed", json{{"status", "success"}, {"data", posts}});
  auto user = signIn("u-42");
  user->profileImageURL = "https://cdn/me.jpg";
  int warnings = 0;
  int loggedOffTheMainThread = 0;
  // The sink counts the log entries written off the main thread, and the warnings for the entry
  // without an id.
  kelbrin::Log::setSink([&](const kelbrin::Log::Entry& entry) {
    loggedOffTheMainThread += queue().isMainThread() ? 0 : 1;
    warnings += entry.message == "id is empty" && entry.label == "parse(with:)" ? 1 : 0;
  });
  ListCalls feed;

  PostService::getFeedPostListWith(0, feed.callback());
  waitFor([&] { return feed.count() == 1; });

  const auto& [error, message, success, page] = feed.only();
  EXPECT_TRUE(success);
  ASSERT_EQ(page.size(), 120u);
  EXPECT_EQ(page[119]->id, "p119");
  EXPECT_EQ(page[0]->byUserImageURL, std::nullopt);
  EXPECT_EQ(page[1]->byUserImageURL, "https://cdn/me.jpg");
  EXPECT_EQ(page[2]->byUserImageURL, "https://cdn/given.jpg");
  // The entry without an id logs one warning and is dropped, leaving 120 posts. Every log line
  // reaches the sink on the main thread.
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(loggedOffTheMainThread, 0);
}

TEST_F(PostServiceTest, ALargeRefusedFeedPageIsAFailureWithNoPosts) {
  json posts = json::array();
  for (int n = 0; n < 120; ++n)
    posts.push_back(postObject("p" + std::to_string(n), std::string(200, 'c')));
  // The page is just as large, but the status is fail.
  server().reply("/apis/getFeed", json{{"status", "fail"}, {"data", posts}});
  signIn("u-42");
  ListCalls feed;

  PostService::getFeedPostListWith(0, feed.callback());
  waitFor([&] { return feed.count() == 1; });

  // The refusal is read, and it gives failure with no posts even though data held 120.
  EXPECT_EQ(feed.only(), ListCalls::Values(std::nullopt, std::nullopt, false, {}));
}

}  // namespace
