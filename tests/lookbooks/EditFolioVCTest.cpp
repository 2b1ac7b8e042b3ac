/*
 * Tests the lookbook editor, which EditFolioNav::start opens from the home screen and which the
 * tests reach through the globals currentEditFolioNav and currentEditFolioVC, both empty again
 * once edit mode ends. The editor changes the FolioItem it is given in place, so each test keeps
 * its own pointer to the lookbook and checks that object after the edits, saves or discards. The
 * fixture counts notifications by name, reads the banner that the edit navigation shows over the
 * screens pushed onto it, and taps Save by identifier. The tests cover the 10-item cap, Save
 * needing two items, title checks and trimming, create and update requests with their failure
 * alerts, the owner and sign-in checks, discard, the title overlay, the picker, tile drawing, the
 * exit question, reordering, the quick editor and signing out.
 */
#include "src/lookbooks/EditFolioVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kelbrin/PopoverVC.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Keyboard.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/lookbooks/AddItemsVC.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/lookbooks/GarmentPicture.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::EditFolioNav;
using tavlin::EditFolioVC;
using tavlin::FolioItem;
using Reply = support::LoopbackServer::Reply;

// An item with only an id and a title. Tests pass fresh objects to remove(), so the editor matches
// items by id: remove(editFolioItem("i-3")) takes out the lookbook's own i-3.
std::shared_ptr<ClothItem> editFolioItem(const std::string& id) {
  return ClothItem::parse(json{{"item_id", id}, {"title", "Item " + id}});
}

// A lookbook "Autumn" holding i-1 to i-count, owned by `owner`. The default u-42 is the owner that
// the plain signIn() in these tests can save as, while signIn("u-7") is refused as not the owner.
std::shared_ptr<FolioItem> editFolioLookbook(const std::string& id,
                                             int count,
                                             const std::string& owner = "u-42") {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (int i = 1; i <= count; ++i)
    items.push_back(editFolioItem("i-" + std::to_string(i)));
  auto look = std::make_shared<FolioItem>(id, "Autumn", std::move(items));
  look->userID = owner;
  return look;
}

// Ids in the lookbook's order, for comparing order after removes, discards and drags.
std::vector<std::string> editFolioIDs(const FolioItem& look) {
  std::vector<std::string> ids;
  for (const auto& held : look.clothItems)
    ids.push_back(held->id);
  return ids;
}

class EditFolioVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Starts edit mode from the home screen, as the starters do.
  std::shared_ptr<EditFolioVC> start(std::shared_ptr<FolioItem> look) {
    EditFolioNav::start(std::move(look), *home());
    settle();
    // Returns the editor global that start() has set; passing nullptr starts a new lookbook.
    return tavlin::currentEditFolioVC;
  }
  std::string bannerText() const {
    return tavlin::currentEditFolioNav->editModeBannerLabel()->text();
  }
  int notifications(const char* name) {
    int count = 0;
    // The observer holds a pointer into counts_, which stays valid because std::map never moves
    // its nodes. The token is kept in observers_ so the observer lasts for the whole test, and
    // only posts made after this call are counted.
    observers_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [counter = &counts_[name]](const kit::Notification&) { ++*counter; }));
    (void)count;
    return 0;
  }
  int count(const char* name) { return counts_[name]; }
  bool editFolioAlertShown() const {
    // const_cast because driver() is not const; any alert shown on top counts, whatever its text.
    return std::dynamic_pointer_cast<kit::AlertController>(
               const_cast<EditFolioVCTest*>(this)->driver().topMostPresented()) != nullptr;
  }
  void save() {
    // settle() lets the tap's checks run, so an alert or a request has begun by the time save()
    // returns.
    screen().tap(By::identifier(EditFolioVC::kSaveButtonIdentifier));
    settle();
  }

  std::map<std::string, int> counts_;
  std::vector<kit::ObserverToken> observers_;
};

TEST_F(EditFolioVCTest, TheEleventhItemIsRefusedWithAnAlertAndRepeatsSilently) {
  signIn();
  auto editor = start(editFolioLookbook("f-1", 9));
  // Counting starts here, so the nine starting items are not counted.
  notifications(tavlin::NotificationName::didAddClothItemToFolioItem);
  editor->add(editFolioItem("i-10"));
  EXPECT_EQ(editor->folioItem()->clothItems.size(), 10u);
  EXPECT_EQ(count(tavlin::NotificationName::didAddClothItemToFolioItem), 1);
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  10 items added.");

  // Adding an eleventh item to 10 is refused with an alert and leaves the count at 10.
  editor->add(editFolioItem("i-11"));
  settle();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Failed to Add Item");
  EXPECT_EQ(driver().alert()->message(), "A Lookbook can contain at most 10 items.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_EQ(editor->folioItem()->clothItems.size(), 10u);

  // Removing one makes room again.
  editor->remove(editFolioItem("i-3"));
  editor->add(editFolioItem("i-11"));
  EXPECT_EQ(editor->folioItem()->clothItems.size(), 10u);
  EXPECT_EQ(editor->folioItem()->clothItems.back()->id, "i-11");

  // A repeat and a lookbook are refused without a word.
  editor->remove(editFolioItem("i-4"));
  // With i-4 removed there are 9 items, so the cap is not what refuses these two; the repeat check
  // and the lookbook check do, each logging once and showing no alert.
  editor->add(editFolioItem("i-11"));
  editor->add(editFolioLookbook("f-2", 2));
  settle();
  EXPECT_FALSE(editFolioAlertShown());
  EXPECT_EQ(editor->folioItem()->clothItems.size(), 9u);
  EXPECT_EQ(logged("folio already contains the same cloth item.", "add(clothItem:)"), 1);
  EXPECT_EQ(logged("Can not add folio to folio.", "add(clothItem:)"), 1);
}

TEST_F(EditFolioVCTest, ANewLookbookSavesOnlyFromTwoItemsAndTheBannerCountsThem) {
  signIn();
  auto editor = start(nullptr);
  // A null lookbook makes a new one with this id and no items.
  EXPECT_EQ(editor->folioItem()->id, "com.qel.foo.id");
  EXPECT_TRUE(editor->isNewFolio);
  EXPECT_TRUE(tavlin::currentEditFolioNav->isNewFolio);
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  0 items added.");
  // The banner stays hidden over the editor itself.
  EXPECT_FALSE(screen().exists(By::identifier(EditFolioNav::kEditModeBannerIdentifier)));
  // The count, Save and the banner follow every change at once; Save needs two items.
  struct Step {
    const char* change;
    std::function<void()> apply;
    const char* count;
    bool canSave;
    const char* banner;
  };
  // The steps share one editor and run in order, so their changes add up: 0, 1, 2 and 3 items,
  // then two removals leave 1. The count label reads "ITEMS" at every count, while the banner says
  // "item" for exactly one.
  const Step steps[] = {
      {"shown", [] {}, "0 ITEMS", false, "Lookbook Edit Mode:  0 items added."},
      {"one added", [&] { editor->add(editFolioItem("i-1")); }, "1 ITEMS", false,
       "Lookbook Edit Mode:  1 item added."},
      {"two added", [&] { editor->add(editFolioItem("i-2")); }, "2 ITEMS", true,
       "Lookbook Edit Mode:  2 items added."},
      {"three added", [&] { editor->add(editFolioItem("i-3")); }, "3 ITEMS", true,
       "Lookbook Edit Mode:  3 items added."},
      {"two removed",
       [&] {
         editor->remove(editFolioItem("i-3"));
         editor->remove(editFolioItem("i-2"));
       },
       "1 ITEMS", false, "Lookbook Edit Mode:  1 item added."},
  };
  for (const auto& step : steps) {
    // Names the step in any failure message.
    SCOPED_TRACE(step.change);
    step.apply();
    EXPECT_EQ(editor->itemCountLabel()->text(), step.count);
    EXPECT_EQ(editor->saveButton()->isEnabled(), step.canSave);
    EXPECT_EQ(bannerText(), step.banner);
  }
}

TEST_F(EditFolioVCTest, TheTitleMustHaveTextAndIsSavedTrimmed) {
  signIn();
  auto look = editFolioLookbook("f-1", 3);
  auto editor = start(look);
  EXPECT_FALSE(editor->isNewFolio);
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  3 items added.");
  // Spaces and a newline count as no title once trimmed, so the alert shows and no request goes
  // out.
  editor->titleTextfield()->setText("  \n ");
  save();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Title is Missing");
  EXPECT_EQ(driver().alert()->message(), "Please add a title for the Lookbook.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_TRUE(editor->titleTextfield()->isFirstResponder());
  EXPECT_EQ(server().requestCount(), 0u);

  notifications(tavlin::NotificationName::didUpdateFolioItem);
  server().reply("/apis/updateFolio", json{{"status", "success"}});
  editor->titleTextfield()->setText(" Night out \n");
  save();
  // The edit navigation global empties once a successful save has closed edit mode, so it marks
  // the end of the save.
  waitFor([&] { return !tavlin::currentEditFolioNav; });
  settle();
  const auto body = json::parse(onlyRequest().body);
  EXPECT_EQ(body["folio_title"], "Night out");
  EXPECT_EQ(body["folio_id"], "f-1");
  // The update sends the trimmed title, the lookbook's id and its item ids in order.
  EXPECT_EQ(body["items"], json::array({"i-1", "i-2", "i-3"}));
  EXPECT_EQ(look->title, "Night out");
  EXPECT_EQ(count(tavlin::NotificationName::didUpdateFolioItem), 1);
  EXPECT_FALSE(tavlin::currentEditFolioVC);
  EXPECT_TRUE(screen().exists(By::text("Lookbook 'Night out' is successfully updated")));
  // With the editor gone, the app's navigation is topmost again.
  EXPECT_EQ(driver().topMostPresented().get(), &navigation());
}

TEST_F(EditFolioVCTest, ALookbookStartedWithOneItemFromTheSheetIsCreated) {
  signIn();
  server().reply("/apis/getUserFolios", json{{"status", "success"}, {"data", json::array()}});
  bool listed = false;
  // The user's lookbook list is fetched first, from an empty reply, and the test waits for its
  // callback before editing.
  tavlin::FolioItemService::getUserFolioList("u-42", "0",
                                             [&](auto, auto, bool, auto) { listed = true; });
  waitFor([&] { return listed; });
  notifications(tavlin::NotificationName::didAddNewFolio);

  // A lookbook carrying the id a new lookbook is given, with no title and one item, as a lookbook
  // begun with a single item is handed in.
  auto look = std::make_shared<FolioItem>(
      "com.qel.foo.id", "", std::vector<std::shared_ptr<ClothItem>>{editFolioItem("i-1")});
  auto editor = start(look);
  // Though isNewFolio is false here, saving goes to createFolio, so the choice between create and
  // update does not rest on that flag alone.
  EXPECT_FALSE(editor->isNewFolio);
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  1 item added.");
  EXPECT_EQ(editor->itemCountLabel()->text(), "1 ITEMS");
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  editor->add(editFolioItem("i-2"));
  EXPECT_EQ(editor->itemCountLabel()->text(), "2 ITEMS");
  EXPECT_TRUE(editor->saveButton()->isEnabled());
  server().reply("/apis/createFolio",
                 json{{"status", "success"}, {"data", {{"folio_id", "f-77"}}}});
  editor->titleTextfield()->setText("Weekend");
  save();
  waitFor([&] { return !tavlin::currentEditFolioNav; });
  settle();
  EXPECT_EQ(server().requests().back().path, "/apis/createFolio");
  // The created lookbook takes the id from the reply.
  EXPECT_EQ(look->id, "f-77");
  EXPECT_EQ(count(tavlin::NotificationName::didAddNewFolio), 1);
  EXPECT_TRUE(screen().exists(By::text("Lookbook 'Weekend' is successfully created")));
}

TEST_F(EditFolioVCTest, AFailedSaveSaysSoAndKeepsEveryEdit) {
  signIn();
  auto look = editFolioLookbook("f-1", 3);
  auto editor = start(look);
  editor->remove(editFolioItem("i-1"));
  // A failure reply carries a message, which the alert shows as it is.
  server().reply("/apis/updateFolio", json{{"status", "failure"}, {"message", "Not now."}});
  editor->titleTextfield()->setText("Changed");
  save();
  waitFor([&] { return editFolioAlertShown(); });
  EXPECT_EQ(driver().alert()->title(), "Lookbook Not Saved");
  EXPECT_EQ(driver().alert()->message(), "Not now.");
  driver().tapAlertAction("OK");
  settle();
  // After the failure the editor stays, with its edits and with Save enabled, ready to try again.
  EXPECT_EQ(tavlin::currentEditFolioVC, editor);
  EXPECT_FALSE(screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));
  EXPECT_EQ(look->title, "Changed");
  EXPECT_EQ(editFolioIDs(*look), (std::vector<std::string>{"i-2", "i-3"}));
  EXPECT_TRUE(editor->saveButton()->isEnabled());

  // A time-out says so too.
  server().reply("/apis/updateFolio", Reply::hang());
  save();
  ASSERT_TRUE(server().waitForRequests(2));
  clock().advance(50);
  settle();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Lookbook Not Saved");
}

TEST_F(EditFolioVCTest, SavingSignedOutOrSomeoneElsesLookbookAsksInsteadOfClosing) {
  // No sign-in: Save is checked before any request and shows an alert instead of closing.
  auto editor = start(editFolioLookbook("f-1", 2));
  editor->titleTextfield()->setText("Mine");
  save();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_TRUE(tavlin::currentEditFolioNav);

  // Signed in as u-7, not the owner u-42; refused as well, and no request is sent in either case.
  signIn("u-7");
  save();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->message(), "Only the owner of a Lookbook can change it.");
  driver().tapAlertAction("OK");
  settle();
  EXPECT_TRUE(tavlin::currentEditFolioNav);
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(EditFolioVCTest, DiscardPutsTheLookbookBackWhereverItIsShown) {
  signIn();
  auto look = editFolioLookbook("f-1", 3);
  auto editor = start(look);
  notifications(tavlin::NotificationName::didUpdateFolioItem);
  editor->add(editFolioItem("i-9"));
  editor->titleTextfield()->setText("Other");
  // Ending the edit is what copies the title into the lookbook, so the title changes before any
  // save.
  editor->textFieldDidEndEditing(*editor->titleTextfield());
  EXPECT_EQ(look->title, "Other");
  screen().tap(By::identifier(EditFolioVC::kCloseButtonIdentifier));
  settle();
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->title(), "Exit Lookbook Edit?");
  // Stay leaves edit mode open; Discard below closes it.
  driver().tapAlertAction("Stay");
  settle();
  EXPECT_TRUE(tavlin::currentEditFolioNav);
  screen().tap(By::identifier(EditFolioVC::kCloseButtonIdentifier));
  settle();
  driver().tapAlertAction("Discard");
  settle();
  EXPECT_FALSE(tavlin::currentEditFolioNav);
  EXPECT_FALSE(tavlin::currentEditFolioVC);
  // Discard puts back the title and items as they stood when editing began, dropping both the
  // added i-9 and "Other".
  EXPECT_EQ(look->title, "Autumn");
  EXPECT_EQ(editFolioIDs(*look), (std::vector<std::string>{"i-1", "i-2", "i-3"}));
  // Exactly one update notification arrives between observing and the end, and no request is sent.
  EXPECT_EQ(count(tavlin::NotificationName::didUpdateFolioItem), 1);
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_EQ(driver().topMostPresented().get(), &navigation());
}

// Typing the title dims the screen below the bar; a tap on the dimmed part or the return key
// ends the typing, and the lookbook takes the title without blanks around it.
TEST_F(EditFolioVCTest, TheTitleIsTypedOverADimmedScreenAndTakenTrimmed) {
  signIn();
  auto look = editFolioLookbook("f-1", 2);
  auto editor = start(look);
  auto& field = *editor->titleTextfield();
  const auto& overlay = editor->editTitleOverlay();
  EXPECT_EQ(overlay->alpha(), 0);
  // Six backspaces delete "Autumn", emptying the field.
  screen().deleteBackward(field, 6);
  screen().type(field, "  Winter  ");
  waitFor([&] { return overlay->alpha() == 1; });
  EXPECT_TRUE(field.isFirstResponder());
  const kit::Rect dimmed = support::ScreenDriver::frameInWindow(*overlay);
  // A tap 40 points above the foot of the dimmed overlay, well inside it.
  screen().tapAt({dimmed.midX(), dimmed.maxY() - 40});
  settle();
  EXPECT_FALSE(field.isFirstResponder());
  // The field keeps "  Winter  " as typed, and only the lookbook's title is trimmed.
  EXPECT_EQ(look->title, "Winter");
  waitFor([&] { return overlay->alpha() == 0; });

  screen().type(field, " coats");
  screen().pressReturn(field);
  settle();
  EXPECT_FALSE(field.isFirstResponder());
  // The field now reads "  Winter   coats" (its untrimmed text plus " coats"), and trimming the
  // ends gives "Winter   coats", three spaces kept inside.
  EXPECT_EQ(look->title, "Winter   coats");
}

// The add button opens the item picker on the edit navigation, for a member only; the banner
// counts over the picker and the screens reached from it, and goes when the editor is back.
TEST_F(EditFolioVCTest, TheAddButtonOpensTheItemPickerUnderTheBanner) {
  auto editor = start(editFolioLookbook("f-1", 2));
  auto& edit = *tavlin::currentEditFolioNav;
  const auto& banner = edit.editModeBannerLabel();
  screen().tap(By::identifier(EditFolioVC::kAddButtonIdentifier));
  settle();
  // Signed out, the add button opens nothing.
  EXPECT_EQ(edit.topViewController(), editor) << "signed out, nothing opens";

  signIn();
  int searches = 0;
  // Replacing the factory in the shared register counts the search screens made without building
  // the real one.
  tavlin::Screens::shared().makeGlobalSearchVC = [&](bool) {
    ++searches;
    return std::make_shared<kit::ViewController>();
  };
  screen().tap(By::identifier(EditFolioVC::kAddButtonIdentifier));
  settle();
  auto picker = std::dynamic_pointer_cast<tavlin::AddItemsVC>(edit.topViewController());
  ASSERT_TRUE(picker);
  // The banner fades in over the picker, so the test waits for it to be fully shown.
  waitFor([&] { return !banner->isHidden() && banner->alpha() == 1; });
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  2 items added.");
  screen().tap(By::identifier(tavlin::AddItemsVC::kSearchButtonIdentifier));
  settle();
  EXPECT_EQ(searches, 1);
  EXPECT_NE(edit.topViewController(), picker);
  // The banner stays over screens pushed from the picker as well.
  EXPECT_FALSE(banner->isHidden());
  edit.popViewController(false);
  settle();
  screen().tap(By::identifier(tavlin::AddItemsVC::kBackButtonIdentifier));
  settle();
  EXPECT_EQ(edit.topViewController(), editor);
  // Back on the editor the banner hides or fades out.
  waitFor([&] { return banner->isHidden() || banner->alpha() == 0; });
}

TEST_F(EditFolioVCTest, ATapOnTheCarouselShowsItsPictureLarger) {
  signIn();
  auto look = editFolioLookbook("f-1", 2);
  look->clothItems[0]->image = kit::Image::filled({300, 400}, kit::Color::gray());
  look->clothItems[1]->image = kit::Image::filled({300, 400}, kit::Color::white());
  auto editor = start(look);
  ASSERT_TRUE(editor->folioItemsView());
  screen().tap(*editor->folioItemsView());
  settle();
  const auto popover = std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented());
  ASSERT_NE(popover, nullptr);
  // The popover shows the first item's picture.
  EXPECT_EQ(popover->image, look->clothItems[0]->image);
}

// The carousel is wider than a portrait picture is: the garment shows whole, collar to hem.
TEST_F(EditFolioVCTest, TheCarouselShowsAGarmentWhole) {
  signIn();
  auto look = editFolioLookbook("f-1", 2);
  for (const auto& item : look->clothItems)
    item->image = support::collarToHemPicture();
  auto editor = start(look);
  ASSERT_TRUE(editor->folioItemsView());
  window().layoutIfNeeded();
  // Renders the whole window to pixels so the test can look at what was actually drawn.
  kit::Renderer renderer(1);
  EXPECT_TRUE(support::showsCollarAndHem(
      renderer.render(window()), support::ScreenDriver::frameInWindow(*editor->folioItemsView())));
}

// Each tile shows its garment whole, collar to hem, and nearly as large as the room the remove
// mark leaves it (before, the picture kept to a box 30 points narrower than the tile), whatever
// the picture's shape and however it arrives: at once, or loaded from its address after the tile
// was laid out. The remove mark is a small dark disc in the tile's top right corner, clear of
// every pixel of the picture, and takes its click.
TEST_F(EditFolioVCTest, EachTileShowsItsGarmentLargeWithTheRemoveMarkClearOfItInTheTilesCorner) {
  signIn();
  // An opaque plain picture: every byte starts at 90, then every fourth byte from index 3 is set
  // to 255.
  const auto plain = [](int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 90);
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
      rgba[alpha] = 255;
    return std::make_shared<kit::Image>(width, height, std::move(rgba));
  };
  // The same 80 by 60 picture encoded as PNG and served, so the fourth tile loads its picture from
  // an address.
  const auto wide = *plain(80, 60)->pngData();
  server().reply("/img/wide.png",
                 Reply::raw(std::string(wide.begin(), wide.end()), 200, "image/png"));
  auto look = editFolioLookbook("f-1", 4);
  // Four shapes: a garment picture, a square, a wide picture given at once, and the wide one
  // loaded later.
  look->clothItems[0]->image = support::garmentOnGroundPicture();
  look->clothItems[1]->image = plain(64, 64);
  look->clothItems[2]->image = plain(80, 60);
  look->clothItems[3]->detailImageURLs = {server().url("/img/wide.png")};
  auto editor = start(look);
  std::vector<std::shared_ptr<tavlin::EditFolioCollectionCell>> cells;
  for (int row = 0; row < 4; ++row) {
    cells.push_back(std::dynamic_pointer_cast<tavlin::EditFolioCollectionCell>(
        editor->clothItemCollectionView()->cellForItem(kit::IndexPath::forItem(row, 0))));
    ASSERT_TRUE(cells.back()) << row;
  }
  // The fourth tile is laid out before its picture arrives, so it must fit a picture that comes
  // late.
  waitFor([&] { return cells[3]->clothItemImageView()->image() != nullptr; });
  settle();
  window().layoutIfNeeded();
  kit::Renderer renderer(1);
  const auto withMarks = renderer.render(window());
  // A render with the marks and one with them hidden; any pixel that differs between the two
  // belongs to a mark.
  for (const auto& cell : cells)
    cell->removeButton()->setHidden(true);  // to see what lies under them
  const auto painted = renderer.render(window());
  for (const auto& cell : cells)
    cell->removeButton()->setHidden(false);
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const auto& cell = *cells[static_cast<std::size_t>(row)];
    const kit::Rect tile = support::ScreenDriver::frameInWindow(cell);
    const kit::Rect mark = support::ScreenDriver::frameInWindow(*cell.removeButton());
    // The picture as painted: what is not the tile's white, a point in from the tile's edges.
    double left = tile.maxX(), right = tile.minX(), top = tile.maxY(), foot = tile.minY();
    for (int y = static_cast<int>(tile.minY()) + 1; y < static_cast<int>(tile.maxY()) - 1; ++y)
      for (int x = static_cast<int>(tile.minX()) + 1; x < static_cast<int>(tile.maxX()) - 1; ++x) {
        const kit::Color c = painted.pixel(x, y);
        if (std::min({c.red, c.green, c.blue}) >= 0.98)
          continue;
        left = std::min(left, x + 0.0), right = std::max(right, x + 1.0);
        top = std::min(top, y + 0.0), foot = std::max(foot, y + 1.0);
      }
    ASSERT_LT(left, right) << "no picture painted";
    const kit::Rect picture{left, top, right - left, foot - top};
    // For a tile 120 wide, the picture's longer side must reach at least 90 and its shorter side
    // must exceed 67.5.
    EXPECT_GE(std::max(picture.width(), picture.height()), tile.width() - 30)
        << "the picture does not fill the room beside or below the mark";
    EXPECT_GT(std::min(picture.width(), picture.height()), (tile.width() - 30) * 0.75)
        << "the picture shows smaller than before";
    if (row == 0) {
      EXPECT_TRUE(support::showsCollarAndHem(painted, picture));
    }
    EXPECT_TRUE(tile.contains(mark)) << "the remove mark lies partly off the tile";
    // Corner checks: within 4 points of the tile's right edge and of its top.
    EXPECT_LE(tile.maxX() - mark.maxX(), 4) << "the mark stands away from the tile's corner";
    EXPECT_LE(mark.minY() - tile.minY(), 4) << "the mark stands away from the tile's corner";
    EXPECT_LE(mark.width(), 24) << "the mark is larger than a small disc";
    EXPECT_FALSE(mark.intersects(picture)) << "the remove mark lies on the picture";
    // Not a pixel of the picture changes under the marks, and the disc shows dark on the white.
    int changed = 0;
    for (int y = static_cast<int>(picture.minY()); y < static_cast<int>(picture.maxY()); ++y)
      for (int x = static_cast<int>(picture.minX()); x < static_cast<int>(picture.maxX()); ++x)
        changed += painted.pixel(x, y) != withMarks.pixel(x, y);
    EXPECT_EQ(changed, 0) << "the remove mark covers pixels of the picture";
    const kit::Color disc =
        withMarks.pixel(static_cast<int>(mark.minX()) + 4, static_cast<int>(mark.midY()));
    EXPECT_LE(disc.red, 0.4) << "the disc is not dark";
  }
  // Each mark takes its click: the last tile's first, so that the others stay where they are.
  for (int row = 3; row >= 0; --row) {
    SCOPED_TRACE(row);
    const kit::Rect mark =
        support::ScreenDriver::frameInWindow(*cells[static_cast<std::size_t>(row)]->removeButton());
    screen().tapAt(mark.center());
    settle();
    // After tapping row r, r items remain and i-(r+1) is gone: tapping row 3 leaves 3 items and
    // removes i-4.
    EXPECT_EQ(look->clothItems.size(), static_cast<std::size_t>(row));
    EXPECT_EQ(
        std::count_if(look->clothItems.begin(), look->clothItems.end(),
                      [&](const auto& held) { return held->id == "i-" + std::to_string(row + 1); }),
        0);
  }
}

// The exit question over a draft being typed: the keyboard goes down so that both answers show,
// Stay, the answer that backs out, is the bold one, and no key throws the draft away: Return and
// Escape back out of the question and the editing goes on.
TEST_F(EditFolioVCTest, TheExitQuestionBoldsStayKeepsTheDraftOnAnyKeyAndShowsItsAnswers) {
  signIn();
  auto editor = start(editFolioLookbook("f-7", 3));
  editor->add(editFolioItem("i-9"));
  // Types into the title so that the keyboard is up when the question appears.
  screen().type(*editor->titleTextfield(), "!");
  ASSERT_TRUE(kit::Keyboard::isVisible());
  screen().tap(By::identifier(EditFolioVC::kCloseButtonIdentifier));
  settle();
  const auto alert = driver().alert();
  ASSERT_TRUE(alert);
  EXPECT_FALSE(kit::Keyboard::isVisible()) << "the keyboard would cover the answers";
  std::vector<std::string> answers;
  for (const auto& action : alert->actions())
    answers.push_back(action->title().value_or(""));
  // Exactly two answers, in this order.
  EXPECT_EQ(answers, (std::vector<std::string>{"Stay", "Discard"}));
  // The bold answer is the one that backs out, as in every other question.
  const auto bold = [&](const char* answer) {
    // Bold is judged by the button's font being the bold system font at size 17.
    return alert->buttonFor(*alert->action(answer))->titleLabel()->font() ==
           kit::Font::boldSystemFont(17);
  };
  ASSERT_TRUE(bold("Stay"));
  ASSERT_FALSE(bold("Discard"));

  for (const auto key : {kit::Key::returnKey, kit::Key::escape}) {
    SCOPED_TRACE(key == kit::Key::returnKey ? "Return" : "Escape");
    // If the previous key has taken the question away, the close button shows it again.
    if (!editFolioAlertShown()) {
      screen().tap(By::identifier(EditFolioVC::kCloseButtonIdentifier));
      settle();
      ASSERT_TRUE(editFolioAlertShown());
    }
    screen().pressKey(key);
    settle();  // the alert goes,
    settle();  // then the editor would, had the key discarded
    ASSERT_FALSE(editFolioAlertShown()) << "the question stays";
    ASSERT_EQ(tavlin::currentEditFolioVC, editor) << "still editing";
    EXPECT_EQ(editFolioIDs(*editor->folioItem()),
              (std::vector<std::string>{"i-1", "i-2", "i-3", "i-9"}));
    // The "!" went in after "Autumn", and neither key lost it or the added i-9.
    EXPECT_EQ(editor->titleTextfield()->text(), "Autumn!");
  }
}

TEST_F(EditFolioVCTest, EscapeClosesTheLargerPictureAsATapBesideItDoes) {
  signIn();
  auto look = editFolioLookbook("f-1", 2);
  look->clothItems[0]->image = kit::Image::filled({300, 400}, kit::Color::gray());
  auto editor = start(look);
  screen().tap(*editor->folioItemsView());
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented()));
  screen().pressKey(kit::Key::escape);
  settle();
  EXPECT_FALSE(std::dynamic_pointer_cast<kelbrin::PopoverVC>(driver().topMostPresented()));
  // Escape takes away only the popover; the editor's navigation is topmost again.
  EXPECT_EQ(driver().topMostPresented(), editor->navigationController());
}

TEST_F(EditFolioVCTest, DraggingTheFirstItemBehindTheLastReordersTheLookbookAtOnce) {
  signIn();
  auto look = editFolioLookbook("f-1", 3);
  auto editor = start(look);
  auto& grid = *editor->clothItemCollectionView();
  auto first = grid.cellForItem(kit::IndexPath(0, 0));
  auto last = grid.cellForItem(kit::IndexPath(0, 2));
  ASSERT_TRUE(first && last);
  const auto from = support::ScreenDriver::frameInWindow(*first);
  const auto to = support::ScreenDriver::frameInWindow(*last);
  // Moves the first cell 10 points past the last cell's centre, so it drops behind the last cell.
  screen().drag(*first, kit::Point(to.midX() - from.midX() + 10, 0));
  settle();
  EXPECT_EQ(editFolioIDs(*look), (std::vector<std::string>{"i-2", "i-3", "i-1"}));
  // Reordering does not change the banner's count.
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  3 items added.");
}

TEST_F(EditFolioVCTest, TheQuickEditorEditsTheSameLookbookAndKeepsTheRootInStep) {
  signIn();
  auto look = editFolioLookbook("f-1", 2);
  auto editor = start(look);
  // A screen pushed onto the edit navigation shows the banner; tapping it opens the quick editor.
  tavlin::currentEditFolioNav->pushViewController(std::make_shared<kit::ViewController>(), true);
  settle();
  screen().tap(By::identifier(EditFolioNav::kEditModeBannerIdentifier));
  settle();
  auto quick = driver().topMostPresented<EditFolioVC>();
  ASSERT_NE(quick, editor);
  EXPECT_TRUE(quick->quickEdit);
  // The quick editor holds the same lookbook object and shows no close button.
  EXPECT_EQ(quick->folioItem(), look);
  EXPECT_FALSE(screen().exists(By::identifier(EditFolioVC::kCloseButtonIdentifier)));

  auto cell = std::dynamic_pointer_cast<tavlin::EditFolioCollectionCell>(
      quick->clothItemCollectionView()->cellForItem(kit::IndexPath(0, 0)));
  ASSERT_TRUE(cell);
  // The remove mark is a picture.
  EXPECT_EQ(cell->removeButton()->currentImage(),
            kit::Image::named(tavlin::EditFolioCollectionCell::kRemoveImageName));
  // No title in the normal state: the mark is drawn only by its picture.
  EXPECT_FALSE(cell->removeButton()->title(kit::ControlState::normal));
  screen().tap(*cell->removeButton());
  settle();
  // Removing i-1 in the quick editor changes the shared lookbook to i-2 only.
  EXPECT_EQ(editFolioIDs(*look), (std::vector<std::string>{"i-2"}));
  EXPECT_FALSE(quick->saveButton()->isEnabled());
  // One item is below the two that Save needs, so both editors turn Save off; the editor below,
  // though hidden, follows the change.
  EXPECT_FALSE(editor->saveButton()->isEnabled());
  EXPECT_EQ(editor->clothItemCollectionView()->numberOfItemsInSection(0), 1);
  EXPECT_EQ(quick->itemCountLabel()->text(), "1 ITEMS");
  EXPECT_EQ(editor->itemCountLabel()->text(), "1 ITEMS");
  // Removing in the grid leaves the banner's count as it was.
  EXPECT_EQ(bannerText(), "Lookbook Edit Mode:  2 items added.");
  screen().tap(By::identifier(EditFolioVC::kContinueButtonIdentifier));
  settle();
  // Continue takes the quick editor away and leaves the edit navigation on top.
  EXPECT_EQ(driver().topMostPresented(), tavlin::currentEditFolioNav);
}

TEST_F(EditFolioVCTest, SigningOutEndsEditMode) {
  signIn();
  start(editFolioLookbook("f-1", 2));
  // A weak pointer, so the test can check that ending the session frees the edit navigation.
  std::weak_ptr<EditFolioNav> editNavigation = tavlin::currentEditFolioNav;
  tavlin::currentUser = nullptr;
  // With the user cleared, ending the session must close edit mode, empty both globals and free
  // both the navigation and the editor.
  tavlin::endSession();
  settle();
  EXPECT_FALSE(tavlin::currentEditFolioNav);
  EXPECT_FALSE(tavlin::currentEditFolioVC);
  EXPECT_EQ(driver().topMostPresented().get(), &navigation());
  EXPECT_TRUE(released(editNavigation));
  EXPECT_EQ(logged("EditFolioVC", "dispose"), 1);
}

}  // namespace
