/*
 * Tests for DesignerTableCell. makeCell builds rows whose delegate is the fixture's
 * DesignerRowScreen, pushed in SetUp, which counts the favourite and follow taps reported to it.
 * Signed in, a favourite goes to /apis/addRemoveFavoriteDesigner. The mark changes only on the
 * service's answer, on every row with the same designer id, while a pending request blocks taps
 * from any row and a failure shows an alert and keeps the old state. Signed out, only a screen
 * delegate gets a sign-in alert. Follow changes arrive through the didUpdateFollowDesigner
 * notification.
 */
#include "src/shop/DesignerTableCell.hpp"

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/discovery/ClothItemView.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/User.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::LoopbackServer;
using tavlin::Designer;
using tavlin::DesignerTableCell;

// A screen showing designer rows, recording the taps the rows report.
class DesignerRowScreen : public kit::ViewController, public tavlin::DesignerTableCellDelegate {
 public:
  // Only counts, so a test can tell whether a tap reached the delegate at all.
  void designerTableCellDidTapFavorite(DesignerTableCell&, kit::Button&) override {
    ++favoriteTaps;
  }
  void designerTableCellDidTapFollow(DesignerTableCell&, kit::Button&) override { ++followTaps; }
  int favoriteTaps = 0;
  int followTaps = 0;
};

// A delegate that is not a screen.
class DesignerRowPlainDelegate : public tavlin::DesignerTableCellDelegate {};

// Builds a designer with username "brand" + id and full name "Brand " + id; it is not favourited
// unless asked.
std::shared_ptr<Designer> designerRowDesigner(const std::string& id, bool favorited = false) {
  auto designer = Designer::make(id, "brand" + id);
  designer->fullName = "Brand " + id;
  designer->isFavorited = favorited;
  return designer;
}

// A 4x4 black PNG as raw bytes for the delayed avatar reply.
std::string designerRowPNG() {
  const auto bytes = *kit::Image::filled({4, 4}, kit::Color::black())->pngData();
  return {bytes.begin(), bytes.end()};
}

class DesignerTableCellTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // The delegate is set before config, so the row has its delegate from the start.
  std::shared_ptr<DesignerTableCell> makeCell(const std::shared_ptr<Designer>& designer) {
    auto cell = std::make_shared<DesignerTableCell>();
    cell->delegate = screen_;
    cell->config(designer);
    return cell;
  }
  // True when the topmost presented screen is an AlertController.
  bool anAlertShows() {
    return std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()) != nullptr;
  }

  // The delegate screen is pushed on the navigation stack, so alerts have a screen in view to be
  // presented from.
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    screen_ = push(std::make_shared<DesignerRowScreen>());
  }
  // The fixture drops its reference to the screen before the environment is torn down.
  void TearDown() override {
    screen_.reset();
    ScreenTestEnvironment::TearDown();
  }

  std::shared_ptr<DesignerRowScreen> screen_;
};

// With no full name the label is empty, and the username is shown with "@". A followed designer
// reads "FOLLOWING". By default only the follow button shows: the favourite and profile-image
// buttons are at alpha 0 and the name is indented 20. The favourite style swaps the two buttons'
// alphas, and raw value 2 is no style.
TEST_F(DesignerTableCellTest, ShowsNamesAndTheFollowButtonByDefault) {
  auto nameless = Designer::make("d1", "somebrand");
  nameless->isFollowing = true;
  auto cell = makeCell(nameless);

  EXPECT_EQ(cell->fullNameLabel()->text(), "");
  EXPECT_EQ(cell->usernameLabel()->text(), "@somebrand");
  EXPECT_EQ(cell->followButton()->title(kit::ControlState::normal), "FOLLOWING");
  EXPECT_EQ(cell->followButton()->alpha(), 1);
  EXPECT_EQ(cell->favoritedButton()->alpha(), 0);
  EXPECT_EQ(cell->profileImageButton()->alpha(), 0);
  EXPECT_EQ(cell->fullNameLeading(), 20);

  cell->config(designerRowDesigner("d2"));
  EXPECT_EQ(cell->fullNameLabel()->text(), "Brand d2");
  EXPECT_EQ(cell->followButton()->title(kit::ControlState::normal), "FOLLOW");

  cell->setRightButtonStyle(DesignerTableCell::RightButtonStyle::favorite);
  EXPECT_EQ(cell->followButton()->alpha(), 0);
  EXPECT_EQ(cell->favoritedButton()->alpha(), 1);
  EXPECT_FALSE(DesignerTableCell::rightButtonStyleFromRaw(2).has_value());
}

// The favourite button draws the item cards' hearts in the accent colour, never a letter.
TEST_F(DesignerTableCellTest, TheFavouriteButtonShowsTheCardsHeartPictures) {
  // Both states are checked: selection follows isFavorited, there is no title, the image is the
  // card's filled or outline heart, and the tint is accentColor.
  for (const bool favorited : {false, true}) {
    SCOPED_TRACE(favorited);
    auto cell = makeCell(designerRowDesigner("d1", favorited));
    cell->setRightButtonStyle(DesignerTableCell::RightButtonStyle::favorite);
    const auto& heart = *cell->favoritedButton();
    EXPECT_EQ(heart.isSelected(), favorited);
    EXPECT_FALSE(heart.currentTitle());
    EXPECT_EQ(heart.currentImage(), favorited ? tavlin::ClothItemView::heartImage()
                                              : tavlin::ClothItemView::heartOutlineImage());
    EXPECT_EQ(heart.tintColor(), tavlin::accentColor);
  }
}

// Three rows: the tapped one, a twin holding a separate Designer object with the same id d1, and
// d2. After the answer the tapped row and the twin are marked, d2 is not, and the request names
// d1.
TEST_F(DesignerTableCellTest, AFavouriteFollowsTheServiceAnswerOnEveryRowOfThatDesigner) {
  signIn();
  server().reply("/apis/addRemoveFavoriteDesigner",
                 json{{"status", "success"}, {"message", "Designer added to favourites"}});
  auto tapped = makeCell(designerRowDesigner("d1"));
  // Another record of the same designer on another row, and a row of someone else.
  auto twin = makeCell(designerRowDesigner("d1"));
  auto other = makeCell(designerRowDesigner("d2"));

  // sendActions fires the tap directly, without hit-testing the button.
  tapped->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  EXPECT_EQ(screen_->favoriteTaps, 1);
  // Nothing is guessed before the answer.
  EXPECT_FALSE(tapped->favoritedButton()->isSelected());
  waitFor([&] { return tapped->favoritedButton()->isSelected(); });

  EXPECT_TRUE(tapped->designer()->isFavorited);
  EXPECT_TRUE(twin->favoritedButton()->isSelected());
  EXPECT_FALSE(other->favoritedButton()->isSelected());
  EXPECT_EQ(onlyRequest().json()["designer_id"], "d1");
}

// While d1's request is held, taps on the same row and on the twin send nothing. On release both
// rows turn selected, and the total stays one request.
TEST_F(DesignerTableCellTest, TapsWhileTheDesignersHeartIsOnItsWaySendNothingFromAnyRow) {
  signIn();
  support::HeldReply reply(json{{"status", "success"}, {"message", "Designer added"}});
  server().reply("/apis/addRemoveFavoriteDesigner", reply.handler());
  auto tapped = makeCell(designerRowDesigner("d1"));
  auto twin = makeCell(designerRowDesigner("d1"));
  tapped->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  ASSERT_TRUE(server().waitForRequests(1));
  tapped->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  twin->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u) << "the service flips the mark per request";
  reply.release();
  waitFor([&] { return tapped->favoritedButton()->isSelected(); });
  EXPECT_TRUE(twin->favoritedButton()->isSelected());
  EXPECT_EQ(server().requestCount(), 1u);
}

// A failing reply shows its own message in an alert, and the row stays favourited as it was.
TEST_F(DesignerTableCellTest, AFailedFavouriteSaysSoAndKeepsTheStateItHad) {
  signIn();
  server().reply("/apis/addRemoveFavoriteDesigner",
                 json{{"status", "fail"}, {"message", "Designer could not be saved"}});
  auto cell = makeCell(designerRowDesigner("d1", true));

  cell->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  waitFor([&] { return anAlertShows(); });

  EXPECT_EQ(driver().alert()->message(), "Designer could not be saved");
  EXPECT_TRUE(cell->favoritedButton()->isSelected());
  EXPECT_TRUE(cell->designer()->isFavorited);
}

// Signed out with a screen delegate, a tap shows the sign-in alert. favoriteTaps and followTaps
// stay 0 through both parts of the test, so signed-out taps never reach the delegate's callbacks.
// With a delegate that is not a screen, no alert shows and no request is sent.
TEST_F(DesignerTableCellTest, SignedOutTapsAskToSignInOnlyOnAScreenAndChangeNothing) {
  tavlin::currentUser = nullptr;
  auto cell = makeCell(designerRowDesigner("d1"));

  cell->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  settle();
  ASSERT_TRUE(anAlertShows());
  EXPECT_EQ(driver().alert()->title(), std::optional<std::string>("You are not signed in"));
  EXPECT_EQ(driver().alert()->message(), "Please sign into your account to do more.");
  driver().tapAlertAction("OK");

  auto plain = std::make_shared<DesignerRowPlainDelegate>();
  cell->delegate = plain;
  cell->favoritedButton()->sendActions(kit::ControlEvent::touchUpInside);
  cell->followButton()->sendActions(kit::ControlEvent::touchUpInside);
  settle();
  EXPECT_FALSE(anAlertShows());
  EXPECT_EQ(screen_->favoriteTaps, 0);
  EXPECT_EQ(screen_->followTaps, 0);
  EXPECT_FALSE(cell->designer()->isFavorited);
  EXPECT_EQ(server().requestCount(), 0u);
}

// The notification carries a different Designer object with the same id, d1, now following. The
// row's title turns to "FOLLOWING", and its designer reads as following.
TEST_F(DesignerTableCellTest, AFollowOfAnotherRecordOfTheDesignerUpdatesTheRow) {
  auto cell = makeCell(designerRowDesigner("d1"));
  auto elsewhere = designerRowDesigner("d1");
  elsewhere->isFollowing = true;

  kit::NotificationCenter::defaultCenter().post(
      tavlin::NotificationName::didUpdateFollowDesigner, nullptr,
      {{tavlin::UserInfoKey::kDesigner, std::static_pointer_cast<kit::Object>(elsewhere)}});

  EXPECT_EQ(cell->followButton()->title(kit::ControlState::normal), "FOLLOWING");
  EXPECT_TRUE(cell->designer()->isFollowing);
}

// The late avatar for d1 arrives after the row shows d2, and the profile button must have no
// image.
TEST_F(DesignerTableCellTest, ALateAvatarNeverShowsAfterTheRowIsReused) {
  server().reply("/img/late.png",
                 LoopbackServer::Reply::raw(designerRowPNG(), 200, "image/png").after(0.2));
  auto first = designerRowDesigner("d1");
  first->profileImageURL = server().url("/img/late.png");
  auto cell = makeCell(first);

  cell->config(designerRowDesigner("d2"));
  bool loaded = false;
  kit::ImageCache::shared().loadImage(
      server().url("/img/late.png"),
      [&](auto image, auto, const std::string&) { loaded = image != nullptr; });
  waitFor([&] { return loaded; });
  settle();

  EXPECT_EQ(cell->profileImageButton()->image(kit::ControlState::normal), nullptr);
}

// A designer's row and a person's row follow alike: the same box, corners, letters and colours
// for FOLLOW and for FOLLOWING.
TEST_F(DesignerTableCellTest, ADesignerRowFollowsInTheLookOfAPersonsRow) {
  // accentColor is set to a known colour, so the unfollowed background can be told apart from
  // white. The designer row's follow button must match the person row's extraInfoLabel in text,
  // font, colours, border, corners and size, both following and not.
  tavlin::accentColor = kit::Color{0.7, 0.25, 0.3, 1};
  for (const bool following : {false, true}) {
    SCOPED_TRACE(following ? "following" : "not following");
    auto designer = designerRowDesigner("d7");
    designer->isFollowing = following;
    auto designerRow = makeCell(designer);
    // Only the designer row is given a width; the two boxes must still come out the same size.
    designerRow->setFrame({0, 0, 375, 64});
    designerRow->layoutIfNeeded();
    auto person = std::make_shared<tavlin::User>("u-31", "noor");
    person->isFollowing = following;
    auto personRow = std::make_shared<tavlin::UserTableCell>();
    personRow->config(person, false);
    personRow->layoutIfNeeded();

    const auto& button = *designerRow->followButton();
    const auto& label = *personRow->extraInfoLabel();
    EXPECT_EQ(button.title(kit::ControlState::normal), label.text());
    EXPECT_EQ(button.titleLabel()->font(), label.font());
    EXPECT_EQ(button.titleColor(kit::ControlState::normal), label.textColor());
    EXPECT_EQ(button.backgroundColor(), label.backgroundColor());
    EXPECT_EQ(button.layer().borderColor, label.layer().borderColor);
    EXPECT_EQ(button.layer().borderWidth, label.layer().borderWidth);
    EXPECT_EQ(button.layer().cornerRadius, label.layer().cornerRadius);
    EXPECT_EQ(button.frame().size, label.frame().size);
    EXPECT_EQ(*button.backgroundColor(), following ? kit::Color::white() : tavlin::accentColor);
  }
}

}  // namespace
