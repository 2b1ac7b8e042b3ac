/*
 * Tests for the quick-options sheet, which lists the signed-in user's lookbooks (folios) so a
 * cloth item can be added to one or more of them. The fixture scripts the loopback server's reply
 * to the folio list request and presents a sheet holding a shirt item. Each test then drives rows,
 * buttons and alerts through the screen driver. The tests check four things: which rows may be
 * ticked, what Done sends and when the sheet closes, how a refused add and a newly created
 * lookbook are handled, and the one-line text shown for an empty or failed list.
 */
#include "src/lookbooks/QuickOptionsVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/ActivityViewController.hpp"
#include "platform/ui/AlertController.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/QuickOptionsFolioTableCell.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::FolioItem;
using tavlin::QuickOptionsFolioTableCell;
using tavlin::QuickOptionsVC;

// Builds a folio object whose items are numbered from one, so ("f-1", 3) holds "f-1-i1" to
// "f-1-i3". With holdsItem the first item's id becomes "shirt", the id of the sheet's cloth item,
// so that lookbook already holds the item being added.
json quickOptionsFolio(const std::string& id, int count, bool holdsItem = false) {
  json items = json::array();
  for (int i = 1; i <= count; ++i)
    items.push_back({{"item_id", id + "-i" + std::to_string(i)}});
  if (holdsItem)
    items[0]["item_id"] = "shirt";
  return {{"folio_id", id}, {"folio_title", "Look " + id}, {"user_id", "u-42"}, {"items", items}};
}

class QuickOptionsVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The reply is registered before presenting because presenting the sheet starts the folio fetch.
  std::shared_ptr<QuickOptionsVC> open(json folios) {
    server().reply("/apis/getUserFolios", json{{"status", "success"}, {"data", folios}});
    auto sheet = std::make_shared<QuickOptionsVC>();
    sheet->clothItem = ClothItem::parse(json{{"item_id", "shirt"}, {"title", "Linen shirt"}});
    present(sheet);
    // For an empty list the size check would already hold before any reply lands, so the wait is
    // skipped and only settle runs.
    if (!folios.empty())
      waitFor([&] { return sheet->folios().size() == folios.size(); });
    settle();
    return sheet;
  }
  std::shared_ptr<QuickOptionsFolioTableCell> row(QuickOptionsVC& sheet, int index) {
    // Rows live in section 0. The cast yields null if the cell at that row is not a folio cell.
    return std::dynamic_pointer_cast<QuickOptionsFolioTableCell>(
        sheet.folioTableView()->cellForRow(kit::IndexPath{.section = 0, .row = index}));
  }
  void tick(QuickOptionsVC& sheet, int index) {
    // Selects the row through the table driver, as a user selection. The first test shows that
    // plain screen taps on marked rows select nothing.
    driver().tapRow(*sheet.folioTableView(), kit::IndexPath{.section = 0, .row = index});
  }
  bool quickOptionsAlertShown() {
    // True only while an alert controller is the top-most presented controller.
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  }
};

// The sheet's item is "shirt". f-1 holds it with 3 items and is marked as a duplicate, f-2 holds
// it with 10 items, f-3 has 10 items, and f-4 has 2 items and is free.
TEST_F(QuickOptionsVCTest, FullAndDuplicateLookbooksAreMarkedAndCannotBeTicked) {
  signIn();
  auto sheet = open(json::array({quickOptionsFolio("f-1", 3, true), quickOptionsFolio("f-2", 10, true),
                                 quickOptionsFolio("f-3", 10), quickOptionsFolio("f-4", 2)}));
  EXPECT_EQ(row(*sheet, 0)->warningMessageLabel()->text(), "Item already exists.");
  // f-2 is both full and a duplicate, and the full warning is the one shown.
  EXPECT_EQ(row(*sheet, 1)->warningMessageLabel()->text(), "Has maximum items.");
  EXPECT_EQ(row(*sheet, 2)->warningMessageLabel()->text(), "Has maximum items.");
  // A free row shows an empty warning, not a missing label.
  EXPECT_EQ(row(*sheet, 3)->warningMessageLabel()->text(), "");
  EXPECT_EQ(row(*sheet, 0)->folioTitleLabel()->text(), "Look f-1");
  screen().tap(*row(*sheet, 0));
  screen().tap(*row(*sheet, 1));
  settle();
  // Taps on marked rows leave the selection empty, so Done stays disabled.
  EXPECT_TRUE(sheet->selectedFolioID().empty());
  EXPECT_FALSE(sheet->doneButton()->isEnabled());

  // Ticking and unticking the only free row disables done again.
  tick(*sheet, 3);
  EXPECT_TRUE(sheet->doneButton()->isEnabled());
  tick(*sheet, 3);
  EXPECT_FALSE(sheet->doneButton()->isEnabled());
}

// Done sends one add request per ticked lookbook. The held reply keeps those requests unanswered,
// so the test can check the sheet while the service is still working.
TEST_F(QuickOptionsVCTest, DoneAddsToEveryTickedLookbookAndClosesOnceAllAreIn) {
  signIn();
  auto sheet = open(json::array({quickOptionsFolio("f-1", 2), quickOptionsFolio("f-2", 3)}));
  const auto firstLook = sheet->folios()[0];
  int added = 0;
  // Counts each didAddClothItemToFolioItem post, one per lookbook the item went into.
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      tavlin::NotificationName::didAddClothItemToFolioItem, nullptr,
      [&](const kit::Notification&) { ++added; });
  HeldReply reply(json{{"status", "success"}});
  server().reply("/apis/addItemtoFolio", reply.handler());
  tick(*sheet, 0);
  tick(*sheet, 1);
  screen().tap(By::identifier(QuickOptionsVC::kDoneButtonIdentifier));
  // Three requests means the folio list fetch plus the two add requests.
  ASSERT_TRUE(server().waitForRequests(3));
  settle();
  EXPECT_EQ(driver().topMostPresented(), sheet);  // waiting for the service
  reply.release();
  // The sheet closes only after both adds have posted their notification.
  waitFor([&] { return added == 2; });
  settle();
  EXPECT_NE(driver().topMostPresented(), sheet);
  // The folio ids go into a set, so the order in which the two adds were sent does not matter.
  std::set<std::string> folioIDs;
  for (const auto& request : server().requests())
    if (request.path == "/apis/addItemtoFolio")
      folioIDs.insert(json::parse(request.body)["folio_id"].get<std::string>());
  EXPECT_EQ(folioIDs, (std::set<std::string>{"f-1", "f-2"}));
  // firstLook was taken before Done, so this shows the listed folio object itself gained the shirt
  // at the end of its items.
  EXPECT_EQ(firstLook->clothItems.back()->id, "shirt");
  // One success log line per add, two in all.
  EXPECT_EQ(logged("success status: true", "add-folio-log"), 2);
}

// A reply with status "failure" is shown in an alert titled "Item Not Added" whose message is the
// server's own text.
TEST_F(QuickOptionsVCTest, ARefusedAddKeepsTheSheetOpenAndSaysSo) {
  signIn();
  auto sheet = open(json::array({quickOptionsFolio("f-1", 2)}));
  server().reply("/apis/addItemtoFolio",
                 json{{"status", "failure"}, {"message", "Lookbook is locked."}});
  tick(*sheet, 0);
  screen().tap(By::identifier(QuickOptionsVC::kDoneButtonIdentifier));
  waitFor([&] { return quickOptionsAlertShown(); });
  EXPECT_EQ(driver().alert()->title(), "Item Not Added");
  EXPECT_EQ(driver().alert()->message(), "Lookbook is locked.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(driver().topMostPresented(), sheet);
  // After OK the tick survives and Done stays enabled, so the user can try again without ticking
  // anew.
  EXPECT_EQ(sheet->selectedFolioID(), (std::set<std::string>{"f-1"}));
  EXPECT_TRUE(sheet->doneButton()->isEnabled());
  // The refused add left the listed folio at its 2 items.
  EXPECT_EQ(sheet->folios()[0]->clothItems.size(), 2u);
}

// Signed out, the create button only shows an alert. Signed in, it presents the edit-folio
// navigation from this sheet, with a lookbook that already holds the shirt.
TEST_F(QuickOptionsVCTest, ANewLookbookIsListedOnceAndStartsWithTheItemInEditMode) {
  auto sheet = open(json::array());
  screen().tap(By::identifier(QuickOptionsVC::kCreateNewFolioButtonIdentifier));
  settle();
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  driver().tapAlertAction("OK");

  signIn();
  screen().tap(By::identifier(QuickOptionsVC::kCreateNewFolioButtonIdentifier));
  settle();
  ASSERT_TRUE(tavlin::currentEditFolioNav);
  EXPECT_FALSE(tavlin::currentEditFolioNav->isNewFolio);
  const auto look = tavlin::currentEditFolioVC->folioItem();
  EXPECT_EQ(look->id, "com.qel.foo.id");
  ASSERT_EQ(look->clothItems.size(), 1u);
  EXPECT_EQ(look->clothItems[0]->id, "shirt");
  EXPECT_EQ(tavlin::currentEditFolioNav->presentingViewController(), sheet);

  auto created = std::make_shared<FolioItem>("f-9", "New", std::vector<std::shared_ptr<ClothItem>>{});
  // The same new folio is posted twice. The sheet lists it once and logs the repeat once.
  for (int i = 0; i < 2; ++i)
    kit::NotificationCenter::defaultCenter().post(
        tavlin::NotificationName::didAddNewFolio, nullptr,
        {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(created)}});
  EXPECT_EQ(sheet->folios().size(), 1u);
  EXPECT_EQ(logged("already contained folio item", "addNewFolioItem(_:)"), 1);
}

// Each case pairs a reply and an HTTP status with the one line the sheet must show. An empty
// success list shows kNoFoliosText. A status other than success, and a 500 with an empty body,
// both show kFoliosNotLoadedText.
TEST_F(QuickOptionsVCTest, AnEmptyOrFailedListSaysSoInOneLine) {
  signIn();
  struct Case {
    const char* name;
    json reply;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"no lookbooks", json{{"status", "success"}, {"data", json::array()}}, 200,
       QuickOptionsVC::kNoFoliosText},
      {"a refusal", json{{"status", "error"}, {"message", "Try later"}}, 200,
       QuickOptionsVC::kFoliosNotLoadedText},
      {"a server fault", json::object(), 500, QuickOptionsVC::kFoliosNotLoadedText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the service's shared folio cache, so each case shows what its own reply gives and not
    // folios left from an earlier case.
    tavlin::FolioItemService::cachedFolioItems.clear();
    server().reply("/apis/getUserFolios", support::LoopbackServer::Reply::json(c.reply, c.status));
    auto sheet = std::make_shared<QuickOptionsVC>();
    sheet->clothItem = ClothItem::parse(json{{"item_id", "shirt"}, {"title", "Linen shirt"}});
    present(sheet);
    waitFor([&] { return screen().exists(By::text(c.line)); });
    // Closes this case's sheet before the next case presents a fresh one.
    screen().tap(*screen().find<kit::Button>(By::identifier(QuickOptionsVC::kCloseButtonIdentifier)));
    settle();
  }
}

// Sharing puts the item's title and subtitle, joined by ", ", on the share sheet as one text
// activity item.
TEST_F(QuickOptionsVCTest, ShareOffersTheItemOnTheShareSheet) {
  signIn();
  auto sheet = open(json::array());
  sheet->clothItem->title = "Maison Orre";
  sheet->clothItem->subtitle = "Linen shirt";
  this->screen().tap(By::identifier(QuickOptionsVC::kShareButtonIdentifier));
  settle();
  auto share = std::dynamic_pointer_cast<kit::ActivityViewController>(driver().topMostPresented());
  ASSERT_TRUE(share);
  bool titled = false;
  // Any matching text item counts, wherever it sits among the activity items.
  for (const auto& item : share->activityItems())
    titled = titled || (item.kind == kit::ActivityItem::Kind::text && item.text == "Maison Orre, Linen shirt");
  EXPECT_TRUE(titled);
}

}  // namespace
