/*
 * Drives the lookbook detail screen through the screen and API test environment. Each test builds
 * a FolioItem, pushes a FolioDetailVC of the normal or edit type, scripts the service's replies,
 * then taps, swipes, flicks or posts notifications. The fixture counts the favourite and delete
 * notifications posted, so a test can check that a change is announced only after the service
 * answers. Several tests render the window at scale 1 and read its pixels, to check where the
 * overlays lie and how well texts stand out. Tests that talk to the service sign in first.
 */
#include "src/lookbooks/FolioDetailVC.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/PangoTextMeasure.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/TextLayout.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/EditFolioVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Comment.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/CommentTableCell.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/UserInfoCell.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/lookbooks/GarmentPicture.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/support/TabUnderline.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ClothItem;
using tavlin::FolioDetailVC;
using tavlin::FolioDetailVCType;
using tavlin::FolioItem;

// A lookbook f-1 named City walk with `count` items, i-1 to i-count. Its default owner u-42 is one
// the signed-in member may edit in these tests; OnlyTheOwnerMayEditOrDelete passes u-1 to be
// refused.
std::shared_ptr<FolioItem> folioDetailLookbook(int count, const std::string& owner = "u-42") {
  std::vector<std::shared_ptr<ClothItem>> items;
  for (int i = 1; i <= count; ++i)
    items.push_back(ClothItem::parse(json{{"item_id", "i-" + std::to_string(i)}}));
  auto look = std::make_shared<FolioItem>("f-1", "City walk", std::move(items));
  look->userID = owner;
  return look;
}

class FolioDetailVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Starts counting both notifications before any test step; a test resets a counter where it
  // needs a fresh count.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    token_ = kit::NotificationCenter::defaultCenter().addObserver(
        tavlin::NotificationName::didUpdateFavoriteFolioItem, nullptr,
        [this](const kit::Notification&) { ++favoritePosts_; });
    deleteToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        tavlin::NotificationName::didDeleteFolioItem, nullptr,
        [this](const kit::Notification&) { ++deletePosts_; });
  }
  // Pushes a new detail of `type`; with the edit type, the heart's button opens the owner's menu
  // instead.
  std::shared_ptr<FolioDetailVC> open(std::shared_ptr<FolioItem> look, FolioDetailVCType type) {
    return push(std::make_shared<FolioDetailVC>(std::move(look), type));
  }
  // True when the topmost presented controller is an alert, which is how the failure answers below
  // show.
  bool folioDetailAlertShown() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  }
  // Bumped by the two observers, one per favourite notification and one per delete notification.
  int favoritePosts_ = 0;
  int deletePosts_ = 0;
  // The observer tokens stay in the fixture for the whole test.
  kit::ObserverToken token_;
  kit::ObserverToken deleteToken_;
};

// The window paints a pushed lookbook at once, while the push still runs: its first frame shows
// the items' tab marked with its underline under it, as it stays once the screen has appeared.
TEST_F(FolioDetailVCTest, TheFirstFramePaintedShowsTheMarkedTabUnderlined) {
  // Built and pushed by hand rather than through open(), so the check sees the frame before the
  // push ends.
  auto detail = std::make_shared<FolioDetailVC>(folioDetailLookbook(3), FolioDetailVCType::normal);
  navigation().pushViewController(detail, true);
  window().layoutIfNeeded();
  ASSERT_TRUE(detail->view()->window());
  // Names the selected tab and where the tab bar's indicator stands.
  const auto painted = [&] {
    return support::markedTab(detail->tabBarView()->selectedTabBarButton().get(),
                              *detail->tabBarView()->tabBarIndicator());
  };
  EXPECT_EQ(painted(), "ITEMS, underlined");
  settle();
  EXPECT_EQ(painted(), "ITEMS, underlined");
}

TEST_F(FolioDetailVCTest, TheFavouriteCodesSetTheLookbookOnlyWhenTheServiceAnswers) {
  struct Case {
    json reply;
    bool selectedBefore;
    bool favoriteAfter;
    int posts;
  };
  // Each case lists the reply, the heart's mark before the tap, the mark after the answer, and the
  // notifications expected. "Folio added" ends favourited and "Folio removed" ends not. Any other
  // success message, even one padded and capitalised, flips the mark from what was shown. A
  // failure changes nothing and posts nothing.
  const Case cases[] = {
      {{{"status", "success"}, {"message", "Folio added"}}, false, true, 1},    // 0
      {{{"status", "success"}, {"message", "Folio removed"}}, true, false, 1},  // 1
      {{{"status", "failure"}, {"message", "No"}}, false, false, 0},            // 2
      {{{"status", " Success "}, {"message", "done"}}, true, false, 1},         // 3: invert
      {{{"status", "success"}, {"message", "done"}}, false, true, 1},           // 3: invert
  };
  signIn();
  for (const auto& c : cases) {
    // Each failure report names its reply.
    SCOPED_TRACE(c.reply.dump());
    auto look = folioDetailLookbook(3);
    look->isFavorited = c.selectedBefore;
    auto detail = open(look, FolioDetailVCType::normal);
    EXPECT_EQ(detail->favoritedButton()->isSelected(), c.selectedBefore);
    // Reset per case so each case's count stands alone.
    favoritePosts_ = 0;
    HeldReply reply(c.reply);
    server().reply("/apis/addRemoveFavoriteFolio", reply.handler());
    screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
    settle();
    // The heart is not marked ahead of the answer; only the reply changes it.
    EXPECT_EQ(detail->favoritedButton()->isSelected(), c.selectedBefore);  // not before the reply
    const auto before = server().requestCount();
    reply.release();
    ASSERT_TRUE(server().waitForRequests(before));
    // Answered: the lookbook's heart may be sent again (the next case's screen shows it too).
    waitFor(
        [&] { return !tavlin::InFlight::contains(tavlin::InFlight::favoriteFolioKey(look->id)); });
    waitFor([&] { return favoritePosts_ == c.posts; });
    // A short run catches any second notification posted late.
    queue().runFor(0.2);
    EXPECT_EQ(look->isFavorited, c.favoriteAfter);
    EXPECT_EQ(detail->favoritedButton()->isSelected(), c.favoriteAfter);
    EXPECT_EQ(favoritePosts_, c.posts);
    // Each case gets its own screen, popped before the next.
    driver().goBack();
    settle();
  }
}

TEST_F(FolioDetailVCTest, AFavouriteAnswerAfterTheScreenIsGoneReachesNobody) {
  signIn();
  auto look = folioDetailLookbook(2);
  HeldReply reply(json{{"status", "success"}, {"message", "Folio added"}});
  server().reply("/apis/addRemoveFavoriteFolio", reply.handler());
  // Weakly held, to show that the pop releases the screen while its request is still out.
  std::weak_ptr<FolioDetailVC> detail = open(look, FolioDetailVCType::normal);
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  ASSERT_TRUE(server().waitForRequests(1));
  driver().goBack();
  settle();
  EXPECT_TRUE(released(detail));
  // The answer arrives after the screen is gone: the lookbook keeps its mark and nothing is
  // posted.
  reply.release();
  queue().runFor(1);
  EXPECT_FALSE(look->isFavorited);
  EXPECT_EQ(favoritePosts_, 0);
}

TEST_F(FolioDetailVCTest, ASecondHeartTapWhileTheFirstIsOnItsWaySendsNothing) {
  signIn();
  auto look = folioDetailLookbook(2);
  HeldReply reply(json{{"status", "success"}, {"message", "done"}});  // flips what was tapped
  server().reply("/apis/addRemoveFavoriteFolio", reply.handler());
  open(look, FolioDetailVCType::normal);
  // The first tap's request is held open, so the second tap comes while it is still on its way.
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  ASSERT_TRUE(server().waitForRequests(1));
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  settle();
  // Every reply but the held one has come in, so any second request would already be counted.
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u) << "the service flips the mark per request";
  reply.release();
  // One answer, one notification.
  waitFor([&] { return favoritePosts_ == 1; });
  queue().runFor(0.2);
  EXPECT_TRUE(look->isFavorited) << "the one tap meant what the heart showed: add";
  EXPECT_EQ(favoritePosts_, 1);
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(FolioDetailVCTest, SignedOutTheButtonAsksToSignIn) {
  // Not signed in, even the edit type's button only asks the member to sign in, and OK sends
  // nothing.
  open(folioDetailLookbook(2), FolioDetailVCType::edit);
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  settle();
  EXPECT_EQ(driver().alert()->title(), "You are not signed in");
  EXPECT_EQ(driver().alert()->message(), "Please sign into your account to do more.");
  driver().tapAlertAction("OK");
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(FolioDetailVCTest, EditOpensEditModeOnTheSameLookbookAndASaveRedrawsIt) {
  signIn();
  auto look = folioDetailLookbook(3);
  auto detail = open(look, FolioDetailVCType::edit);
  // With the edit type, the heart's button opens an action sheet of three actions.
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  settle();
  auto sheet = driver().alert();
  ASSERT_EQ(sheet->actions().size(), 3u);
  EXPECT_EQ(sheet->actions()[0]->title(), "Edit Lookbook");
  EXPECT_EQ(sheet->actions()[1]->title(), "Delete Lookbook");
  driver().tapAlertAction("Edit Lookbook");
  settle();
  // The editor is reached through the globals the edit flow sets.
  ASSERT_TRUE(tavlin::currentEditFolioVC);
  EXPECT_EQ(tavlin::currentEditFolioVC->folioItem(), look);
  EXPECT_FALSE(tavlin::currentEditFolioNav->isNewFolio);

  server().reply("/apis/updateFolio", json{{"status", "success"}});
  // The editor works on the same lookbook object. The test removes an item and renames it, then
  // saves against a success reply.
  tavlin::currentEditFolioVC->remove(look->clothItems.front());
  tavlin::currentEditFolioVC->titleTextfield()->setText("Evening");
  screen().tap(By::identifier(tavlin::EditFolioVC::kSaveButtonIdentifier));
  // currentEditFolioNav is cleared once the edit stack closes after the save.
  waitFor([&] { return !tavlin::currentEditFolioNav; });
  settle();
  // The detail redrew: 3 items less one shows as "2 ITEMS".
  EXPECT_EQ(detail->titleLabel()->text(), "Evening");
  EXPECT_EQ(detail->itemCountLabel()->text(), "2 ITEMS");
  EXPECT_EQ(detail->itemsCollectionView()->numberOfItemsInSection(0), 2);
}

TEST_F(FolioDetailVCTest, AFailedSaveThenDiscardLeavesTheDetailAsItWas) {
  signIn();
  auto look = folioDetailLookbook(3);
  auto detail = open(look, FolioDetailVCType::edit);
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  settle();
  driver().tapAlertAction("Edit Lookbook");
  settle();
  auto editor = tavlin::currentEditFolioVC;
  editor->remove(look->clothItems.front());
  editor->titleTextfield()->setText("Evening");
  // A failing save keeps the editor open with its changes.
  server().reply("/apis/updateFolio", json{{"status", "failure"}});
  screen().tap(By::identifier(tavlin::EditFolioVC::kSaveButtonIdentifier));
  waitFor([&] { return folioDetailAlertShown(); });
  EXPECT_EQ(driver().alert()->message(), "The Lookbook could not be saved. Please try again.");
  driver().tapAlertAction("OK");
  EXPECT_EQ(tavlin::currentEditFolioVC, editor);  // still editing, nothing lost
  // The removal already shows in the shared lookbook, 3 items now 2.
  EXPECT_EQ(look->clothItems.size(), 2u);

  // Close, then Discard: the edit stack goes and the detail is on top again.
  screen().tap(By::identifier(tavlin::EditFolioVC::kCloseButtonIdentifier));
  settle();
  driver().tapAlertAction("Discard");
  settle();
  EXPECT_FALSE(tavlin::currentEditFolioNav);
  EXPECT_EQ(navigation().topViewController(), detail);
  // Though the lookbook object lost an item, the detail was told of no save and still draws its
  // old title and 3 items.
  EXPECT_EQ(detail->titleLabel()->text(), "City walk");
  EXPECT_EQ(detail->itemCountLabel()->text(), "3 ITEMS");
  EXPECT_EQ(detail->itemsCollectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(FolioDetailVCTest, DeleteGoesBackOnlyWhenTheServiceDeletedIt) {
  signIn();
  auto detail = open(folioDetailLookbook(3), FolioDetailVCType::edit);
  // Heart, Delete Lookbook, then the confirmation alert and Confirm: the same path for both
  // replies.
  auto remove = [&] {
    screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
    settle();
    driver().tapAlertAction("Delete Lookbook");
    settle();
    EXPECT_EQ(driver().alert()->title(), "Delete Lookbook");
    EXPECT_EQ(driver().alert()->message(), "This cannot be undone. Are you sure?");
    driver().tapAlertAction("Confirm");
  };
  server().reply("/apis/deleteFolio", json{{"status", "failure"}, {"message", "Try later."}});
  remove();
  waitFor([&] { return folioDetailAlertShown(); });
  // A refused delete shows the service's message in its own alert. The screen stays in place, with
  // no progress overlay left behind.
  EXPECT_EQ(driver().alert()->title(), "Lookbook Not Deleted");
  EXPECT_EQ(driver().alert()->message(), "Try later.");
  driver().tapAlertAction("OK");
  EXPECT_EQ(navigation().topViewController(), detail);
  EXPECT_EQ(deletePosts_, 0);
  EXPECT_FALSE(screen().exists(By::identifier(tavlin::UIUtil::kProgressOverlayIdentifier)));

  server().reply("/apis/deleteFolio", json{{"status", "success"}});
  remove();
  // The delete is announced once and the screen pops; the request names the lookbook by its id.
  waitFor([&] { return deletePosts_ == 1; });
  settle();
  EXPECT_NE(navigation().topViewController(), detail);
  EXPECT_EQ(json::parse(server().requests().back().body)["folio_id"], "f-1");
}

TEST_F(FolioDetailVCTest, OnlyTheOwnerMayEditOrDelete) {
  signIn();
  // Owned by u-1, not the member signed in, so the button brings a one-action alert instead of the
  // sheet.
  open(folioDetailLookbook(3, "u-1"), FolioDetailVCType::edit);
  screen().tap(By::identifier(FolioDetailVC::kFavoritedButtonIdentifier));
  settle();
  EXPECT_EQ(driver().alert()->message(), "Only the owner of a Lookbook can change it.");
  EXPECT_EQ(driver().alert()->actions().size(), 1u);
}

TEST_F(FolioDetailVCTest, ALookbookWithoutItemsShowsAnEmptyCount) {
  signIn();
  auto detail = open(folioDetailLookbook(0), FolioDetailVCType::normal);
  // With no items the page label stays empty rather than showing "0/0", and the count reads "0
  // ITEMS".
  EXPECT_EQ(detail->pageIndicatorLabel()->text(), "");
  EXPECT_EQ(detail->itemCountLabel()->text(), "0 ITEMS");
  EXPECT_EQ(detail->itemsCollectionView()->numberOfItemsInSection(0), 0);
  // A tap on the empty carousel opens nothing.
  screen().tap(*detail->folioImageSlideView());
  settle();
  EXPECT_EQ(navigation().topViewController(), detail);
  auto one = open(folioDetailLookbook(1), FolioDetailVCType::normal);
  // With one item the count keeps the plural, "1 ITEMS", and the page label reads "1/1".
  EXPECT_EQ(one->itemCountLabel()->text(), "1 ITEMS");
  EXPECT_EQ(one->pageIndicatorLabel()->text(), "1/1");
}

// An item of the lookbook shows in its grid as in every item grid: the designer, the item's name
// and its price under the picture, the heart beside the first line and clear of the picture.
TEST_F(FolioDetailVCTest, TheItemsGridShowsEachItemsTextsUnderItsPicture) {
  signIn();
  auto look = folioDetailLookbook(2);
  look->clothItems[0]->title = "Maison Orre";
  look->clothItems[0]->subtitle = "Linen Shirt";
  look->clothItems[0]->price = "120.00";
  look->clothItems[0]->currency = "$";
  auto detail = open(look, FolioDetailVCType::normal);
  // Tab 1 is the items' grid.
  screen().tap(*detail->tabBarView()->button(1));
  settle();
  auto cell = std::dynamic_pointer_cast<tavlin::ClothItemCollectionCell>(
      detail->itemsCollectionView()->cellForItem(kit::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(cell);
  const kit::Rect picture = support::ScreenDriver::frameInWindow(*cell->clothItemContainer());
  const kit::Rect card = support::ScreenDriver::frameInWindow(*cell);
  // The cell's own lines (the picture-only card under them keeps clear copies of its texts).
  const support::ScreenDriver inCell(cell);
  // Each line's identifier and expected text; the third joins currency and price, so "$" and
  // "120.00" read "$120.00".
  const struct {
    const char* identifier;
    const char* text;
  } lines[] = {{tavlin::ClothItemCollectionCell::kTitleLabelIdentifier, "Maison Orre"},
               {tavlin::ClothItemCollectionCell::kSubtitleLabel0Identifier, "Linen Shirt"},
               {tavlin::ClothItemCollectionCell::kSubtitleLabel1Identifier, "$120.00"}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.text);
    ASSERT_TRUE(inCell.exists(By::identifier(line.identifier)));
    const auto label = inCell.find<kit::Label>(By::identifier(line.identifier));
    EXPECT_EQ(label->text(), line.text);
    const kit::Rect frame = support::ScreenDriver::frameInWindow(*label);
    // Each line lies under the picture and within the card.
    EXPECT_GE(frame.minY(), picture.maxY());
    EXPECT_LE(frame.maxY(), card.maxY());
  }
  // The heart too lies under the picture, inside the card.
  const kit::Rect heart = support::ScreenDriver::frameInWindow(*cell->favoriteButton());
  EXPECT_GE(heart.minY(), picture.maxY());
  EXPECT_LE(heart.maxY(), card.maxY());
}

// The relative luminance of a painted pixel, as contrast ratios are worked out.
double folioDetailLuminance(const kit::Color& c) {
  // Undoes the sRGB transfer per channel: 0.5 gives about 0.214, while 0 and 1 stay as they are.
  const auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The contrast between the lightest and the darkest pixel painted in `rect` (window points, the
// picture at scale 1): what sets text apart from whatever lies behind it there.
double folioDetailContrast(const kit::Surface& picture, const kit::Rect& rect) {
  // The limits start inverted, so the first pixel sets both. Black against white gives 1.05 / 0.05
  // = 21, and one flat colour gives 1. An empty rect leaves 0 and 1, a ratio of 0.05 / 1.05, below
  // 1, so a check on it fails.
  double lightest = 0, darkest = 1;
  for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y)
    for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
      const double l = folioDetailLuminance(picture.pixel(x, y));
      lightest = std::max(lightest, l);
      darkest = std::min(darkest, l);
    }
  return (lightest + 0.05) / (darkest + 0.05);
}

TEST_F(FolioDetailVCTest, TheBackSignTitleAndCountStandOutOnDarkAndLightPictures) {
  // Real text measurement, so the label widths checked below are those of the drawn text.
  kit::PangoTextMeasure::install();
  signIn();
  // Black, white and mid-grey pictures; the texts must stand out on each.
  for (const double tone : {0.0, 1.0, 0.5}) {
    SCOPED_TRACE(tone);
    auto look = folioDetailLookbook(3);
    look->title = "Weekend in the city";
    for (const auto& item : look->clothItems) {
      // Every byte is set to tone × 255, truncated, so 0.5 gives 127, about 0.498, within the 0.02
      // checked below. Then every fourth byte, the alpha, is set to 255 for an opaque picture.
      std::vector<std::uint8_t> rgba(64 * 64 * 4, static_cast<std::uint8_t>(tone * 255));
      for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        rgba[alpha] = 255;
      item->image = std::make_shared<kit::Image>(64, 64, std::move(rgba));
    }
    auto detail = open(look, FolioDetailVCType::edit);
    window().layoutIfNeeded();
    // At scale 1 a window point is one pixel of the render.
    kit::Renderer renderer(1);
    const kit::Surface picture = renderer.render(window());
    const auto frame = [](const kit::View& view) {
      return support::ScreenDriver::frameInWindow(view);
    };
    // The pictures really lie behind the texts.
    const kit::Rect picked = frame(*detail->folioImageSlideView());
    // The carousel's middle pixel carries the tone, so the texts below are checked against that
    // picture.
    EXPECT_NEAR(picture.pixel(static_cast<int>(picked.midX()), static_cast<int>(picked.midY())).red,
                tone, 0.02);
    // The whole title and count fit their panel, which stays on the picture.
    const kit::Rect panel = frame(*detail->captionView());
    // The title is at least as wide as it needs on one line, so none of it is cut.
    EXPECT_GE(detail->titleLabel()->frame().width(),
              detail->titleLabel()->sizeThatFits({1000, 24}).width);
    // The caption panel ends no lower than the carousel.
    EXPECT_LE(panel.maxY(), picked.maxY());
    // Title and count each need a contrast of at least 3 within their frames.
    for (const kit::View* text : std::initializer_list<const kit::View*>{
             detail->titleLabel().get(), detail->itemCountLabel().get()})
      EXPECT_GE(folioDetailContrast(picture, frame(*text)), 3.0) << text->accessibilityIdentifier;
    // The back sign: the middle of its button.
    const kit::Rect back = frame(*detail->backButton());
    // A 20-point square at the button's middle, where its sign is drawn.
    EXPECT_GE(folioDetailContrast(picture, {back.midX() - 10, back.midY() - 10, 20, 20}), 3.0);
    driver().goBack();
    settle();
  }
}

// The carousel is as high as it is wide, a portrait picture higher: the garment shows whole.
TEST_F(FolioDetailVCTest, TheCarouselShowsAGarmentWhole) {
  signIn();
  auto look = folioDetailLookbook(2);
  for (const auto& item : look->clothItems)
    item->image = support::collarToHemPicture();
  auto detail = open(look, FolioDetailVCType::normal);
  window().layoutIfNeeded();
  kit::Renderer renderer(1);
  // The support helpers paint a garment from collar to hem and check that both ends show inside
  // the carousel's frame.
  EXPECT_TRUE(support::showsCollarAndHem(
      renderer.render(window()),
      support::ScreenDriver::frameInWindow(*detail->folioImageSlideView())));
}

// The disc (heart or edit), the page pill and the caption stand on the picture shown, never half
// on it and half on the band beside or above it: for a portrait garment, a landscape one and a
// square one, on the owner's lookbook and another's, and on the next page too.
TEST_F(FolioDetailVCTest, EachOverlayStandsWithinThePictureShown) {
  struct Case {
    int width, height;
    FolioDetailVCType type;
  };
  signIn();
  // Portrait on a normal lookbook, landscape on the owner's (edit), and square on a normal one.
  for (const Case c :
       {Case{60, 80, FolioDetailVCType::normal}, Case{80, 60, FolioDetailVCType::edit},
        Case{64, 64, FolioDetailVCType::normal}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    auto look = folioDetailLookbook(2);
    look->title = "Weekend in the city";
    for (const auto& item : look->clothItems) {
      // Every byte is 200, alpha included: a flat light picture in the case's shape.
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width * c.height * 4), 200);
      item->image = std::make_shared<kit::Image>(c.width, c.height, std::move(rgba));
    }
    auto detail = open(look, c.type);
    const auto& carousel = *detail->folioImageSlideView();
    // Both pages, so the overlays are checked after a scroll too.
    for (const int page : {0, 1}) {
      SCOPED_TRACE(page);
      if (page == 1) {
        // Reaches page 1 by moving the carousel one width to the right.
        carousel.collectionView()->setContentOffset({carousel.bounds().width(), 0});
        settle();
      }
      window().layoutIfNeeded();
      // The part of the carousel the picture covers, in window coordinates.
      const kit::Rect picture = carousel.convertRectTo(carousel.shownPictureRect(), nullptr);
      // Wider than 100 points, so containment below is tested against a real picture rather than
      // an empty rect.
      ASSERT_GT(picture.width(), 100);
      for (const kit::View* overlay : std::initializer_list<const kit::View*>{
               detail->favoritedButton().get(), detail->pageIndicatorLabel().get(),
               detail->captionView().get()}) {
        const kit::Rect frame = support::ScreenDriver::frameInWindow(*overlay);
        EXPECT_TRUE(picture.contains(frame))
            << overlay->accessibilityIdentifier << " reaches off the picture";
      }
      // The page label follows the page: "1/2", then "2/2".
      EXPECT_EQ(detail->pageIndicatorLabel()->text(), std::to_string(page + 1) + "/2");
    }
    driver().goBack();
    settle();
  }
}

// Over a catalogue picture (its garment from a tenth of its height to an eighth above its foot,
// in the middle three fifths of its width) the caption, the page pill and the heart lie on the
// picture's ground, none of them on the garment, also where the title and its count are too long
// to share the line beside the pill; a short caption and the pill share the line along the
// picture's foot, the pill at the right as on every carousel.
TEST_F(FolioDetailVCTest, TheCaptionPillAndHeartLieClearOfTheGarment) {
  kit::PangoTextMeasure::install();
  signIn();
  constexpr int width = 60, height = 80;
  // A light ground of 200 in every byte, with a garment painted 0, 160, 0 over rows 8 to 69 and
  // columns 12 to 47. The alpha bytes are then set to 255.
  std::vector<std::uint8_t> rgba(width * height * 4, 200);
  for (int y = 8; y < 70; ++y)
    for (int x = 12; x < 48; ++x) {
      auto* pixel = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      pixel[0] = 0, pixel[1] = 160, pixel[2] = 0;
    }
  for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
    rgba[alpha] = 255;
  const auto picture = std::make_shared<kit::Image>(width, height, std::move(rgba));
  // A short title, and one too long to share its line with the pill.
  for (const char* title : {"Park walk", "Weekend in the city"}) {
    SCOPED_TRACE(title);
    auto look = folioDetailLookbook(6);
    look->title = title;
    for (const auto& item : look->clothItems)
      item->image = picture;
    auto detail = open(look, FolioDetailVCType::normal);
    window().layoutIfNeeded();
    const std::vector<kit::View*> overlays{detail->captionView().get(),
                                           detail->pageIndicatorLabel().get(),
                                           detail->favoritedButton().get()};
    for (kit::View* overlay : overlays)
      overlay->setHidden(true);  // to see what lies under them
    kit::Renderer renderer(1);
    const auto painted = renderer.render(window());
    // Counts garment pixels under each overlay. Green over 0.5 with red under 0.2 matches the
    // garment's 0, 160, 0 and never the ground's 200 in every channel.
    for (kit::View* overlay : overlays) {
      const kit::Rect frame = support::ScreenDriver::frameInWindow(*overlay);
      int garment = 0;
      for (int y = static_cast<int>(frame.minY()); y < static_cast<int>(frame.maxY()); ++y)
        for (int x = static_cast<int>(frame.minX()); x < static_cast<int>(frame.maxX()); ++x)
          garment += painted.pixel(x, y).green > 0.5 && painted.pixel(x, y).red < 0.2 ? 1 : 0;
      EXPECT_EQ(garment, 0) << overlay->accessibilityIdentifier << " lies on the garment";
      overlay->setHidden(false);
    }
    const kit::Rect caption = support::ScreenDriver::frameInWindow(*detail->captionView());
    const kit::Rect pill = support::ScreenDriver::frameInWindow(*detail->pageIndicatorLabel());
    EXPECT_FALSE(caption.intersects(pill)) << "the pill lies on the caption";
    EXPECT_TRUE(screen().exists(By::text("6 ITEMS")));
    // The count gets at least its one-line width.
    EXPECT_GE(detail->itemCountLabel()->frame().width(),
              detail->itemCountLabel()->sizeThatFits({1000, 30}).width)
        << "the count is cut";
    // Only the short title shares the pill's line, their middles within half a point.
    if (std::string(title) == "Park walk") {
      EXPECT_NEAR(pill.midY(), caption.midY(), 0.5) << "the pill stands off the caption's line";
    }
    driver().goBack();
    settle();
  }
}

// Over a portrait picture the caption shows the title whole and the count with it, whatever the
// title's length: beside it on one line when the line holds both, else with the title wrapped
// and the count beside its last line or under it. The panel holds both, stays on the picture and
// clear of the page pill.
TEST_F(FolioDetailVCTest, TheCaptionShowsTheWholeTitleAndTheCount) {
  kit::PangoTextMeasure::install();
  signIn();
  struct Case {
    const char* title;
    std::size_t titleLines;
  };
  // Titles with the number of lines each should take at the screen's width: one for the first two,
  // then two and three.
  for (const Case c : {Case{"Park walk", 1}, Case{"Weekend in the city", 1},
                       Case{"Weekend in the city centre", 2},
                       Case{"A long weekend of walks along the river and the old town", 3}}) {
    SCOPED_TRACE(c.title);
    auto look = folioDetailLookbook(6);
    look->title = c.title;
    for (const auto& item : look->clothItems)
      item->image = kit::Image::filled({60, 80}, kit::Color::white(0.8));
    auto detail = open(look, FolioDetailVCType::normal);
    window().layoutIfNeeded();
    const kit::Label& title = *detail->titleLabel();
    const kit::Label& count = *detail->itemCountLabel();
    EXPECT_TRUE(screen().exists(By::text("6 ITEMS"))) << "the count does not show";
    const kit::Rect titleFrame = support::ScreenDriver::frameInWindow(title);
    const kit::Rect countFrame = support::ScreenDriver::frameInWindow(count);
    // Laid out at the label's own width, as it is drawn.
    const kit::TextLayout titleText = title.textLayout(titleFrame.width());
    EXPECT_FALSE(titleText.isTruncated()) << "the title is cut";
    EXPECT_EQ(titleText.lines().size(), c.titleLines);
    EXPECT_LE(titleText.size().height, titleFrame.height()) << "a line of the title is cut off";
    // The count is at least as wide as its text needs.
    EXPECT_GE(countFrame.width(), count.sizeThatFits({0, 0}).width) << "the count is cut";
    // The right edge of the texts: the count's, or the widest title line's if that reaches
    // further.
    double textRight = countFrame.maxX();
    for (const kit::Rect& line : title.lineRects()) {
      // Each title line in the same window coordinates as the count's frame, so the two can be
      // compared.
      const kit::Rect drawn = title.convertRectTo(line, nullptr);
      EXPECT_FALSE(drawn.intersects(countFrame)) << "the count lies on the title";
      textRight = std::max(textRight, drawn.maxX());
    }
    const kit::Rect panel = support::ScreenDriver::frameInWindow(*detail->captionView());
    EXPECT_TRUE(panel.contains(titleFrame) && panel.contains(countFrame));
    // The panel may reach at most 9 points past the rightmost text.
    EXPECT_LE(panel.maxX(), textRight + 8 + 1) << "the panel reaches past its texts";
    const auto& carousel = *detail->folioImageSlideView();
    const kit::Rect picture = carousel.convertRectTo(carousel.shownPictureRect(), nullptr);
    ASSERT_LT(picture.width(), picture.height()) << "a portrait picture";
    EXPECT_TRUE(picture.contains(panel)) << "the caption reaches off the picture";
    // The panel ends left of the page pill.
    EXPECT_LT(panel.maxX(),
              support::ScreenDriver::frameInWindow(*detail->pageIndicatorLabel()).minX());
    driver().goBack();
    settle();
  }
}

// The back disc lies wholly on one ground, the dark band beside or above a picture or the picture
// itself, whatever the picture's shape: a disc across the band's edge looks misplaced.
TEST_F(FolioDetailVCTest, TheBackDiscLiesWhollyOnTheBandOrOnThePicture) {
  signIn();
  // A portrait, two landscapes and a square, each filled light grey at 0.8.
  for (const kit::Size shape :
       {kit::Size{60, 80}, kit::Size{100, 80}, kit::Size{160, 90}, kit::Size{64, 64}}) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
    auto look = folioDetailLookbook(2);
    for (const auto& item : look->clothItems)
      item->image = kit::Image::filled(shape, kit::Color::white(0.8));
    auto detail = open(look, FolioDetailVCType::normal);
    window().layoutIfNeeded();
    detail->backButton()->setHidden(true);  // to see what lies under it
    kit::Renderer renderer(1);
    const auto painted = renderer.render(window());
    const kit::Rect back = support::ScreenDriver::frameInWindow(*detail->backButton());
    // Points of the disc over the picture and over the band.
    int onPicture = 0, onBand = 0;
    for (int y = static_cast<int>(back.minY()); y < static_cast<int>(back.maxY()); ++y)
      for (int x = static_cast<int>(back.minX()); x < static_cast<int>(back.maxX()); ++x) {
        // Only points within 18 of the middle count, so the round disc is checked rather than the
        // button's square. Red over 0.5 is the light picture; anything darker is the band.
        if (std::hypot(x + 0.5 - back.midX(), y + 0.5 - back.midY()) > 18)
          continue;
        (painted.pixel(x, y).red > 0.5 ? onPicture : onBand) += 1;
      }
    // One of the two counts must be zero, so the whole disc stands on one ground.
    ASSERT_TRUE(onPicture == 0 || onBand == 0)
        << "the back disc lies across the band's edge: " << onPicture << " points on the picture, "
        << onBand << " on the band";
    driver().goBack();
    settle();
  }
}

TEST_F(FolioDetailVCTest, TabsScrollThePagesAndTheItemsTabExpandsTheDetail) {
  signIn();
  auto detail = open(folioDetailLookbook(4), FolioDetailVCType::normal);
  auto& tabs = *detail->tabBarView();
  // Collapsed, the tab bar sits at 375 from the top.
  EXPECT_EQ(detail->tabBarTopConstant(), 375);
  this->screen().tap(*tabs.button(2));
  settle();
  EXPECT_EQ(detail->tabBarIndex(), 2);
  EXPECT_EQ(detail->tabBarTopConstant(), 375);  // no expanding for the comments
  this->screen().tap(*tabs.button(1));
  settle();
  EXPECT_EQ(detail->tabBarIndex(), 1);
  // The items' tab expands the detail to EXPAND_TOP_OFFSET.
  EXPECT_EQ(detail->tabBarTopConstant(), FolioDetailVC::EXPAND_TOP_OFFSET);
  // The current tab toggles.
  this->screen().tap(*tabs.button(1));
  settle();
  EXPECT_EQ(detail->tabBarTopConstant(), 375);
  this->screen().tap(*tabs.button(1));
  settle();
  EXPECT_EQ(detail->tabBarTopConstant(), FolioDetailVC::EXPAND_TOP_OFFSET);
  // Another lookbook's change is ignored.
  auto other = folioDetailLookbook(2);
  // f-2, not the f-1 shown, and favourited, so a wrong match would select this heart.
  other->id = "f-2";
  other->isFavorited = true;
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didUpdateFavoriteFolioItem, nullptr,
      {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(other)}});
  EXPECT_FALSE(detail->favoritedButton()->isSelected());
}

// A tap on the carousel opens the item of the page shown, but not in the bands along its top and
// bottom edges, where the back, edit and caption lie; the page label follows a swipe.
TEST_F(FolioDetailVCTest, ACarouselTapOpensThePagesItemOutsideItsEdgeBands) {
  signIn();
  auto look = folioDetailLookbook(4);
  for (const auto& item : look->clothItems)
    item->freshTimestamp = kit::Date::now();  // no refresh before opening
  std::vector<std::string> opened;
  // Records the id of each item opened, in place of its detail screen.
  tavlin::Screens::shared().makeClothItemDetailVC = [&](const std::shared_ptr<ClothItem>& item) {
    opened.push_back(item->id);
    return std::make_shared<kit::ViewController>();
  };
  auto detail = open(look, FolioDetailVCType::normal);
  const kit::Rect carousel = support::ScreenDriver::frameInWindow(*detail->folioImageSlideView());
  // Four fifths across, where a tap at the carousel's middle height opens its item, as the last
  // tap shows.
  const double x = carousel.minX() + carousel.width() * 0.8;
  // 90 below the top and 30 above the bottom, both inside the edge bands, so neither tap opens
  // anything.
  for (const double y : {carousel.minY() + 90, carousel.maxY() - 30}) {
    this->screen().tapAt({x, y});
    settle();
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(navigation().topViewController(), detail);
  // The page label and the tapped item follow the page shown.
  EXPECT_EQ(detail->pageIndicatorLabel()->text(), "1/4");
  // A left swipe shows the next page, 2/4, and the tap then opens its item, i-2.
  this->screen().swipe(*detail->folioImageSlideView(), support::SwipeDirection::left);
  settle();
  EXPECT_EQ(detail->pageIndicatorLabel()->text(), "2/4");
  this->screen().tapAt({x, carousel.midY()});
  settle();
  EXPECT_EQ(opened, (std::vector<std::string>{"i-2"}));
}

// A fast flick up a list opens the detail; a fast flick down closes it while the list is pulled
// below its top; slower drags leave it.
TEST_F(FolioDetailVCTest, FlicksOfAListOpenAndCloseTheDetail) {
  signIn();
  // Enough items for the grid to scroll.
  auto detail = open(folioDetailLookbook(10), FolioDetailVCType::normal);
  // The collapsed top, to compare against after each flick.
  const double collapsed = detail->tabBarTopConstant();
  const auto& grid = *detail->itemsCollectionView();
  // The second vector is the release speed: 800 upward is not enough, while 2000 expands the
  // detail.
  this->screen().drag(grid, {0, -120}, {0, -800});
  settle();
  EXPECT_EQ(detail->tabBarTopConstant(), collapsed) << "not fast enough";
  this->screen().drag(grid, {0, -120}, {0, -2000});
  settle();
  EXPECT_EQ(detail->tabBarTopConstant(), FolioDetailVC::EXPAND_TOP_OFFSET);
  // The grid is scrolled down more than 40, so the next downward flick only scrolls it.
  ASSERT_GT(grid.contentOffset().y, 40);
  this->screen().drag(grid, {0, 40}, {0, 2000});
  settle();
  EXPECT_EQ(detail->tabBarTopConstant(), FolioDetailVC::EXPAND_TOP_OFFSET) << "not pulled down";
  // Back to the top; a fast flick down from there closes the detail.
  this->screen().scroll(grid, {0, -grid.contentOffset().y});
  settle();
  this->screen().drag(grid, {0, 120}, {0, 2000});
  settle();
  EXPECT_EQ(detail->tabBarTopConstant(), collapsed);
}

}  // namespace

namespace {

// The info page lists who made the lookbook, its designers once each in order, its description
// and its votes, and follows the lookbook when the editor changes it.
TEST_F(FolioDetailVCTest, TheInfoPageListsTheLookbookAndFollowsItsChanges) {
  signIn();
  auto look = folioDetailLookbook(4);
  // The four items' designers include a repeat and an empty one, which the page drops, leaving
  // "Maison Orre, Vell Atelier".
  const char* designers[] = {"Maison Orre", "Vell Atelier", "Maison Orre", ""};
  for (std::size_t i = 0; i < look->clothItems.size(); ++i)
    look->clothItems[i]->title = designers[i];
  look->subtitle = "Ada Marsh";  // the owner's full name, as the editor saves it
  look->itemDescription = "Layers for a cold morning.";
  look->dazzoCount = 12;
  look->passCount = 3;
  auto detail = open(look, FolioDetailVCType::normal);
  screen().tap(*detail->tabBarView()->button(0));
  settle();
  EXPECT_EQ(detail->tabBarIndex(), 0);
  // Four rows: the owner's name after "By", the designers, the description, and the votes 12 and
  // 3.
  EXPECT_EQ(detail->infoTexts(),
            (std::vector<std::string>{"By Ada Marsh", "Designers: Maison Orre, Vell Atelier",
                                      "Layers for a cold morning.", "12 Dazzo \u00b7 3 Pass"}));
  ASSERT_EQ(detail->infoTableView()->numberOfRowsInSection(0), 4);
  auto row = std::dynamic_pointer_cast<tavlin::UserInfoCell>(
      detail->infoTableView()->cellForRow(kit::IndexPath{0, 1}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->shownText(), "Designers: Maison Orre, Vell Atelier");
  EXPECT_TRUE(screen().exists(By::text("By Ada Marsh")));

  // The editor changed the shared lookbook: the page follows the notification.
  look->clothItems.erase(look->clothItems.begin());
  look->subtitle.reset();
  look->itemDescription.reset();
  look->dazzoCount = look->passCount = 0;
  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didUpdateFolioItem, nullptr,
      {{tavlin::UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(look)}});
  settle();
  EXPECT_EQ(detail->infoTexts(),
            (std::vector<std::string>{"Designers: Vell Atelier, Maison Orre"}));
  EXPECT_EQ(detail->infoTableView()->numberOfRowsInSection(0), 1);
  EXPECT_FALSE(screen().exists(By::text("By Ada Marsh")));
}

TEST_F(FolioDetailVCTest, TheCommentsPageListsItsCommentsOrSaysThereAreNone) {
  signIn();
  auto detail = open(folioDetailLookbook(2), FolioDetailVCType::normal);
  screen().tap(*detail->tabBarView()->button(2));
  settle();
  // With no comments there are no rows, and the none text shows.
  EXPECT_EQ(detail->commentTableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(screen().exists(By::text(FolioDetailVC::kNoCommentsText)));

  auto first = std::make_shared<tavlin::Comment>("c-1");
  first->byUsername = "ada";
  first->caption = "Love the coat";
  auto second = std::make_shared<tavlin::Comment>("c-2");
  second->byUsername = "bo";
  second->caption = "Where is the scarf from?";
  // The null in the middle is skipped: three entries give two rows, and the second row shows the
  // second comment.
  detail->setComments({first, nullptr, second});
  settle();
  EXPECT_FALSE(screen().exists(By::text(FolioDetailVC::kNoCommentsText)));
  ASSERT_EQ(detail->commentTableView()->numberOfRowsInSection(0), 2);
  auto row = std::dynamic_pointer_cast<tavlin::CommentTableCell>(
      detail->commentTableView()->cellForRow(kit::IndexPath{0, 1}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->usernameLabel()->text(), "bo");
  EXPECT_EQ(row->captionLabel()->text(), "Where is the scarf from?");
  // Selecting a row only deselects it.
  screen().tap(*row);
  settle();
  EXPECT_TRUE(detail->commentTableView()->indexPathsForSelectedRows().empty());
  EXPECT_EQ(navigation().topViewController(), detail);
}

}  // namespace
