/*
 * Exercises the writes of FolioItemService (create, update, delete, add an item, favourite and
 * review) against a loopback server whose reply is scripted per path. Each completion lands in a
 * CompletionRecorder, and the tests then check the recorded values, the JSON bodies the server
 * received, the logged lines and the shared cachedFolioItems map. The fixture's answer helper
 * pairs one scripted reply with one call and waits for the recorder; timeOut leaves the request
 * hanging and moves the test clock on so the service's own time-out answers. The first test chains
 * a list load with every change to show the kept list follows them without a second list request.
 */
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/model/JsonNumber.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/api/CompletionRecorder.hpp"

namespace {

using tavlin::AddRemoveStatus;
using tavlin::ClothItem;
using tavlin::FolioItem;
using tavlin::FolioItemService;
using tavlin::ReviewStatus;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
using CreateRecorder = support::CompletionRecorder<FolioItemService::CreateCompletion>;
using ChangeRecorder = support::CompletionRecorder<FolioItemService::SuccessMessageCompletion>;
using FavoriteRecorder = support::CompletionRecorder<FolioItemService::FavoriteCompletion>;
using ReviewRecorder = support::CompletionRecorder<FolioItemService::ReviewCompletion>;

// The generic text create hands back whenever the reply is not an accepted success carrying a text
// identifier; several cases below expect it.
constexpr char kCreateFailure[] = "Unable to create Lookbook at the moment, please try later.";

// Builds an in-memory lookbook titled "Look " plus the id, its items parsed from bare item_id
// objects; an empty id stands for one the server has not created yet.
std::shared_ptr<FolioItem> folio(const std::string& id, std::vector<std::string> itemIDs) {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (const auto& itemID : itemIDs)
    items.push_back(ClothItem::parse(json{{"item_id", itemID}}));
  return std::make_shared<FolioItem>(id, "Look " + id, std::move(items));
}

// Adds to the shared environment two helpers that each script one path and drive one call, plus a
// check that no request went out.
class FolioItemChangesTest : public support::ApiTestEnvironment {
 protected:
  // Calls `request` once with the reply scripted for `path` and waits until `recorder` heard.
  template <typename Recorder, typename Request>
  void answer(const std::string& path, Reply reply, Recorder& recorder, Request request) {
    // Scripted before the call so the request finds its reply already in place.
    server().reply(path, std::move(reply));
    // Counts from the recorder's current total, so a recorder reused across several calls waits
    // for the new completion rather than being satisfied by an earlier one.
    const auto before = recorder.count();
    request(recorder.callback());
    waitFor([&] { return recorder.count() > before; });
  }

  // Lets 50 seconds pass with `request` unanswered.
  template <typename Recorder, typename Request>
  void timeOut(const std::string& path, Recorder& recorder, Request request) {
    server().reply(path, Reply::hang());
    const auto before = server().requestCount();
    request(recorder.callback());
    // Waits until the hanging request has reached the server, so the clock moves only once the
    // call is in flight; the tests expect these 50 seconds to run past the service's wait, which
    // then completes with its time-out text.
    ASSERT_TRUE(server().waitForRequests(before + 1));
    clock().advance(50);
  }

  // Nothing arrived at the server once every reply is in.
  void expectNothingSent() {
    // Waits for outstanding replies first, so a request still travelling is counted before the
    // zero is checked.
    waitForReplies();
    EXPECT_EQ(server().requestCount(), 0u);
  }
};

// The editor, the add-to-lookbooks sheet and the detail screen as they use the service: every
// confirmed change reaches the kept list and its observers, and the list is not asked again.
TEST_F(FolioItemChangesTest, ChangesKeepTheCachedListInStepAndAreAnnounced) {
  // Delete takes its user from the signed-in account, so one is needed before the chain below.
  signIn("u-1");
  // Notification texts in arrival order, so the final comparison also proves nothing else was
  // posted.
  std::vector<std::string> posted;
  auto& center = kit::NotificationCenter::defaultCenter();
  auto newFolio = center.addObserver(tavlin::NotificationName::didAddNewFolio, nullptr,
                                     [&](const kit::Notification& n) {
                                       // A missing user-info object shows as "?" instead of
                                       // failing here, leaving the mismatch to the final
                                       // comparison.
                                       auto added = n.userInfoObject<FolioItem>("kFolioItem");
                                       posted.push_back("new " + (added ? added->id : "?"));
                                     });
  auto newItem =
      center.addObserver(tavlin::NotificationName::didAddClothItemToFolioItem, nullptr,
                         [&](const kit::Notification& n) {
                           posted.push_back("item " + n.userInfoString("kFolioID").value_or("?"));
                         });
  // f1 carries two items, since a lookbook of a single item is dropped from a loaded list.
  server().reply(
      "/apis/getUserFolios",
      json{{"data", {{{"folio_id", "f1"}, {"items", {{{"item_id", "a"}}, {{"item_id", "b"}}}}}}}});
  support::CompletionRecorder<FolioItemService::FolioListCompletion> list;
  // This single list request fills cachedFolioItems for u-1 and marks it loaded, which is what
  // lets every later step update it in place.
  FolioItemService::getUserFolioList("u-1", "0", list.callback());
  waitFor([&] { return list.count() == 1; });

  auto look = folio("", {"c", "d"});
  CreateRecorder created;
  answer("/apis/createFolio", Reply::json({{"status", "success"}, {"data", {{"folio_id", "f2"}}}}),
         created, [&](auto done) { FolioItemService::createFolioItem(look, "u-1", done); });
  // The first recorded value is the new identifier; dereferencing it relies on the scripted
  // success above.
  look->id = *std::get<0>(created.only());
  // Appends the created lookbook to u-1's kept list and posts didAddNewFolio with it, giving "new
  // f2".
  FolioItemService::cacheNewFolioItem(look, "u-1");

  ChangeRecorder changed;
  auto coat = ClothItem::parse(json{{"item_id", "coat"}});
  answer("/apis/addItemtoFolio", Reply::json({{"status", "success"}}), changed,
         [](auto done) { FolioItemService::addClothItem("coat", "f2", done); });
  // After the server confirms, cacheClothItem appends coat to f2 in u-1's list and posts "item
  // f2".
  FolioItemService::cacheClothItem(coat, "f2", "u-1");

  // Same identifier as the cached f1 but a third item, so an exact success must swap the cached
  // entry for this object.
  auto renamed = folio("f1", {"a", "b", "e"});
  answer("/apis/updateFolio", Reply::json({{"status", "success"}}), changed,
         [&](auto done) { FolioItemService::updateFolioItem(renamed, "u-1", done); });
  // Pointer equality: the kept list now holds the renamed object itself, at f1's old position.
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"].front(), renamed);
  // Deleting f1 removes it from the signed-in user's list, leaving only the created lookbook.
  answer("/apis/deleteFolio", Reply::json({{"status", "success"}}), changed,
         [](auto done) { FolioItemService::deleteFoilo("f1", done); });

  // Checked without waiting: a loaded list answers before getUserFolioList returns.
  FolioItemService::getUserFolioList("u-1", "0", list.callback());
  ASSERT_EQ(list.count(), 2u) << "answered from the kept list";
  // The fourth value of a list completion is the lookbooks themselves.
  const auto& folios = std::get<3>(list.calls()[1]);
  ASSERT_EQ(folios.size(), 1u);
  EXPECT_EQ(folios[0], look);
  // coat sits at the end of the very object created earlier, because the kept list holds that same
  // object.
  EXPECT_EQ(look->clothItems.back(), coat);
  // Update and delete post nothing; only the new lookbook and the added item are announced.
  EXPECT_EQ(posted, (std::vector<std::string>{"new f2", "item f2"}));
  // Counts list requests among everything the server saw; one means none of the changes caused a
  // reload.
  int listRequests = 0;
  for (const auto& request : server().requests())
    listRequests += request.path == "/apis/getUserFolios";
  EXPECT_EQ(listRequests, 1);
}

TEST_F(FolioItemChangesTest, CreateSendsTitleItemsAndTimeAndReportsARefusalAsAFailure) {
  struct Case {
    const char* name;
    Reply reply;
    // The recorded pair: the new identifier, then the message handed on.
    CreateRecorder::Values expected;
  };
  // Create reads the status leniently, so " Success\n" counts, but hands back an identifier only
  // when the status is a success and the identifier is text; a refusal carrying an identifier
  // still yields none, and a message in the reply replaces the generic text.
  const std::vector<Case> cases{
      {"created",
       Reply::json({{"status", "success"}, {"data", {{"folio_id", "f7"}}}}),
       {"f7", std::nullopt}},
      {"created with message",
       Reply::json(
           {{"status", " Success\n"}, {"data", {{"folio_id", "f7"}}}, {"message", "Saved"}}),
       {"f7", "Saved"}},
      {"refused with identifier",
       Reply::json({{"status", "fail"}, {"data", {{"folio_id", "f7"}}}}),
       {std::nullopt, kCreateFailure}},
      {"refused with message",
       Reply::json({{"status", "fail"}, {"message", "Title taken"}}),
       {std::nullopt, "Title taken"}},
      {"neither data nor message",
       Reply::json({{"status", "success"}}),
       {std::nullopt, kCreateFailure}},
      {"identifier not text",
       Reply::json({{"status", "success"}, {"data", {{"folio_id", 7}}}}),
       {std::nullopt, kCreateFailure}},
      {"array", Reply::json(json::array()), {std::nullopt, kCreateFailure}},
      {"lost connection", Reply::drop(), {std::nullopt, kCreateFailure}},
  };
  // Three items and a title, so the body check below can see both sent.
  auto look = folio("", {"a", "b", "c"});
  look->title = "Autumn";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh recorder per case, so only() proves exactly one completion.
    CreateRecorder recorder;
    answer("/apis/createFolio", c.reply, recorder,
           [&](auto done) { FolioItemService::createFolioItem(look, "u-1", done); });
    EXPECT_EQ(recorder.only(), c.expected);
  }
  // The first case's body stands for all, as every case sends the same lookbook.
  const auto sent = server().requests().front().json();
  EXPECT_EQ(sent["user_id"], "u-1");
  EXPECT_EQ(sent["folio_title"], "Autumn");
  EXPECT_EQ(sent["items"], json::array({"a", "b", "c"}));
  EXPECT_EQ(sent["timestamp"], tavlin::JsonNumber::text(kit::Date::now()));
  // Exactly four keys: create sends no folio_id.
  EXPECT_EQ(sent.size(), 4u);
}

TEST_F(FolioItemChangesTest, CreateAndUpdateNeedAnOwnerAndTimeOutWithTheirNetworkTexts) {
  CreateRecorder created;
  ChangeRecorder updated;

  // With an empty owner neither call reaches the server or completes; only a log line marks each,
  // so the recorders hold just the time-out values.
  FolioItemService::createFolioItem(folio("", {"a", "b"}), "", created.callback());
  FolioItemService::updateFolioItem(folio("f1", {"a", "b"}), "", updated.callback());
  expectNothingSent();
  EXPECT_EQ(
      logged("user id is empty, it cannot be empty.", "createFolioItem(_:userID:completion:)"), 1);
  EXPECT_EQ(
      logged("user id is empty, it cannot be empty.", "updateFolioItem(_:userID:completion:)"), 1);

  timeOut("/apis/createFolio", created, [](auto done) {
    FolioItemService::createFolioItem(folio("", {"a", "b"}), "u-1", done);
  });
  timeOut("/apis/updateFolio", updated, [](auto done) {
    FolioItemService::updateFolioItem(folio("f1", {"a", "b"}), "u-1", done);
  });

  // Each recorder's single value is the time-out, confirming the empty-owner calls never
  // completed.
  EXPECT_EQ(created.only(),
            CreateRecorder::Values(std::nullopt,
                                   "Unable to create Lookbook at the moment, please "
                                   "make sure you have network connection."));
  EXPECT_EQ(updated.only(),
            ChangeRecorder::Values(false,
                                   "Unable to update Lookbook at the moment, please make "
                                   "sure you have network connection."));
}

TEST_F(FolioItemChangesTest, UpdateReplacesTheOwnersCachedLookbookOnlyOnExactSuccess) {
  // f1 sits second, so the checks show replacement keeps the entry's position.
  auto cached = folio("f1", {"a", "b"});
  FolioItemService::cachedFolioItems["u-1"] = {folio("f0", {"x", "y"}), cached};
  auto edited = folio("f1", {"b", "c", "d"});
  edited->title = "Renamed";
  ChangeRecorder recorder;

  // Update wants the status exactly "success": "Success " fails, hands on the message and leaves
  // the cache as it was.
  answer("/apis/updateFolio", Reply::json({{"status", "Success "}, {"message", "ok"}}), recorder,
         [&](auto done) { FolioItemService::updateFolioItem(edited, "u-1", done); });
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"][1], cached) << "not the exact text";
  answer("/apis/updateFolio", Reply::json({{"status", "success"}}), recorder,
         [&](auto done) { FolioItemService::updateFolioItem(edited, "u-1", done); });
  // A dropped connection completes false with no message and leaves the already replaced entry
  // alone.
  answer("/apis/updateFolio", Reply::drop(), recorder,
         [&](auto done) { FolioItemService::updateFolioItem(edited, "u-1", done); });

  EXPECT_EQ(recorder.calls(), (std::vector<ChangeRecorder::Values>{
                                  {false, "ok"}, {true, std::nullopt}, {false, std::nullopt}}));
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"][1], edited);
  // The update body carries the edited title and items plus folio_id, and no timestamp, unlike
  // create.
  EXPECT_EQ(server().requests().front().json(), (json{{"user_id", "u-1"},
                                                      {"folio_title", "Renamed"},
                                                      {"items", {"b", "c", "d"}},
                                                      {"folio_id", "f1"}}));
  // The reply is logged as compact JSON under the method's name; the dropped reply logs nil.
  EXPECT_EQ(logged("update folio response: {\"status\":\"success\"}",
                   "updateFolioItem(_:userID:completion:)"),
            1);
  EXPECT_EQ(logged("update folio response: nil"), 1);
}

TEST_F(FolioItemChangesTest, DeleteLeavesTheListOfTheUserWhoAsked) {
  signIn("u-1");
  auto kept = folio("f2", {"c", "d"});
  FolioItemService::cachedFolioItems["u-1"] = {folio("f1", {"a", "b"}), kept};
  FolioItemService::cachedFolioItems["u-2"] = {folio("f1", {"a", "b"})};
  // Holds the reply until released, so the signed-in user can change while the delete is in
  // flight.
  HeldReply reply(json{{"status", "success"}, {"message", "Deleted"}});
  server().reply("/apis/deleteFolio", reply.handler());
  ChangeRecorder recorder;

  FolioItemService::deleteFoilo("f1", recorder.callback());
  ASSERT_TRUE(server().waitForRequests(1));
  // Switches user after the request left but before its reply arrives.
  signIn("u-2");
  reply.release();
  waitFor([&] { return recorder.count() == 1; });

  // The body carries u-1, the user signed in when the request was sent.
  EXPECT_EQ(onlyRequest().json(), (json{{"folio_id", "f1"}, {"user_id", "u-1"}}));
  EXPECT_EQ(recorder.only(), ChangeRecorder::Values(true, "Deleted"));
  // Only u-1's list loses f1 while u-2's entry with the same identifier stays, so the removal
  // follows the user who asked, not the one signed in when the reply came.
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"], FolioItemService::FolioList{kept});
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-2"].size(), 1u);
}

TEST_F(FolioItemChangesTest, DeleteNeedsASignedInUserAndExactSuccess) {
  ChangeRecorder recorder;
  // No user signed in: nothing is sent and the completion gets the time-out values at once, as the
  // first recorded call shows.
  FolioItemService::deleteFoilo("f1", recorder.callback());
  expectNothingSent();
  EXPECT_EQ(logged("user id is nil, skip deleting folio", "deleteFoilo(_:completion:)"), 1);

  signIn("u-1");
  FolioItemService::cachedFolioItems["u-1"] = {folio("f1", {"a", "b"})};
  // Upper-case "SUCCESS" is not the exact status, so delete reports false without a message and
  // u-1's list keeps f1.
  answer("/apis/deleteFolio", Reply::json({{"status", "SUCCESS"}}), recorder,
         [](auto done) { FolioItemService::deleteFoilo("f1", done); });
  timeOut("/apis/deleteFolio", recorder,
          [](auto done) { FolioItemService::deleteFoilo("f1", done); });

  // The delete time-out text, expected for the signed-out call as well.
  const ChangeRecorder::Values timedOut{false,
                                        "Unable to delete Lookbook at the moment, please make sure "
                                        "you have internet connection and try later"};
  EXPECT_EQ(recorder.calls(),
            (std::vector<ChangeRecorder::Values>{timedOut, {false, std::nullopt}, timedOut}))
      << "signed out: the time-out values at once";
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"].size(), 1u);
}

TEST_F(FolioItemChangesTest, AddItemReadsTheStatusLenientlyAndSendsTheUserWhenThereIsOne) {
  ChangeRecorder recorder;
  // Signed out, the add is still sent, just without user_id, and the padded status counts as
  // success.
  answer("/apis/addItemtoFolio", Reply::json({{"status", " success\n"}, {"message", "Added"}}),
         recorder, [](auto done) { FolioItemService::addClothItem("i1", "f1", done); });
  signIn("u-1");
  answer("/apis/addItemtoFolio", Reply::json({{"status", "fail"}}), recorder,
         [](auto done) { FolioItemService::addClothItem("i1", "f1", done); });
  // A JSON array instead of an object is read as a failure without message.
  answer("/apis/addItemtoFolio", Reply::raw("[]", 200, "application/json"), recorder,
         [](auto done) { FolioItemService::addClothItem("i1", "f1", done); });
  // The time-out answers false with the lookbook list's network text, as the expected values show.
  timeOut("/apis/addItemtoFolio", recorder,
          [](auto done) { FolioItemService::addClothItem("i1", "f1", done); });

  const auto requests = server().requests();
  // The body gains user_id only once someone is signed in.
  EXPECT_EQ(requests[0].json(), (json{{"item_id", "i1"}, {"folio_id", "f1"}}));
  EXPECT_EQ(requests[1].json(), (json{{"item_id", "i1"}, {"folio_id", "f1"}, {"user_id", "u-1"}}));
  EXPECT_EQ(recorder.calls(),
            (std::vector<ChangeRecorder::Values>{
                {true, "Added"},
                {false, std::nullopt},
                {false, std::nullopt},
                {false,
                 "Unable to get user Lookbook list at the moment, please make sure you "
                 "have internet connection and try later"}}));
}

TEST_F(FolioItemChangesTest, FavouriteGivesTheAddOrRemoveCode) {
  struct Case {
    const char* name;
    Reply reply;
    AddRemoveStatus code;
  };
  // The status is trimmed and compared without case; the message then picks the code: lower-case
  // "added" or "removed" choose those, and anything else, including the capitalised "Added" or no
  // message at all, is a plain success. A refusal is failed whatever its message says.
  const std::vector<Case> cases{
      {"added", Reply::json({{"status", " SuCcEsS \n"}, {"message", "Lookbook added"}}),
       AddRemoveStatus::added},
      {"only capitalised", Reply::json({{"status", "success"}, {"message", "Added to favourites"}}),
       AddRemoveStatus::succeeded},
      {"removed", Reply::json({{"status", "success"}, {"message", "Lookbook removed"}}),
       AddRemoveStatus::removed},
      {"no message", Reply::json({{"status", "success"}}), AddRemoveStatus::succeeded},
      {"refused", Reply::json({{"status", "fail"}, {"message", "added"}}), AddRemoveStatus::failed},
      {"lost connection", Reply::drop(), AddRemoveStatus::failed},
  };
  // Favouriting needs a signed-in user; without one it fails at once, as the next test shows.
  signIn("u-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FavoriteRecorder recorder;
    answer("/apis/addRemoveFavoriteFolio", c.reply, recorder,
           [](auto done) { FolioItemService::favoriteFolioItem("f1", done); });
    // Only the code is compared here; the time-out below also checks the message.
    EXPECT_EQ(std::get<0>(recorder.only()), c.code);
  }
  EXPECT_EQ(server().requests().front().json(), (json{{"folio_id", "f1"}, {"user_id", "u-1"}}));

  FavoriteRecorder timedOut;
  timeOut("/apis/addRemoveFavoriteFolio", timedOut,
          [](auto done) { FolioItemService::favoriteFolioItem("f1", done); });
  // The time-out reports failed with its own short text.
  EXPECT_EQ(timedOut.only(),
            FavoriteRecorder::Values(AddRemoveStatus::failed, "Waited too long for response."));
}

TEST_F(FolioItemChangesTest, FavouriteWithoutUserFailsAtOnce) {
  FavoriteRecorder recorder;
  FolioItemService::favoriteFolioItem("f1", recorder.callback());
  // Checked with no wait: the completion runs before the call returns.
  ASSERT_EQ(recorder.count(), 1u) << "before the call returns";
  EXPECT_EQ(std::get<0>(recorder.only()), AddRemoveStatus::failed);
  expectNothingSent();
}

TEST_F(FolioItemChangesTest, ReviewReadsCountsAndReportsEveryFailure) {
  struct Case {
    const char* name;
    Reply reply;
    // Values in completion order: message, success, then the dazzo and pass counts.
    ReviewRecorder::Values expected;
  };
  // Counts may come as numbers or as text with blanks around it; a sign is kept, while text with
  // trailing letters, a missing field or a value past 64 bits reads as 0. A missing message is
  // handed on as empty text.
  const std::vector<Case> cases{
      {"text counts between blanks",
       Reply::json(
           {{"status", "Success"}, {"message", "ok"}, {"dazzo_count", " 12\n"}, {"pass_count", 3}}),
       {"ok", true, 12, 3}},
      {"letter after the digits, pass missing",
       Reply::json({{"status", "success"}, {"dazzo_count", "12a"}}),
       {"", true, 0, 0}},
      {"signed text",
       Reply::json({{"status", "success"}, {"dazzo_count", "+5"}, {"pass_count", "-2"}}),
       {"", true, 5, -2}},
      // A refusal hands on none of what came with it.
      {"refused with counts",
       Reply::json({{"status", "fail"}, {"dazzo_count", "5"}, {"pass_count", "2"}}),
       {"", false, 0, 0}},
      {"beyond 64 bits",
       Reply::json({{"status", "success"}, {"dazzo_count", "99999999999999999999"}}),
       {"", true, 0, 0}},
      {"lost connection", Reply::drop(), {"", false, 0, 0}},
      {"not an object", Reply::raw("42", 200, "application/json"), {"", false, 0, 0}},
  };
  signIn("u-1");
  auto look = folio("f1", {"a", "b"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewRecorder recorder;
    // Each case asks for a dazzo review, which the body below carries as status "2".
    answer("/apis/addRemoveReviewFolio", c.reply, recorder,
           [&](auto done) { FolioItemService::review(look, ReviewStatus::dazzo, done); });
    EXPECT_EQ(recorder.only(), c.expected);
  }
  EXPECT_EQ(server().requests().front().json(),
            (json{{"folio_id", "f1"}, {"user_id", "u-1"}, {"status", "2"}}));
  // Counts review responses logged under item-info-log: the six transferred cases log success, the
  // refusal and the bare number included, and only the dropped connection logs failure.
  int successes = 0, failures = 0;
  for (const auto& entry : logEntries()) {
    if (entry.label != "item-info-log")
      continue;
    successes += entry.message.starts_with("review item response: success(");
    failures += entry.message.starts_with("review item response: failure(");
  }
  EXPECT_EQ(successes, 6);
  EXPECT_EQ(failures, 1);
}

TEST_F(FolioItemChangesTest, ReviewNeedsAUserAndAStatusAndTimesOutWithTheReviewText) {
  ReviewRecorder recorder;
  auto look = folio("f1", {"a", "b"});

  // Signed out: the completion gets the time-out values at once, plus a log line.
  FolioItemService::review(look, ReviewStatus::pass, recorder.callback());
  signIn("u-1");
  // An undetermined status is only logged and never completes, which is why just two values are
  // recorded below.
  FolioItemService::review(look, ReviewStatus::undetermined, recorder.callback());
  expectNothingSent();
  timeOut("/apis/addRemoveReviewFolio", recorder,
          [&](auto done) { FolioItemService::review(look, ReviewStatus::pass, done); });

  EXPECT_EQ(logged("user id is nil, skip reviewing item...", "review(_:status:completion:)"), 1);
  EXPECT_EQ(logged("review status is undetermined, skip reviewing item...",
                   "review(_:status:completion:)"),
            1);
  // A pass review is sent as status "1".
  EXPECT_EQ(server().requests().front().json()["status"], "1");
  const ReviewRecorder::Values timedOut(
      "Unable to get review item at the moment, please make sure you have internet connection "
      "and try later",
      false, 0, 0);
  EXPECT_EQ(recorder.calls(), (std::vector<ReviewRecorder::Values>{timedOut, timedOut}))
      << "signed out at once, then the watchdog";
}

}  // namespace
