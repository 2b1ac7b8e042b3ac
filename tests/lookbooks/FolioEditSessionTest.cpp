/*
 * Tests the lookbook edit session against the loopback server from the API test environment. Local
 * rules (item limit, duplicates, the two-item minimum for saving, banner and label texts,
 * reordering) are checked by calling the session directly. Saving goes through a helper that
 * blocks until the completion callback fires. Save tests first set a canned reply for an endpoint
 * path, then inspect the shared lookbook, the recorded requests and the service's cached list. The
 * sign-in state set by signIn decides which checks a save passes before anything is sent.
 */
#include "src/lookbooks/FolioEditSession.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/api/FolioItemService.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using tavlin::ClothItem;
using tavlin::FolioEditSession;
using tavlin::FolioItem;
using tavlin::FolioItemService;
using AddResult = FolioEditSession::AddResult;
using SaveResult = FolioEditSession::SaveResult;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;

// Builds a cloth item from JSON holding only item_id, so these tests rely on parse accepting that
// minimal shape.
std::shared_ptr<ClothItem> item(const std::string& id) {
  return ClothItem::parse(json{{"item_id", id}});
}

// Every lookbook built here is owned by "u-1", which the ownership and sign-in checks in the save
// tests depend on.
std::shared_ptr<FolioItem> folio(const std::string& id, const std::vector<std::string>& itemIDs) {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (const auto& itemID : itemIDs)
    items.push_back(item(itemID));
  auto look = std::make_shared<FolioItem>(id, "Look " + id, std::move(items));
  look->userID = "u-1";
  return look;
}

// Reads item ids in their current order, so reorder and discard effects on the shared lookbook can
// be compared as vectors.
std::vector<std::string> ids(const FolioItem& look) {
  std::vector<std::string> result;
  for (const auto& held : look.clothItems)
    result.push_back(held->id);
  return result;
}

class FolioEditSessionTest : public support::ApiTestEnvironment {
 protected:
  // result stays empty until the callback runs, and waitFor polls on exactly that.
  struct Outcome {
    std::optional<SaveResult> result;
    std::optional<std::string> message;
  };

  // Saves with `title` and waits for the answer.
  Outcome save(FolioEditSession& session, const std::string& title) {
    Outcome outcome;
    // Capturing outcome by reference only works because this helper does not return until the
    // callback has filled it.
    session.save(title, [&](SaveResult result, std::optional<std::string> message) {
      outcome = {result, std::move(message)};
    });
    waitFor([&] { return outcome.result.has_value(); });
    return outcome;
  }
};

TEST_F(FolioEditSessionTest, ANewLookbookIsEmptyWithTheUnsavedIdentifierAndIsCreated) {
  FolioEditSession fresh(nullptr);
  EXPECT_EQ(fresh.folio()->id, "com.qel.foo.id");
  EXPECT_TRUE(fresh.isNewFolio());
  EXPECT_TRUE(fresh.savesByCreating());

  // Started from the add-to-lookbooks sheet: given a lookbook, but one the service never saw.
  FolioEditSession fromSheet(folio(FolioEditSession::kUnsavedFolioID, {"a"}));
  EXPECT_FALSE(fromSheet.isNewFolio());
  EXPECT_TRUE(fromSheet.savesByCreating());

  FolioEditSession existing(folio("f1", {"a", "b"}));
  EXPECT_FALSE(existing.savesByCreating());
}

TEST_F(FolioEditSessionTest, AddingRefusesTheEleventhItemDuplicatesAndLookbooks) {
  FolioEditSession session(nullptr);
  EXPECT_EQ(session.add(folio("f9", {"x", "y"})), AddResult::notAnItem);
  EXPECT_EQ(session.add(nullptr), AddResult::notAnItem);
  // Ten items fill the session, so the eleventh is refused as full and the count stays at 10.
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(session.add(item("i" + std::to_string(i))), AddResult::added);
  EXPECT_EQ(session.add(item("i10")), AddResult::full);
  EXPECT_EQ(session.itemCount(), 10u);
  EXPECT_EQ(FolioEditSession::fullMessage(), "A Lookbook can contain at most 10 items.");

  // Removing i3 frees one slot, so re-adding i0 reports duplicate rather than full, and i10 now
  // fits, bringing the count back to 10.
  EXPECT_TRUE(session.remove(*item("i3")));
  EXPECT_FALSE(session.remove(*item("absent")));
  EXPECT_EQ(session.add(item("i0")), AddResult::duplicate);
  EXPECT_EQ(session.add(item("i10")), AddResult::added);
  EXPECT_EQ(session.itemCount(), 10u);
}

TEST_F(FolioEditSessionTest, SavingNeedsTwoItems) {
  FolioEditSession session(nullptr);
  const struct {
    const char* add;
    bool canSave;
  } steps[] = {{nullptr, false}, {"a", false}, {"b", true}, {"c", true}};
  for (const auto& step : steps) {
    if (step.add)
      session.add(item(step.add));
    EXPECT_EQ(session.canSave(), step.canSave) << session.itemCount();
  }
}

TEST_F(FolioEditSessionTest, TextsOfTheBannerAndCountLabel) {
  const struct {
    std::size_t count;
    const char* banner;
    const char* label;
  } cases[] = {{0, "Lookbook Edit Mode:  0 items added.", "0 ITEMS"},
               {1, "Lookbook Edit Mode:  1 item added.", "1 ITEMS"},
               {2, "Lookbook Edit Mode:  2 items added.", "2 ITEMS"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FolioEditSession::bannerText(c.count), c.banner);
    EXPECT_EQ(FolioEditSession::itemCountText(c.count), c.label);
  }
}

TEST_F(FolioEditSessionTest, DraggingTheFirstBehindTheLastReordersTheSharedLookbookAtOnce) {
  auto look = folio("f1", {"1", "2", "3"});
  FolioEditSession session(look);
  // move(0, 2) lifts the first item and drops it at index 2, turning 1,2,3 into 2,3,1 directly on
  // the shared lookbook; for three items, indices 3 and 5 are out of range and return false.
  EXPECT_TRUE(session.move(0, 2));
  EXPECT_EQ(ids(*look), (std::vector<std::string>{"2", "3", "1"}));
  EXPECT_FALSE(session.move(0, 3));
  EXPECT_FALSE(session.move(5, 0));
}

TEST_F(FolioEditSessionTest, TitleOwnerAndSignInAreCheckedBeforeAnythingIsSent) {
  auto look = folio("f1", {"a", "b"});
  FolioEditSession session(look);
  // A whitespace-only title counts as missing; title, sign-in and ownership failures all stop
  // before any request is sent and leave the title unchanged.
  EXPECT_EQ(save(session, "  \n ").result, SaveResult::titleMissing);
  EXPECT_EQ(save(session, "Autumn").result, SaveResult::signInNeeded);
  signIn("u-2");
  EXPECT_EQ(save(session, "Autumn").result, SaveResult::notOwner);
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(look->title, "Look f1");
}

TEST_F(FolioEditSessionTest, ACreatedLookbookTakesItsIdentifierAndJoinsTheKeptList) {
  signIn("u-1");
  // Loading the user's list with an empty data array creates the cached entry for u-1, which the
  // created lookbook then joins as its only member.
  server().reply("/apis/getUserFolios", json{{"data", json::array()}});
  bool listed = false;
  FolioItemService::getUserFolioList("u-1", "0", [&](auto, auto, bool, auto) { listed = true; });
  waitFor([&] { return listed; });

  FolioEditSession session(folio(FolioEditSession::kUnsavedFolioID, {"a"}));
  session.add(item("b"));
  server().reply("/apis/createFolio",
                 Reply::json({{"status", "success"}, {"data", {{"folio_id", "f7"}}}}));
  // The title is trimmed before it is sent and stored, and the lookbook takes its id from folio_id
  // in the reply.
  EXPECT_EQ(save(session, " \tAutumn\n").result, SaveResult::created);
  EXPECT_EQ(session.folio()->id, "f7");
  EXPECT_EQ(session.folio()->title, "Autumn");
  EXPECT_EQ(server().requests().back().json()["folio_title"], "Autumn");
  ASSERT_EQ(FolioItemService::cachedFolioItems["u-1"].size(), 1u);
  EXPECT_EQ(FolioItemService::cachedFolioItems["u-1"].front(), session.folio());
}

TEST_F(FolioEditSessionTest, AFailedSaveKeepsEveryEditAndDiscardRestoresTheLookbook) {
  signIn("u-1");
  auto look = folio("f1", {"a", "b"});
  FolioEditSession session(look);
  session.add(item("c"));
  // Adding c gives a,b,c, and move(0, 2) turns that into b,c,a.
  session.move(0, 2);
  server().reply("/apis/updateFolio", Reply::json({{"status", "failure"}, {"message", "No"}}));
  // A failure status yields failed, but the new title and the new order both remain on the
  // lookbook.
  EXPECT_EQ(save(session, "Winter").result, SaveResult::failed);
  EXPECT_EQ(look->title, "Winter");
  EXPECT_EQ(ids(*look), (std::vector<std::string>{"b", "c", "a"}));

  // discard puts back the title and items the lookbook had when the session started.
  session.discard();
  EXPECT_EQ(look->title, "Look f1");
  EXPECT_EQ(ids(*look), (std::vector<std::string>{"a", "b"}));
}

TEST_F(FolioEditSessionTest, AReplyAfterTheSessionIsGoneReachesNobody) {
  signIn("u-1");
  // HeldReply keeps the response back until release, so the request is still in flight when the
  // session's scope ends.
  HeldReply reply(json{{"status", "success"}});
  server().reply("/apis/updateFolio", reply.handler());
  bool called = false;
  {
    FolioEditSession session(folio("f1", {"a", "b"}));
    session.save("Winter", [&](auto, auto) { called = true; });
    ASSERT_TRUE(server().waitForRequests(1));
  }
  reply.release();
  waitForReplies();
  EXPECT_FALSE(called);
}

}  // namespace
