/*
 * Tests the my-lookbooks grid screen against a loopback service. It covers loading the user's
 * lookbooks once, and following add, delete and item-added notifications. It also covers what a
 * tapped lookbook does in each screen style, contest submission, the add button and new-lookbook
 * editor, the empty-list line, the introduction overlay, late replies, and edits shared with the
 * detail screen and the service's cached list. Helpers build getUserFolios replies from ids and
 * post folio notifications. The fixture turns the introduction off; open, reappear and tapFolio
 * push, re-show and tap the grid, each letting the run loop settle.
 */
#include "src/lookbooks/MyFoliosVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/app/AppAssets.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Contest.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::FolioItem;
using tavlin::MyFoliosVC;
using tavlin::MyFoliosVCStyle;
using Reply = support::LoopbackServer::Reply;

// Each entry gets title "Look <id>", owner u-42 and two items "<id>-a" and "<id>-b". For example,
// f-1 gives "Look f-1" with 2 items, which later tests count on.
json myFoliosEntry(const std::string& id) {
  return {{"folio_id", id},
          {"folio_title", "Look " + id},
          {"user_id", "u-42"},
          {"items", {{{"item_id", id + "-a"}}, {{"item_id", id + "-b"}}}}};
}

// A success reply with the entries in the given order; no ids give an empty data array.
json myFoliosList(std::initializer_list<const char*> ids) {
  json data = json::array();
  for (const char* id : ids)
    data.push_back(myFoliosEntry(id));
  return {{"status", "success"}, {"data", data}};
}

// The sender is null. The lookbook goes in the user info under kFolioItem, cast to the base object
// type that the user info holds.
void myFoliosPost(const char* name, const std::shared_ptr<FolioItem>& folio) {
  kit::NotificationCenter::defaultCenter().post(
      name, nullptr,
      {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
}

class MyFoliosVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // Off by default so the overlay stays hidden; the overlay tests remove the key to bring it
    // back.
    kit::UserDefaults::standard().set(false,
                                      tavlin::UserDefaultsKey::kShouldShowNewLookbookJourney);
  }
  std::shared_ptr<MyFoliosVC> open(MyFoliosVCStyle style = MyFoliosVCStyle::liveInMainTabBC) {
    auto screen = std::make_shared<MyFoliosVC>();
    screen->style = style;
    return push(screen);
  }
  // Pushing a plain screen over the grid and going back makes the grid appear again, which is when
  // it may ask for the list again.
  void reappear() {
    push(std::make_shared<kit::ViewController>());
    driver().goBack();
    settle();
  }
  // Taps one grid cell and settles, so the resulting push, alert or request has started before the
  // test goes on.
  void tapFolio(MyFoliosVC& screen, int row) {
    driver().tapItem(*screen.folioCollectionView(), kit::IndexPath::forItem(row, 0));
    settle();
  }
};

// The lookbooks changed are found by identity: neither is first in the list when it changes.
TEST_F(MyFoliosVCTest, LoadsOnceAndFollowsNewUpdatedAndDeletedLookbooks) {
  signIn();
  server().reply("/apis/getUserFolios", myFoliosList({"f-31", "f-58"}));
  auto screen = open();
  waitFor([&] { return screen->folioItems().size() == 2; });
  // The first page is asked for with offset "0", sent as a string.
  EXPECT_EQ(json::parse(onlyRequest().body)["offset"], "0");
  // A second appearance after a successful load must send no new request.
  reappear();
  EXPECT_EQ(server().requestCount(), 1u);

  // New lookbook f-7 reuses the first lookbook's items. It is posted twice, and the duplicate must
  // be ignored and logged once.
  auto created = std::make_shared<FolioItem>("f-7", "New", screen->folioItems()[0]->clothItems);
  myFoliosPost(tavlin::NotificationName::didAddNewFolio, created);
  myFoliosPost(tavlin::NotificationName::didAddNewFolio, created);
  EXPECT_EQ(screen->folioItems().size(), 3u);
  EXPECT_EQ(screen->folioItems().back(), created);
  EXPECT_EQ(logged("already contained folio item.", "addNewFolioItem(_:)"), 1);

  // A separate, empty object that shares only the id f-58 removes the shown lookbook. f-58 is
  // second in the list, so removal is not just of the first entry.
  auto deleted =
      std::make_shared<FolioItem>("f-58", "", std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  myFoliosPost(tavlin::NotificationName::didDeleteFolioItem, deleted);
  ASSERT_EQ(screen->folioItems().size(), 2u);
  EXPECT_EQ(screen->folioItems()[0]->id, "f-31");
  EXPECT_EQ(screen->folioItems()[1]->id, "f-7");
  // The collection view's row count must follow the model, not only folioItems.
  EXPECT_EQ(screen->folioCollectionView()->numberOfItemsInSection(0), 2);

  // An item added to a shown lookbook by the service's list, to that one alone.
  const auto firstItems = screen->folioItems()[0]->clothItems.size();
  // The user info carries the item and the target id f-7. Only f-7, now second, gains it, and the
  // first lookbook's item count stays as it was.
  auto item = tavlin::ClothItem::parse(json{{"item_id", "shirt"}});
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didAddClothItemToFolioItem, nullptr,
      {{tavlin::UserInfoKey::kClothItem, std::static_pointer_cast<kit::Object>(item)},
       {tavlin::UserInfoKey::kFolioID, std::string("f-7")}});
  EXPECT_EQ(screen->folioItems()[1]->clothItems.back()->id, "shirt");
  EXPECT_EQ(screen->folioItems()[0]->clothItems.size(), firstItems);
}

// The service's lookbooks name no owner: one's own lookbook, opened from the list, says who made
// it on its info page all the same.
TEST_F(MyFoliosVCTest, AnOwnLookbookOpenedFromTheListSaysWhoMadeIt) {
  // signIn returns the user, and the full name set on it is what the info page is expected to
  // show.
  signIn()->fullName = "Ada Marsh";
  server().reply("/apis/getUserFolios", myFoliosList({"f-1"}));
  auto screen = open();
  waitFor([&] { return screen->folioItems().size() == 1; });
  settle();
  tapFolio(*screen, 0);
  auto detail = std::dynamic_pointer_cast<tavlin::FolioDetailVC>(navigation().topViewController());
  ASSERT_TRUE(detail);
  // Button 0 of the detail's tab bar leads to the page that names the maker.
  this->screen().tap(*detail->tabBarView()->button(0));
  settle();
  EXPECT_TRUE(this->screen().exists(By::text("By Ada Marsh")));
}

TEST_F(MyFoliosVCTest, AListLeftEmptyByAFailedLoadLoadsAgainAndKeepsWhatArrivedMeanwhile) {
  signIn();
  // The list request never answers, so the screen gets neither a list nor an error.
  server().reply("/apis/getUserFolios", Reply::hang());
  auto screen = open();
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);  // the watchdog: nothing
  settle();
  auto created = std::make_shared<FolioItem>("f-9", "Fresh",
                                             std::vector<std::shared_ptr<tavlin::ClothItem>>{});
  // A lookbook created while the load is outstanding appears at once. The empty line stays hidden
  // because the service never answered.
  myFoliosPost(tavlin::NotificationName::didAddNewFolio, created);
  EXPECT_EQ(screen->folioItems().size(), 1u);
  EXPECT_FALSE(this->screen().exists(By::text(MyFoliosVC::kEmptyText)));

  // The next appearance loads again because the first load brought nothing. Loaded lookbooks come
  // first, and the one created meanwhile is kept after them: 2 loaded plus 1 kept gives 3.
  server().reply("/apis/getUserFolios", myFoliosList({"f-1", "f-2"}));
  reappear();
  waitFor([&] { return screen->folioItems().size() == 3; });
  EXPECT_EQ(screen->folioItems()[0]->id, "f-1");
  EXPECT_EQ(screen->folioItems()[2], created);
  // The hung request plus this one make 2.
  EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(MyFoliosVCTest, EachStyleDoesItsOwnThingWithATappedLookbook) {
  signIn();
  server().reply("/apis/getUserFolios", myFoliosList({"f-1"}));
  {
    // In the default style a tapped lookbook opens the detail in edit mode, holding the very
    // object that the grid holds.
    auto screen = open();
    waitFor([&] { return screen->folioItems().size() == 1; });
    settle();
    tapFolio(*screen, 0);
    auto detail =
        std::dynamic_pointer_cast<tavlin::FolioDetailVC>(navigation().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type(), tavlin::FolioDetailVCType::edit);
    EXPECT_EQ(detail->folioItem(), screen->folioItems()[0]);
    // Two steps back, from the detail and then from the grid, so the next block starts from home.
    driver().goBack();
    driver().goBack();
    settle();
  }
  {
    std::shared_ptr<FolioItem> composed;
    // Stubbed so that a tap in folioPost style hands the lookbook to this factory, which records
    // it and returns a plain screen.
    tavlin::Screens::shared().makeEditPostVCForFolio = [&](std::shared_ptr<FolioItem> folio) {
      composed = folio;
      return std::make_shared<kit::ViewController>();
    };
    tavlin::registerAppAssets();  // the back chevron's picture
    // The folioPost style shows no add button.
    auto screen = open(MyFoliosVCStyle::folioPost);
    settle();
    EXPECT_FALSE(this->screen().exists(By::identifier(MyFoliosVC::kAddButtonIdentifier)));
    tapFolio(*screen, 0);
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->id, "f-1");
    driver().goBack();
    settle();
    // The back button is the chevron picture alone, no glyph beside it.
    const auto back = std::dynamic_pointer_cast<kit::Button>(
        this->screen().find(By::identifier(MyFoliosVC::kMenuButtonIdentifier)));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->currentImage());
    EXPECT_EQ(back->currentImage(), kit::Image::named(MyFoliosVC::kBackImageName));
    EXPECT_EQ(back->title(kit::ControlState::normal).value_or(""), "");
    // In this style the menu button goes back, here to home.
    this->screen().tap(By::identifier(MyFoliosVC::kMenuButtonIdentifier));  // back
    settle();
    EXPECT_EQ(navigation().topViewController(), home());
  }
  {
    // The contest style first asks for confirmation. Before a current contest is provided, Submit
    // ends in the "unable to submit" message.
    auto screen = open(MyFoliosVCStyle::contestSubmission);
    settle();
    tapFolio(*screen, 0);
    EXPECT_EQ(driver().alert()->title(), "Submit \"Look f-1\" into this week's contest?");
    driver().tapAlertAction("Submit");
    EXPECT_EQ(driver().alert()->message(), "Unable to submit at the moment please try later.");
    driver().tapAlertAction("OK");

    auto contest = std::make_shared<tavlin::Contest>("c-5");
    tavlin::Screens::shared().currentContest = [contest] { return contest; };
    // On success, the request body must carry folio_id f-1 and contest_id c-5.
    server().reply("/apis/saveContestEntries", json{{"status", "success"}, {"message", "ok"}});
    tapFolio(*screen, 0);
    driver().tapAlertAction("Submit");
    waitFor([&] {
      auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
      return alert && alert->title() == std::optional<std::string>("Submitted Successfully");
    });
    EXPECT_EQ(driver().alert()->message(), "Thank you very much!");
    driver().tapAlertAction("OK");
    const auto body = json::parse(server().requests().back().body);
    EXPECT_EQ(body["folio_id"], "f-1");
    EXPECT_EQ(body["contest_id"], "c-5");

    // A failure reply shows the service's message under an empty title.
    server().reply("/apis/saveContestEntries", json{{"status", "failure"}, {"message", "Closed."}});
    tapFolio(*screen, 0);
    driver().tapAlertAction("Submit");
    waitFor([&] {
      auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
      return alert && alert->message() == std::optional<std::string>("Closed.");
    });
    EXPECT_TRUE(driver().alert()->title().empty());
  }
}

TEST_F(MyFoliosVCTest, SubmittingAgainWhileTheEntryIsOnItsWaySendsNothing) {
  signIn();
  server().reply("/apis/getUserFolios", myFoliosList({"f-1"}));
  auto contest = std::make_shared<tavlin::Contest>("c-5");
  tavlin::Screens::shared().currentContest = [contest] { return contest; };
  // HeldReply keeps the entry request unanswered until release, so the second Submit happens while
  // the first is still outstanding.
  HeldReply reply(json{{"status", "success"}, {"message", "ok"}});
  server().reply("/apis/saveContestEntries", reply.handler());
  auto screen = open(MyFoliosVCStyle::contestSubmission);
  waitFor([&] { return screen->folioItems().size() == 1; });
  settle();
  tapFolio(*screen, 0);
  driver().tapAlertAction("Submit");
  // Two requests so far: the list load and the held entry.
  ASSERT_TRUE(server().waitForRequests(2));
  settle();
  tapFolio(*screen, 0);
  driver().tapAlertAction("Submit");
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 2u) << "the lookbook would be entered twice";
  reply.release();
  waitFor([&] {
    auto alert = std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented());
    return alert && alert->title() == std::optional<std::string>("Submitted Successfully");
  });
  // Even after the release, no further entry request is sent.
  EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(MyFoliosVCTest, TheAddButtonStartsANewLookbookThatJoinsTheGridWhenCreated) {
  auto screen = open();
  this->screen().tap(By::identifier(MyFoliosVC::kAddButtonIdentifier));
  settle();
  // Without a signed-in user, the add button shows this alert instead of the editor.
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  driver().tapAlertAction("OK");

  signIn();
  server().reply("/apis/getUserFolios", myFoliosList({"f-1"}));
  reappear();
  waitFor([&] { return screen->folioItems().size() == 1; });
  this->screen().tap(By::identifier(MyFoliosVC::kAddButtonIdentifier));
  settle();
  // The editor and its navigation controller are read from globals; isNewFolio marks a creation
  // rather than an edit.
  auto editor = tavlin::currentEditFolioVC;
  ASSERT_TRUE(editor);
  EXPECT_TRUE(tavlin::currentEditFolioNav->isNewFolio);
  editor->add(tavlin::ClothItem::parse(json{{"item_id", "a"}}));
  editor->add(tavlin::ClothItem::parse(json{{"item_id", "b"}}));
  editor->titleTextfield()->setText("Brand new");
  // The created lookbook takes its id f-2 from this reply and its title from the text field, and
  // it joins the end of the grid.
  server().reply("/apis/createFolio", json{{"status", "success"}, {"data", {{"folio_id", "f-2"}}}});
  this->screen().tap(By::identifier(tavlin::EditFolioVC::kSaveButtonIdentifier));
  waitFor([&] { return screen->folioItems().size() == 2; });
  EXPECT_EQ(screen->folioItems().back()->title, "Brand new");
  EXPECT_EQ(screen->folioItems().back()->id, "f-2");
}

// An empty answer says so; a failed one says nothing (the next appearance asks again); the line
// goes when a lookbook arrives.
TEST_F(MyFoliosVCTest, AnEmptyListSaysSoOnlyOnceTheServiceHasAnswered) {
  signIn();
  // An HTTP 500 with a success body is expected to count as a failure, so no empty line is shown
  // after it.
  server().reply("/apis/getUserFolios", json{{"status", "success"}}, 500);
  auto screen = open(MyFoliosVCStyle::folioPost);
  ASSERT_TRUE(server().waitForRequests(1));
  clock().advance(50);  // the failure has surely been handled by the watchdog's time
  settle();
  EXPECT_FALSE(this->screen().exists(By::text(MyFoliosVC::kEmptyText)));

  // An empty data array is an answer, so this time the empty line appears.
  server().reply("/apis/getUserFolios", myFoliosList({}));
  reappear();
  ASSERT_TRUE(server().waitForRequests(2));
  waitFor([&] { return this->screen().exists(By::text(MyFoliosVC::kEmptyText)); });
  // parseFolioItem builds a lookbook from the same entry shape the list uses; posting it must
  // remove the empty line.
  auto folio = tavlin::FolioItem::parseFolioItem(myFoliosEntry("f-9"));
  ASSERT_TRUE(folio);
  myFoliosPost(tavlin::NotificationName::didAddNewFolio, folio);
  settle();
  EXPECT_FALSE(this->screen().exists(By::text(MyFoliosVC::kEmptyText)));
  EXPECT_EQ(screen->folioItems().size(), 1u);
}

// The introduction shows the plus it speaks of where the add button is, the arrow pointing at
// it from the left on the same row; a list without an add button has no introduction.
TEST_F(MyFoliosVCTest, TheIntroductionPointsAtTheAddButtonWhereThereIsOne) {
  struct Case {
    MyFoliosVCStyle style;
    bool shown;
  };
  for (const Case& c :
       {Case{MyFoliosVCStyle::liveInMainTabBC, true},
        Case{MyFoliosVCStyle::contestSubmission, true}, Case{MyFoliosVCStyle::folioPost, false}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // Removed in each case because the fixture set it to false; without the key the introduction
    // shows.
    kit::UserDefaults::standard().removeObject(
        tavlin::UserDefaultsKey::kShouldShowNewLookbookJourney);
    auto screen = open(c.style);
    settle();
    EXPECT_EQ(screen->newLookBookJourneyOverlay()->alpha(), c.shown ? 1 : 0);
    if (!c.shown)
      continue;
    EXPECT_TRUE(this->screen().exists(By::text(MyFoliosVC::kOverlayText)));
    const auto frame = [&](const char* identifier) {
      return support::ScreenDriver::frameInWindow(
          *this->screen().find<kit::View>(By::identifier(identifier)));
    };
    const kit::Rect add = frame(MyFoliosVC::kAddButtonIdentifier);
    const kit::Rect plus = frame(MyFoliosVC::kOverlayAddIdentifier);
    const kit::Rect arrow = frame(MyFoliosVC::kPointRightIdentifier);
    // The overlay's plus sits exactly over the add button.
    EXPECT_EQ(plus, add);
    // Pictures: the plus is the add button's own, in white.
    const auto mark = [&](const char* identifier) {
      return this->screen().find<kit::ImageView>(By::identifier(identifier))->image();
    };
    EXPECT_EQ(mark(MyFoliosVC::kOverlayAddIdentifier),
              kit::Image::named(tavlin::BarControls::kAddLightName));
    EXPECT_TRUE(mark(MyFoliosVC::kPointRightIdentifier));
    EXPECT_LE(mark(MyFoliosVC::kPointRightIdentifier)->size().height, arrow.height());
    // The arrow ends at or left of the add button, within 12 points of it, and is centred on the
    // button's row within 1 point.
    EXPECT_LE(arrow.maxX(), add.minX());
    EXPECT_GT(arrow.maxX(), add.minX() - 12) << "right next to it";
    EXPECT_NEAR(arrow.midY(), add.midY(), 1);
    // Going back before the next case, so each case opens its own grid from the same starting
    // screen.
    driver().goBack();
    settle();
  }
}

TEST_F(MyFoliosVCTest, TheIntroductionShowsUntilTappedAway) {
  kit::UserDefaults::standard().removeObject(
      tavlin::UserDefaultsKey::kShouldShowNewLookbookJourney);
  auto screen = open();
  EXPECT_EQ(screen->newLookBookJourneyOverlay()->alpha(), 1);
  // After the half-second wait the overlay is gone and the preference is stored as false, so a
  // second grid starts with alpha 0.
  this->screen().tap(*screen->newLookBookJourneyOverlay());
  this->screen().wait(0.5);
  EXPECT_FALSE(this->screen().exists(By::identifier(MyFoliosVC::kOverlayIdentifier)));
  EXPECT_FALSE(kit::UserDefaults::standard().boolForKey(
      tavlin::UserDefaultsKey::kShouldShowNewLookbookJourney));
  auto again = open();
  EXPECT_EQ(again->newLookBookJourneyOverlay()->alpha(), 0);
}

}  // namespace

namespace {

class MyFoliosLateReplyTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {};

TEST_F(MyFoliosLateReplyTest, ListRepliesAfterTheScreensAreGoneReachNobody) {
  signIn();
  HeldReply folios(myFoliosList({"f-1"}));
  server().reply("/apis/getUserFolios", folios.handler());
  // Only a weak pointer is kept, so leaving the screen can release it while the list request is
  // still held.
  std::weak_ptr<MyFoliosVC> grid = push(std::make_shared<MyFoliosVC>());
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  // The screen is released and its dispose line is logged once, all before the reply arrives.
  EXPECT_TRUE(released(grid));
  EXPECT_EQ(logged("MyFoliosVC", "dispose"), 1);
  // The held reply is delivered only now; running the queue for 1 lets it arrive with no screen
  // left to reach.
  folios.release();
  queue().runFor(1);
}

// One lookbook shown at once by my lookbooks, its detail and the service's kept list: a failed
// save, a discard and a save each leave all three showing the same lookbook.
TEST_F(MyFoliosVCTest, SaveFailedSaveAndDiscardLeaveEveryScreenAlike) {
  signIn();
  server().reply("/apis/getUserFolios", myFoliosList({"f-1", "f-2"}));
  auto screen = open();
  waitFor([&] { return screen->folioItems().size() == 2; });
  settle();
  tapFolio(*screen, 0);
  auto detail = std::dynamic_pointer_cast<tavlin::FolioDetailVC>(navigation().topViewController());
  ASSERT_TRUE(detail);
  const auto look = detail->folioItem();
  // The service's cached list for u-42 holds the same objects that the grid and the detail hold.
  const auto kept = tavlin::FolioItemService::cachedFolioItems["u-42"];
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], look);
  EXPECT_EQ(screen->folioItems()[0], look);
  // The screens hold the one lookbook object; the detail redraws once edit mode has ended.
  auto shows = [&](const std::string& title, std::size_t count) {
    EXPECT_EQ(look->title, title);
    EXPECT_EQ(look->clothItems.size(), count);
    EXPECT_EQ(screen->folioItems(), kept);
    if (tavlin::currentEditFolioNav)
      return;
    EXPECT_EQ(detail->titleLabel()->text(), title);
    EXPECT_EQ(detail->itemCountLabel()->text(), std::to_string(count) + " ITEMS");
  };
  // Opens the editor from the detail's menu, adds one item and renames the lookbook "Evening".
  // Ending editing puts the title on the shared object, so 2 items become 3.
  auto edit = [&] {
    this->screen().tap(By::identifier(tavlin::FolioDetailVC::kFavoritedButtonIdentifier));
    settle();
    driver().tapAlertAction("Edit Lookbook");
    settle();
    auto editor = tavlin::currentEditFolioVC;
    editor->add(tavlin::ClothItem::parse(json{{"item_id", "x-1"}}));
    editor->titleTextfield()->setText("Evening");
    editor->textFieldDidEndEditing(*editor->titleTextfield());
    return editor;
  };

  // A failed save keeps the same editor open and leaves the edits on the shared lookbook:
  // "Evening" with 3 items, with the cache unchanged.
  auto editor = edit();
  server().reply("/apis/updateFolio", json{{"status", "failure"}});
  this->screen().tap(By::identifier(tavlin::EditFolioVC::kSaveButtonIdentifier));
  waitFor([&] {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  });
  driver().tapAlertAction("OK");
  EXPECT_EQ(tavlin::currentEditFolioVC, editor);
  shows("Evening", 3);
  EXPECT_EQ(tavlin::FolioItemService::cachedFolioItems["u-42"], kept);

  // Discarding closes the editor and restores "Look f-1" with 2 items on every screen.
  this->screen().tap(By::identifier(tavlin::EditFolioVC::kCloseButtonIdentifier));
  settle();
  driver().tapAlertAction("Discard");
  settle();
  EXPECT_FALSE(tavlin::currentEditFolioNav);
  shows("Look f-1", 2);
  EXPECT_EQ(tavlin::FolioItemService::cachedFolioItems["u-42"], kept);

  edit();
  server().reply("/apis/updateFolio", json{{"status", "success"}});
  this->screen().tap(By::identifier(tavlin::EditFolioVC::kSaveButtonIdentifier));
  waitFor([&] { return !tavlin::currentEditFolioNav; });
  settle();
  shows("Evening", 3);
  EXPECT_EQ(tavlin::FolioItemService::cachedFolioItems["u-42"], kept);
  // The update request sends the new title as folio_title.
  EXPECT_EQ(server().requests().back().json().value("folio_title", ""), "Evening");
  driver().goBack();
  settle();
  // Back on the grid, the first cell must show the saved title and three slides.
  auto cell = std::dynamic_pointer_cast<tavlin::ClothItemCollectionCell>(
      screen->folioCollectionView()->cellForItem(kit::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLabel()->text(), "Evening");
  EXPECT_EQ(cell->folioItemsView()->slideCount(), 3);
}

}  // namespace
