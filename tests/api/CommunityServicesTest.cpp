// What every request of the designer, follow, user, search and comment services puts on the wire,
// and what each completes with on a time-out, a lost connection and a refusal: two tables, one row
// per request.

#include <functional>
#include <string>
#include <vector>

#include "src/api/CommentService.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/FollowService.hpp"
#include "src/api/SearchService.hpp"
#include "src/api/TimeoutText.hpp"
#include "src/api/UserService.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using namespace tavlin;
using json = nlohmann::json;
using Reply = support::LoopbackServer::Reply;
using ListType = tavlin::DesignerListType;
using CollectionEndpoint = DesignerService::CollectionItemsEndpoint;

// The user every signed-in case signs in as; it must appear as user_id in those bodies.
constexpr char kSignedInID[] = "u-42";
// The message every refusal reply carries, which some completions hand on and others drop.
constexpr char kFailMessage[] = "Nope";

// --- Requests on the wire ---

struct WireCase {
  // Test name, also used as the parameter name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  // Whether the case signs in as kSignedInID before the call.
  bool signedIn;
  // Makes one service call with an empty completion; only the request it sends is checked.
  std::function<void()> call;
  // None: nothing may be sent.
  const char* path;
  // The whole body, JSON types included; null for a POST without a body.
  json body;
};

// Parameterised over kWireCases; each row runs once in a fresh environment.
class CommunityRequestTest : public support::ApiTestEnvironment,
                             public ::testing::WithParamInterface<WireCase> {};

TEST_P(CommunityRequestTest, SendsItsPathAndBody) {
  const auto& c = GetParam();
  if (c.signedIn)
    signIn(kSignedInID);

  // Runs the service call once; any request it makes reaches the loopback server.
  c.call();

  // A case without a path expects nothing on the wire at all.
  if (!c.path) {
    waitForReplies();  // what was sent has arrived
    EXPECT_EQ(server().requestCount(), 0u) << "nothing may be sent";
    return;
  }
  // Exactly one request must have been sent.
  const auto sent = onlyRequest();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, c.path);
  // Every request carries the environment's token in the GlobalToken header.
  EXPECT_EQ(sent.header("GlobalToken"), kToken);
  // A null body means a POST with an empty body, not an empty JSON object.
  if (c.body.is_null())
    EXPECT_EQ(sent.body, "");
  else
    EXPECT_EQ(sent.json(), c.body) << sent.body;
}

// Signed-in cases add user_id. Profiles prefer the identifier over the username; an empty designer
// identifier is still sent, while an empty user identifier falls back to the username or to an
// empty object. Favourite, follow, block, unblock, comment and delete calls send nothing when
// signed out, and block sends nothing for an empty identifier. Country designers signed out are a
// POST without body.
const WireCase kWireCases[] = {
    // Designer lists: the offset is a number, everything else text.
    {"DesignerListAll",
     false,
     [] { DesignerService::getDesignerList(ListType::all, 0, false, "c1", {}); },
     "/apis/getDesignersList",
     {{"offset", 0}, {"category_id", "c1"}, {"designer_type", "Both"}}},
    {"DesignerListMenSignedIn",
     true,
     [] { DesignerService::getDesignerList(ListType::men, 20, false, "", {}); },
     "/apis/getDesignersList",
     {{"offset", 20}, {"category_id", ""}, {"designer_type", "Men"}, {"user_id", kSignedInID}}},
    {"DesignerListWomen",
     false,
     [] { DesignerService::getDesignerList(ListType::women, 40, true, "c2", {}); },
     "/apis/getDesignersList",
     {{"offset", 40}, {"category_id", "c2"}, {"designer_type", "Women"}}},
    {"DesignersByKeyword",
     false,
     [] { DesignerService::getDesignerListByKeyword("coat", {}); },
     "/apis/getDesignersListByKeyword",
     {{"keyword", "coat"}}},
    {"FavouriteDesignersOfTheGivenUser",
     true,
     [] { DesignerService::getFavoritedDesignerList("u-9", {}); },
     "/apis/getFavoriteDesigners",
     {{"user_id", "u-9"}}},
    {"CountryDesignersSignedOutSendNoBody", false,
     [] { DesignerService::getCountryDesignerList({}); }, "/apis/countryDesigners", nullptr},
    {"CountryDesignersSignedIn",
     true,
     [] { DesignerService::getCountryDesignerList({}); },
     "/apis/countryDesigners",
     {{"user_id", kSignedInID}}},
    {"DesignerProfileByIdentifierFirst",
     false,
     [] { DesignerService::getDesignerProfileWith("d1", "ana", {}); },
     "/apis/getDesignerInfo",
     {{"designer_id", "d1"}}},
    {"DesignerProfileByUsername",
     true,
     [] { DesignerService::getDesignerProfileWith(std::nullopt, "ana", {}); },
     "/apis/getDesignerInfo",
     {{"username", "ana"}, {"user_id", kSignedInID}}},
    {"DesignerProfileEmptyIdentifierStillSent",
     false,
     [] { DesignerService::getDesignerProfileWith("", "ana", {}); },
     "/apis/getDesignerInfo",
     {{"designer_id", ""}}},
    {"DesignerProfileWithNeither", false,
     [] { DesignerService::getDesignerProfileWith(std::nullopt, std::nullopt, {}); }, nullptr,
     nullptr},
    {"FavouriteDesigner",
     true,
     [] { DesignerService::favoriteDesigner("d1"); },
     "/apis/addRemoveFavoriteDesigner",
     {{"designer_id", "d1"}, {"user_id", kSignedInID}}},
    {"FavouriteDesignerSignedOut", false, [] { DesignerService::favoriteDesigner("d1"); }, nullptr,
     nullptr},
    {"CollectionItemsLeaveOutEmptyFilters",
     false,
     [] {
       // Empty designer and category filters are left out; the collection id and the numeric
       // offset stay.
       DesignerService::getCollectionItems(CollectionEndpoint::itemsByCollection, "", "col1", "",
                                           20, {});
     },
     "/apis/getItemsByCollection",
     {{"collection_id", "col1"}, {"offset", 20}}},
    {"DesignerItemsThroughTheListEndpoint",
     true,
     [] {
       // Through the list endpoint the collection id is sent even when empty, alongside the
       // category and designer.
       DesignerService::getCollectionItems(CollectionEndpoint::itemsByCollectionList, "d1", "",
                                           "cat", 0, {});
     },
     "/apis/getItemsByCollectionList",
     {{"collection_id", ""},
      {"offset", 0},
      {"category_id", "cat"},
      {"designer_id", "d1"},
      {"user_id", kSignedInID}}},
    // Follows.
    {"FollowersOfUser",
     false,
     [] { FollowService::getFollowersOfUser("u-9", {}); },
     "/apis/getUserFollowers",
     {{"profile_user_id", "u-9"}}},
    {"FollowersOfDesigner",
     true,
     [] { FollowService::getFollowersOfDesigner("d1", {}); },
     "/apis/getDesignerFollowers",
     {{"designer_id", "d1"}, {"user_id", kSignedInID}}},
    {"FollowUser",
     true,
     [] { FollowService::followUser("u-9", {}); },
     "/apis/addRemoveFollowerUser",
     {{"following_id", "u-9"}, {"user_id", kSignedInID}}},
    {"FollowDesigner",
     true,
     [] { FollowService::followDesigner("d1", {}); },
     "/apis/addRemoveFollowerDesigner",
     {{"designer_id", "d1"}, {"user_id", kSignedInID}}},
    {"FollowUserSignedOut", false, [] { FollowService::followUser("u-9", {}); }, nullptr, nullptr},
    {"FollowDesignerSignedOut", false, [] { FollowService::followDesigner("d1", {}); }, nullptr,
     nullptr},
    // Users.
    {"UserListWithoutKeyword",
     false,
     [] { UserService::getUserListByKeyword(20, "", {}); },
     "/apis/getUserList",
     {{"offset", 20}}},
    {"UserListBlankKeywordSentAsIs",
     true,
     [] { UserService::getUserListByKeyword(0, "  ", {}); },
     "/apis/getUserList",
     {{"offset", 0}, {"keyword", "  "}, {"user_id", kSignedInID}}},
    {"UserProfileByIdentifierFirst",
     false,
     [] { UserService::getUserProfileWith("u-9", "ana", {}); },
     "/apis/getUserProfile",
     {{"profile_user_id", "u-9"}}},
    {"UserProfileEmptyIdentifierFallsBackToUsername",
     true,
     [] { UserService::getUserProfileWith("", "ana", {}); },
     "/apis/getUserProfile",
     {{"username", "ana"}, {"user_id", kSignedInID}}},
    {"UserProfileEmptyIdentifierAlone", false,
     [] { UserService::getUserProfileWith("", std::nullopt, {}); }, "/apis/getUserProfile",
     json::object()},
    {"UserProfileWithNeither", true,
     [] { UserService::getUserProfileWith(std::nullopt, std::nullopt, {}); }, nullptr, nullptr},
    {"Block",
     true,
     [] { UserService::blockUserWith("u-9", {}); },
     "/apis/blockUser",
     {{"post_user_id", "u-9"}, {"user_id", kSignedInID}}},
    {"Unblock",
     true,
     [] { UserService::unblockUserWith("u-9", {}); },
     "/apis/unBlocked",
     {{"block_user_id", "u-9"}, {"user_id", kSignedInID}}},
    {"BlockSignedOut", false, [] { UserService::blockUserWith("u-9", {}); }, nullptr, nullptr},
    {"BlockEmptyIdentifier", true, [] { UserService::blockUserWith("", {}); }, nullptr, nullptr},
    {"UnblockSignedOut", false, [] { UserService::unblockUserWith("u-9", {}); }, nullptr, nullptr},
    {"BlockedListOfTheGivenAccount",
     false,
     [] { UserService::getBlockedUserListFor("u-9", {}); },
     "/apis/blockedUserList",
     {{"user_id", "u-9"}}},
    {"UpdateProfileReplacesUserId",
     true,
     [] {
       // The body's user_id ends up as the first argument "u-42", not the "u-1" given among the
       // fields.
       UserService::updateProfile("u-42", {{"name", "Ana"}, {"about", "Hi"}, {"user_id", "u-1"}},
                                  {});
     },
     "/apis/updateProfile",
     {{"name", "Ana"}, {"about", "Hi"}, {"user_id", "u-42"}}},
    {"UpdateProfileEmptyIdentifier", true,
     [] {
       // An empty identifier stops the update before anything is sent.
       UserService::updateProfile("", {{"a", "b"}}, {});
     },
     nullptr, nullptr},
    // Search: the offsets go as text.
    {"HomeSearchEmptyKeyword",
     false,
     [] { SearchService::globalSearchWith("", {}); },
     "/apis/homeSearch",
     {{"keyword", ""}}},
    {"HomeSearchSignedIn",
     true,
     [] { SearchService::globalSearchWith("coat", {}); },
     "/apis/homeSearch",
     {{"keyword", "coat"}, {"user_id", kSignedInID}}},
    {"CompleteSearchItemPage",
     false,
     [] { SearchService::completeSearchWith("coat", "", "20", {}); },
     "/apis/search",
     {{"keyword", "coat"}, {"item_offset", "20"}}},
    {"CompleteSearchCollectionPage",
     true,
     [] { SearchService::completeSearchWith("", "10", "", {}); },
     "/apis/search",
     {{"keyword", ""}, {"collection_offset", "10"}, {"user_id", kSignedInID}}},
    // Comments: every value as text, the offset and time stamp included.
    {"PostCommentsOffsetAsText",
     false,
     [] { CommentService::getCommentsForFeedPost("p1", 20, {}); },
     "/apis/getCommentsByPostId",
     {{"user_post_id", "p1"}, {"offset", "20"}}},
    {"ItemCommentsSendOnlyTheItem",
     true,
     [] { CommentService::getCommentsForItem("i1", {}); },
     "/apis/getCommentsByItemId",
     {{"item_id", "i1"}}},
    {"CommentOnPost",
     true,
     [] { CommentService::addCommentToFeedPost("p1", "Nice", 1700000000.0, {}); },
     "/apis/addCommentForPost",
     {{"comment", "Nice"},
      {"timestamp", "1700000000.0"},
      {"user_post_id", "p1"},
      {"user_id", kSignedInID}}},
    {"CommentOnItem",
     true,
     [] { CommentService::addCommentToItem("i1", "Nice", 1700000000.25, {}); },
     "/apis/addCommentForItem",
     {{"comment", "Nice"},
      {"timestamp", "1700000000.25"},
      {"item_id", "i1"},
      {"user_id", kSignedInID}}},
    {"DeleteComment",
     true,
     [] { CommentService::deleteFeedPostComment("c1", {}); },
     "/apis/deleteCommentForPost",
     {{"comment_id", "c1"}, {"user_id", kSignedInID}}},
    {"CommentSignedOut", false,
     [] { CommentService::addCommentToItem("i1", "Nice", 1700000000.0, {}); }, nullptr, nullptr},
    {"DeleteCommentSignedOut", false, [] { CommentService::deleteFeedPostComment("c1", {}); },
     nullptr, nullptr},
};

// Each run is named after its case, so a failure names the request it concerns.
INSTANTIATE_TEST_SUITE_P(Requests,
                         CommunityRequestTest,
                         ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Completions when the reply is not a good one ---

// A completion's values, written as JSON so one table holds every shape.
using Done = std::function<void(json)>;

// A missing message becomes JSON null, which the tables write as nullptr or get from messageOf.
json messageOf(const std::optional<std::string>& message) {
  return message ? json(*message) : json();
}

// Keeps only the list's size, so completions with different element types fit one row shape; an
// empty std::vector<int> stands for "no items" and gives count 0.
template <class List>
json listOutcome(const std::optional<std::string>& message, bool success, const List& list) {
  return {{"message", messageOf(message)}, {"success", success}, {"count", list.size()}};
}

// Reduces a returned record to whether one came back at all.
json recordOutcome(const std::optional<std::string>& message, bool success, bool found) {
  return {{"message", messageOf(message)}, {"success", success}, {"found", found}};
}

// The status is compared as its integer value, so any two statuses with the same value compare
// equal here.
json toggleOutcome(AddRemoveStatus status, const std::optional<std::string>& message) {
  return {{"status", static_cast<int>(status)}, {"message", messageOf(message)}};
}

// The generic lambda fits any completion of the form (error, message, success, list); the first
// value is ignored.
auto listCompletion(Done done) {
  return [done](auto, std::optional<std::string> message, bool success, const auto& list) {
    done(listOutcome(message, success, list));
  };
}

// Same shape for completions that return one record pointer; a null pointer gives found false.
auto recordCompletion(Done done) {
  return [done](auto, std::optional<std::string> message, bool success, const auto& record) {
    done(recordOutcome(message, success, record != nullptr));
  };
}

// Adapts add/remove completions, which carry only a status and an optional message.
auto toggleCompletion(Done done) {
  return [done](AddRemoveStatus status, std::optional<std::string> message) {
    done(toggleOutcome(status, message));
  };
}

// One row per request: its path, a call that reports its completion as JSON, and the expected JSON
// for each bad reply.
struct OutcomeCase {
  const char* name;
  const char* path;
  std::function<void(Done)> call;
  json onTimeout;
  json onTransportFailure;
  // On {"status": "fail", "message": "Nope"}.
  json onRefusal;
};

// Parameterised over kOutcomeCases; each row runs under the three bad-reply cases below.
class CommunityOutcomeTest : public support::ApiTestEnvironment,
                             public ::testing::WithParamInterface<OutcomeCase> {
 protected:
  // Every case signs in first, so calls that need a user actually send their request.
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    signIn(kSignedInID);
  }
};

// The reply never comes, so only the service's own timer can complete the call.
TEST_P(CommunityOutcomeTest, TimeOut) {
  std::vector<json> outcomes;
  server().reply(GetParam().path, Reply::hang());
  GetParam().call([&outcomes](json outcome) { outcomes.push_back(std::move(outcome)); });
  // Waiting for the request ensures the timer is running before the clock moves.
  ASSERT_TRUE(server().waitForRequests(1));
  // At 49.9 the time-out must not have fired yet.
  clock().advance(49.9);
  EXPECT_TRUE(outcomes.empty());
  // The extra 0.1 reaches 50, and draining the queue delivers the time-out completion exactly
  // once.
  clock().advance(0.1);
  queue().runUntilIdle();

  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], GetParam().onTimeout);
}

TEST_P(CommunityOutcomeTest, TransportFailure) {
  std::vector<json> outcomes;
  server().reply(GetParam().path, Reply::drop());
  GetParam().call([&outcomes](json outcome) { outcomes.push_back(std::move(outcome)); });
  waitFor([&] { return !outcomes.empty(); });
  // After the failure completes, moving past the time-out and draining the queue shows the timer
  // adds no second completion.
  clock().advance(60);
  queue().runUntilIdle();

  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], GetParam().onTransportFailure);
}

TEST_P(CommunityOutcomeTest, Refusal) {
  std::vector<json> outcomes;
  // A refusal carries kFailMessage, so the table shows which completions hand it on and which drop
  // it.
  server().reply(GetParam().path, json{{"status", "fail"}, {"message", kFailMessage}});
  GetParam().call([&outcomes](json outcome) { outcomes.push_back(std::move(outcome)); });
  waitFor([&] { return !outcomes.empty(); });

  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], GetParam().onRefusal);
}

// Builds the time-out message from the action phrase each service passes to TimeoutText::standard.
std::string standardTimeout(const char* action) {
  return TimeoutText::standard(action);
}

// Null message, failure and zero count: what most lists complete with on a dropped connection or a
// refusal.
const json kEmptyFailure = listOutcome(std::nullopt, false, std::vector<int>{});

// List time-outs name their action; the comment lists use "add comment". Add/remove toggles time
// out with "Waited too long for response." and hand on the refusal message. Profiles use their own
// failure text for both a dropped connection and a refusal, while most lists drop the refusal
// message.
const OutcomeCase kOutcomeCases[] = {
    {"DesignerList", "/apis/getDesignersList",
     [](Done done) {
       DesignerService::getDesignerList(ListType::all, 0, true, "", listCompletion(done));
     },
     listOutcome(standardTimeout("get designer list"), false, std::vector<int>{}), kEmptyFailure,
     kEmptyFailure},
    {"DesignersByKeyword", "/apis/getDesignersListByKeyword",
     [](Done done) { DesignerService::getDesignerListByKeyword("x", listCompletion(done)); },
     listOutcome(standardTimeout("get designer list"), false, std::vector<int>{}), kEmptyFailure,
     kEmptyFailure},
    {"FavouriteDesigners", "/apis/getFavoriteDesigners",
     [](Done done) { DesignerService::getFavoritedDesignerList("u-9", listCompletion(done)); },
     listOutcome(standardTimeout("get designer list"), false, std::vector<int>{}), kEmptyFailure,
     kEmptyFailure},
    {"CountryDesigners",
     "/apis/countryDesigners",
     [](Done done) {
       // The country designer completion has only the list and a success flag, no message.
       DesignerService::getCountryDesignerList([done](auto countries, bool success) {
         done({{"success", success}, {"count", countries.size()}});
       });
     },
     {{"success", false}, {"count", 0}},
     {{"success", false}, {"count", 0}},
     {{"success", false}, {"count", 0}}},
    {"DesignerProfile", "/apis/getDesignerInfo",
     [](Done done) {
       // Only an identifier is given, so the profile request is made by identifier.
       DesignerService::getDesignerProfileWith("d1", std::nullopt, recordCompletion(done));
     },
     recordOutcome(standardTimeout("get designer profile"), false, false),
     recordOutcome(DesignerService::kDesignerProfileFailureText, false, false),
     recordOutcome(DesignerService::kDesignerProfileFailureText, false, false)},
    {"FavouriteDesignerToggle", "/apis/addRemoveFavoriteDesigner",
     [](Done done) { DesignerService::favoriteDesigner("d1", toggleCompletion(done)); },
     toggleOutcome(AddRemoveStatus::failed, "Waited too long for response."),
     toggleOutcome(AddRemoveStatus::failed, std::nullopt),
     toggleOutcome(AddRemoveStatus::failed, kFailMessage)},
    {"CollectionItems",
     "/apis/getItemsByCollection",
     [](Done done) {
       // The result object also carries categories and a total count; both are added to the
       // outcome to show they are empty and zero on every failure.
       DesignerService::getCollectionItems(CollectionEndpoint::itemsByCollection, std::nullopt,
                                           "col1", std::nullopt, 0, [done](auto result) {
                                             auto outcome = listOutcome(
                                                 result.message, result.success, result.items);
                                             outcome["categories"] = result.categories.size();
                                             outcome["total"] = result.totalItemCount;
                                             done(outcome);
                                           });
     },
     {{"message", standardTimeout("get feature categories")},
      {"success", false},
      {"count", 0},
      {"categories", 0},
      {"total", 0}},
     {{"message", nullptr}, {"success", false}, {"count", 0}, {"categories", 0}, {"total", 0}},
     {{"message", nullptr}, {"success", false}, {"count", 0}, {"categories", 0}, {"total", 0}}},
    {"FollowersOfUser", "/apis/getUserFollowers",
     [](Done done) { FollowService::getFollowersOfUser("u-9", listCompletion(done)); },
     listOutcome(standardTimeout("get user list"), false, std::vector<int>{}), kEmptyFailure,
     kEmptyFailure},
    {"FollowersOfDesigner", "/apis/getDesignerFollowers",
     [](Done done) { FollowService::getFollowersOfDesigner("d1", listCompletion(done)); },
     listOutcome(standardTimeout("get user list"), false, std::vector<int>{}), kEmptyFailure,
     kEmptyFailure},
    {"FollowUser", "/apis/addRemoveFollowerUser",
     [](Done done) { FollowService::followUser("u-9", toggleCompletion(done)); },
     toggleOutcome(AddRemoveStatus::failed, "Waited too long for response."),
     toggleOutcome(AddRemoveStatus::failed, std::nullopt),
     toggleOutcome(AddRemoveStatus::failed, kFailMessage)},
    {"FollowDesigner", "/apis/addRemoveFollowerDesigner",
     [](Done done) { FollowService::followDesigner("d1", toggleCompletion(done)); },
     toggleOutcome(AddRemoveStatus::failed, "Waited too long for response."),
     toggleOutcome(AddRemoveStatus::failed, std::nullopt),
     toggleOutcome(AddRemoveStatus::failed, kFailMessage)},
    {"UserList", "/apis/getUserList",
     [](Done done) { UserService::getUserListByKeyword(0, "", listCompletion(done)); },
     listOutcome(standardTimeout("get user list"), false, std::vector<int>{}), kEmptyFailure,
     kEmptyFailure},
    {"UserProfile", "/apis/getUserProfile",
     [](Done done) {
       UserService::getUserProfileWith("u-9", std::nullopt, recordCompletion(done));
     },
     recordOutcome(standardTimeout("get user profile"), false, false),
     recordOutcome(UserService::kUserProfileFailureText, false, false),
     recordOutcome(UserService::kUserProfileFailureText, false, false)},
    {"Block",
     "/apis/blockUser",
     [](Done done) {
       // Block and unblock report only a success flag, so all three bad replies look the same.
       UserService::blockUserWith("u-9", [done](bool success) { done({{"success", success}}); });
     },
     {{"success", false}},
     {{"success", false}},
     {{"success", false}}},
    {"Unblock",
     "/apis/unBlocked",
     [](Done done) {
       UserService::unblockUserWith("u-9", [done](bool success) { done({{"success", success}}); });
     },
     {{"success", false}},
     {{"success", false}},
     {{"success", false}}},
    {"BlockedUsers", "/apis/blockedUserList",
     [](Done done) { UserService::getBlockedUserListFor("u-9", listCompletion(done)); },
     kEmptyFailure, kEmptyFailure, kEmptyFailure},
    {"UpdateProfile",
     "/apis/updateProfile",
     [](Done done) {
       // The update completion passes its message as given, so it is written straight into the
       // outcome without messageOf.
       UserService::updateProfile("u-42", {{"name", "Ana"}}, [done](bool success, auto message) {
         done({{"success", success}, {"message", message}});
       });
     },
     {{"success", false},
      {"message",
       "Unable to update profile at the moment, please make sure you have network "
       "connection."}},
     {{"success", false}, {"message", UserService::kProfileUpdateFailureText}},
     {{"success", false}, {"message", kFailMessage}}},
    {"HomeSearch",
     "/apis/homeSearch",
     [](Done done) {
       // The result's lists are summed so one number shows that every one of them is empty.
       SearchService::globalSearchWith("x", [done](auto r) {
         done({{"success", r.success},
               {"count",
                r.designers.size() + r.items.size() + r.categories.size() + r.tags.size()}});
       });
     },
     {{"success", false}, {"count", 0}},
     {{"success", false}, {"count", 0}},
     {{"success", false}, {"count", 0}}},
    {"CompleteSearch",
     "/apis/search",
     [](Done done) {
       // Both next offsets stay 0 on every failure, alongside the empty lists.
       SearchService::completeSearchWith("x", "", "", [done](auto r) {
         done({{"success", r.success},
               {"count", r.designers.size() + r.items.size() + r.categories.size() + r.tags.size() +
                             r.collections.size()},
               {"offsets", {r.nextCollectionOffset, r.nextItemOffset}}});
       });
     },
     {{"success", false}, {"count", 0}, {"offsets", {0, 0}}},
     {{"success", false}, {"count", 0}, {"offsets", {0, 0}}},
     {{"success", false}, {"count", 0}, {"offsets", {0, 0}}}},
    // The comment lists carry the add-comment text on their time-out.
    {"PostComments", "/apis/getCommentsByPostId",
     [](Done done) { CommentService::getCommentsForFeedPost("p1", 0, listCompletion(done)); },
     listOutcome(standardTimeout("add comment"), false, std::vector<int>{}), kEmptyFailure,
     listOutcome(kFailMessage, false, std::vector<int>{})},
    {"ItemComments", "/apis/getCommentsByItemId",
     [](Done done) { CommentService::getCommentsForItem("i1", listCompletion(done)); },
     listOutcome(standardTimeout("add comment"), false, std::vector<int>{}), kEmptyFailure,
     listOutcome(kFailMessage, false, std::vector<int>{})},
    {"CommentOnPost", "/apis/addCommentForPost",
     [](Done done) {
       CommentService::addCommentToFeedPost("p1", "Hi", 1.0, recordCompletion(done));
     },
     recordOutcome(standardTimeout("add comment"), false, false),
     recordOutcome(std::nullopt, false, false), recordOutcome(kFailMessage, false, false)},
    {"CommentOnItem", "/apis/addCommentForItem",
     [](Done done) { CommentService::addCommentToItem("i1", "Hi", 1.0, recordCompletion(done)); },
     recordOutcome(standardTimeout("add comment"), false, false),
     recordOutcome(std::nullopt, false, false), recordOutcome(kFailMessage, false, false)},
    {"DeleteComment",
     "/apis/deleteCommentForPost",
     [](Done done) {
       // Deleting reports a flag and an optional message; a dropped connection gives no message, a
       // refusal hands on kFailMessage.
       CommentService::deleteFeedPostComment("c1", [done](bool success, auto message) {
         done({{"success", success}, {"message", messageOf(message)}});
       });
     },
     {{"success", false}, {"message", standardTimeout("delete comment")}},
     {{"success", false}, {"message", nullptr}},
     {{"success", false}, {"message", kFailMessage}}},
};

INSTANTIATE_TEST_SUITE_P(Completions,
                         CommunityOutcomeTest,
                         ::testing::ValuesIn(kOutcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
