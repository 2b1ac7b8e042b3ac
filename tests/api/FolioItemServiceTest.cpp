/*
 * Exercises the read side of FolioItemService and its static cache against the loopback server.
 * cachedFolioItems and folioListIsLoaded keep per-user state across calls: a user's list is asked
 * once, then answered synchronously from the cache unless the first reply could not be read.
 * Further tests cover the all-lookbooks feed, item categories, time-outs, and the two cache
 * helpers that append lookbooks and items and post notifications. The fixture's loadUserList waits
 * for a list answer, and observe records the cache notifications in posted.
 */
#include "src/api/FolioItemService.hpp"

#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::ClothItem;
using tavlin::FolioItem;
using tavlin::FolioItemService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
namespace Name = tavlin::NotificationName;
namespace InfoKey = tavlin::UserInfoKey;

// Time-out text of the user list request.
constexpr char kLookbookListTimeoutText[] =
    "Unable to get user Lookbook list at the moment, please make sure you have internet "
    "connection and try later";
// Time-out text that both the category and the all-lookbooks requests are expected to give.
constexpr char kFeatureCategoriesTimeoutText[] =
    "Unable to get feature categories at the moment, please make sure you have internet "
    "connection and try later";
using support::kLateReply;

// Reply JSON for one lookbook with the given item ids.
json folioObject(const std::string& id, std::vector<std::string> itemIDs) {
  json items = json::array();
  for (const auto& itemID : itemIDs)
    items.push_back({{"item_id", itemID}});
  return {{"folio_id", id}, {"folio_title", "Look " + id}, {"items", items}};
}

// Two items by default, since a list reply drops lookbooks of a single item; item ids derive from
// the lookbook id, so f1 gives f1-item0 and f1-item1.
std::shared_ptr<FolioItem> folio(const std::string& id, int itemCount = 2) {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (int i = 0; i < itemCount; ++i)
    items.push_back(ClothItem::parse(json{{"item_id", id + "-item" + std::to_string(i)}}));
  return std::make_shared<FolioItem>(id, "Look " + id, std::move(items));
}

// Identifiers only, so list mismatches print readably.
std::vector<std::string> ids(const FolioItemService::FolioList& folios) {
  std::vector<std::string> result;
  for (const auto& f : folios)
    result.push_back(f->id);
  return result;
}

class FolioItemServiceTest : public support::ApiTestEnvironment {
 protected:
  using ListRecorder = support::CompletionRecorder<FolioItemService::FolioListCompletion>;

  // Asks for `userID`'s lookbooks and waits for the answer.
  void loadUserList(ListRecorder& recorder, const std::string& userID, std::string offset = "0") {
    // Counts from the current total so repeated loads on one recorder wait for their own answer.
    const auto before = recorder.count();
    FolioItemService::getUserFolioList(userID, offset, recorder.callback());
    waitFor([&] { return recorder.count() > before; });
  }

  // Records the notifications of the lookbook cache.
  void observe() {
    auto& center = kit::NotificationCenter::defaultCenter();
    // Both cache notifications go into posted in arrival order.
    for (const char* name : {Name::didAddNewFolio, Name::didAddClothItemToFolioItem})
      tokens_.push_back(center.addObserver(
          name, nullptr, [this](const kit::Notification& n) { posted.push_back(n); }));
  }

  std::vector<kit::Notification> posted;

 private:
  // Keeps the addObserver tokens with the fixture.
  std::vector<kit::ObserverToken> tokens_;
};

TEST_F(FolioItemServiceTest, UserListIsAskedOnceAndThenAnsweredFromTheCache) {
  // Signed in as u-42 while asking for u-7's lookbooks: the body names both, as user_id and
  // profile_user_id.
  signIn("u-42");
  server().reply("/apis/getUserFolios",
                 json{{"data", {folioObject("f1", {"a", "b"}), folioObject("f2", {"c"})}}});
  ListRecorder first, second;

  loadUserList(first, "u-7");
  // A week later and at offset 25 the cache still answers, so neither time nor offset causes a new
  // request once the list is loaded.
  clock().advance(7 * 24 * 3600.0);
  FolioItemService::getUserFolioList("u-7", "25", second.callback());

  const auto sent = onlyRequest();
  EXPECT_EQ(sent.path, "/apis/getUserFolios");
  // The request carries the environment's token in the GlobalToken header.
  EXPECT_EQ(sent.header("GlobalToken"), kToken);
  EXPECT_EQ(sent.json(), (json{{"profile_user_id", "u-7"}, {"offset", "0"}, {"user_id", "u-42"}}));
  const auto& [error, message, success, folios] = first.only();
  EXPECT_FALSE(error);
  EXPECT_FALSE(message);
  EXPECT_TRUE(success);
  EXPECT_EQ(ids(folios), std::vector<std::string>{"f1"}) << "a lookbook of one item is dropped";
  ASSERT_EQ(second.count(), 1u) << "answered before the call returns";
  EXPECT_EQ(std::get<3>(second.only()), folios) << "the same lookbook objects";
  EXPECT_TRUE(std::get<2>(second.only()));
  EXPECT_EQ(server().requestCount(), 1u) << "a week later, another offset: still the cache";
}

TEST_F(FolioItemServiceTest, ReplyThatCannotBeReadIsKeptAsNotLoadedAndAskedAgain) {
  struct Case {
    const char* name;
    Reply reply;
    bool loaded;
  };
  // Anything but an object holding an array of lookbook objects under data counts as unread; an
  // empty array is a valid read.
  const std::vector<Case> cases{
      {"top-level array", Reply::json(json::array({folioObject("f1", {"a", "b"})})), false},
      {"no data", Reply::json({{"status", "success"}}), false},
      {"data an object", Reply::json({{"data", folioObject("f1", {"a", "b"})}}), false},
      {"data with a text entry", Reply::json({{"data", {folioObject("f1", {"a", "b"}), "x"}}}),
       false},
      {"lost connection", Reply::drop(), false},
      {"empty list", Reply::json({{"data", json::array()}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A distinct user per case keeps an earlier case's cache from answering.
    const std::string user = std::string("user ") + c.name;
    server().reply("/apis/getUserFolios", c.reply);
    ListRecorder first, second;

    loadUserList(first, user);
    EXPECT_EQ(first.only(), ListRecorder::Values(std::nullopt, std::nullopt, c.loaded, {}));
    // at() shows both maps gain an entry for the user even when the reply was unreadable, with the
    // list left empty.
    EXPECT_EQ(FolioItemService::folioListIsLoaded.at(user), c.loaded);
    EXPECT_TRUE(FolioItemService::cachedFolioItems.at(user).empty());

    const auto sentBefore = server().requestCount();
    FolioItemService::getUserFolioList(user, "0", second.callback());
    // An unread list is asked again, so the second answer only arrives after a new request.
    EXPECT_EQ(second.count(), c.loaded ? 1u : 0u) << "only a list that was read answers at once";
    if (!c.loaded) {
      EXPECT_TRUE(server().waitForRequests(sentBefore + 1)) << "asked again";
      waitFor([&] { return second.count() == 1; });
    }
  }
}

TEST_F(FolioItemServiceTest, SignedOutListIsAskedWithoutUserAndTimeOutLeavesTheCache) {
  HeldReply late(json{{"data", {folioObject("f1", {"a", "b"})}}});
  server().reply("/apis/getUserFolios", late.handler());
  ListRecorder recorder;

  // Signed out, so the body has no user_id.
  FolioItemService::getUserFolioList("u-7", "0", recorder.callback());
  ASSERT_TRUE(server().waitForRequests(1));
  // After 50 seconds the completion gets the list time-out text; the reply released afterwards is
  // only logged as late.
  clock().advance(50);
  late.release();
  waitFor([&] { return logged(kLateReply) > 0; });

  EXPECT_FALSE(onlyRequest().json().contains("user_id"));
  EXPECT_EQ(recorder.only(), ListRecorder::Values(std::nullopt, kLookbookListTimeoutText, false, {}));
  EXPECT_EQ(logged(kLateReply, "getUserFolioList(of:offset:completion:)"), 1);
  // The late reply fills no cache, so both maps stay empty.
  EXPECT_TRUE(FolioItemService::cachedFolioItems.empty());
  EXPECT_TRUE(FolioItemService::folioListIsLoaded.empty());
}

TEST_F(FolioItemServiceTest, AllLookbooksTellAFailedTransferFromAnAnswerWithoutList) {
  struct Case {
    const char* name;
    Reply reply;
    bool hasError;
    bool success;
    std::vector<std::string> folios;
  };
  // A dropped connection or a reply that is not an object gives a noData error with code -11,
  // while an object without data gives no error and no success.
  const std::vector<Case> cases{
      {"lost connection", Reply::drop(), true, false, {}},
      {"bare text", Reply::raw("\"busy\"", 200, "application/json"), true, false, {}},
      {"no data", Reply::json({{"status", "success"}}), false, false, {}},
      {"list", Reply::json({{"data", {folioObject("f9", {"a", "b"})}}}), false, true, {"f9"}},
  };
  signIn("u-42");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().reply("/apis/allFolios", c.reply);
    support::CompletionRecorder<FolioItemService::FolioListCompletion> recorder;

    FolioItemService::getAllFolioList(20, recorder.callback());
    waitFor([&] { return recorder.count() == 1; });

    const auto& [error, message, success, folios] = recorder.only();
    EXPECT_EQ(error.has_value(), c.hasError);
    if (error) {
      EXPECT_EQ(error->domain, "com.tavlin.noData");
      EXPECT_EQ(error->code, -11);
    }
    EXPECT_FALSE(message);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(ids(folios), c.folios);
  }
  const auto sent = server().requests().back().json();
  // The last request's body, with the offset sent as a number rather than as text like the user
  // list's.
  EXPECT_EQ(sent, (json{{"offset", 20}, {"user_id", "u-42"}})) << "the offset as a number";
  // Only the no-data case logs nil.
  EXPECT_EQ(logged("all folios list: nil", "getAllFolioList(offset:_:)"), 1);
}

TEST_F(FolioItemServiceTest, AllLookbooksTimeOutWithTheirOwnError) {
  server().reply("/apis/allFolios", Reply::hang());
  support::CompletionRecorder<FolioItemService::FolioListCompletion> recorder;

  FolioItemService::getAllFolioList(0, recorder.callback());
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);

  const auto& [error, message, success, folios] = recorder.only();
  ASSERT_TRUE(error);
  // The time-out has its own error domain and code, and carries the categories time-out text.
  EXPECT_EQ(error->domain, "com.tavlin.tooLong");
  EXPECT_EQ(error->code, -55);
  EXPECT_EQ(message, kFeatureCategoriesTimeoutText);
  EXPECT_FALSE(success);
  EXPECT_TRUE(folios.empty());
}

TEST_F(FolioItemServiceTest, ItemCategoriesAreAskedWithoutBodyAndTheSecondListIsEmpty) {
  using Recorder = support::CompletionRecorder<FolioItemService::CategoriesCompletion>;
  server().reply("/apis/getCategories",
                 json{{"data", {{{"category_id", "c1"}, {"name", "Tops"}}, {{"name", "no id"}}}},
                      {"top", {{{"category_id", "t1"}}}}});
  Recorder read, failed, timedOut;

  FolioItemService::getClothItemCategories(read.callback());
  waitFor([&] { return read.count() == 1; });
  server().reply("/apis/getCategories", json{{"data", "none"}});
  FolioItemService::getClothItemCategories(failed.callback());
  waitFor([&] { return failed.count() == 1; });
  server().reply("/apis/getCategories", Reply::hang());
  FolioItemService::getClothItemCategories(timedOut.callback());
  ASSERT_TRUE(server().waitForRequests(3));
  clock().advance(50);

  // Categories are requested with an empty body.
  EXPECT_EQ(server().requests().front().body, "");
  const auto& [error, message, success, categories, others] = read.only();
  EXPECT_TRUE(success);
  // The entry without category_id is dropped.
  ASSERT_EQ(categories.size(), 1u);
  EXPECT_EQ(categories[0]->id, "c1");
  // The top list in the reply is not read into the second list.
  EXPECT_TRUE(others.empty());
  // A data value that is not an array fails without error or message.
  EXPECT_EQ(failed.only(), Recorder::Values(std::nullopt, std::nullopt, false, {}, {}));
  EXPECT_EQ(timedOut.only(), Recorder::Values(std::nullopt, kFeatureCategoriesTimeoutText, false, {}, {}));
}

TEST_F(FolioItemServiceTest, NewLookbookJoinsAnExistingListOnceAndIsAnnounced) {
  observe();
  auto held = folio("f1");
  auto added = folio("f2");
  FolioItemService::cachedFolioItems["u-1"] = {held};

  // cacheNewFolioItem only appends to a list already kept, and skips a lookbook whose identifier
  // is already there.
  FolioItemService::cacheNewFolioItem(folio("f3"), "u-2");  // no list for that user
  FolioItemService::cacheNewFolioItem(folio("f1"), "u-1");  // same identifier
  FolioItemService::cacheNewFolioItem(added, "u-1");

  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"], (FolioItemService::FolioList{held, added}));
  EXPECT_FALSE(FolioItemService::cachedFolioItems.contains("u-2"));
  // Only the appended lookbook is announced, with no sender and the lookbook under kFolioItem.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].name, Name::didAddNewFolio);
  EXPECT_FALSE(posted[0].object);
  EXPECT_EQ(posted[0].userInfoObject<FolioItem>(InfoKey::kFolioItem), added);
}

TEST_F(FolioItemServiceTest, AddedItemGoesIntoTheCachedLookbookAndIsAlwaysAnnounced) {
  observe();
  auto open = folio("f1");
  auto full = folio("f2", 10);
  FolioItemService::cachedFolioItems["u-1"] = {open, full};
  auto coat = ClothItem::parse(json{{"item_id", "coat"}});

  FolioItemService::cacheClothItem(coat, "f1", "u-1");
  FolioItemService::cacheClothItem(coat, "f2", "u-1");
  // f9 is not in u-1's list and u-3 has none; both calls change nothing yet still post.
  FolioItemService::cacheClothItem(coat, "f9", "u-1");
  FolioItemService::cacheClothItem(coat, "f1", "u-3");

  EXPECT_EQ(open->clothItems.size(), 3u);
  EXPECT_EQ(open->clothItems.back(), coat);
  EXPECT_EQ(full->clothItems.size(), 10u) << "a full lookbook takes no eleventh item";
  // Each of the four calls posts, with the item under kClothItem.
  ASSERT_EQ(posted.size(), 4u);
  for (const auto& n : posted) {
    EXPECT_EQ(n.name, Name::didAddClothItemToFolioItem);
    EXPECT_EQ(n.userInfoObject<ClothItem>(InfoKey::kClothItem), coat);
  }
  // The third post, from the f9 call, names that identifier under kFolioID.
  EXPECT_EQ(posted[2].userInfoString(InfoKey::kFolioID), "f9");
}

}  // namespace
