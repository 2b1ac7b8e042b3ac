/*
 * Tests the profile editor ProfileEditVC inside its ProfileEditVCContainer, over a signed-in user
 * "ada" who is also saved to storage. The container holds the back and done buttons and the
 * delegate. The editor holds the fields and updateUserInfo, the changes it would send. The tests
 * cover leaving unchanged, placeholders, full-screen presentation, change tracking and colours,
 * typing filters and limits, the unsaved-changes question, saving, a second Done while a save is
 * in flight, and a failed save.
 */
#include "src/accounts/ProfileEditVC.hpp"

#include <memory>
#include <string>

#include "platform/foundation/Text.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ModalPresentationStyle.hpp"
#include "platform/ui/TextField.hpp"
#include "src/accounts/ProfileEditVCContainer.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/User.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ProfileEditVC;
using tavlin::ProfileEditVCContainer;

class ProfileEditRecorder : public tavlin::ProfileEditVCDelegate {
 public:
  // Counts the delegate calls that report a save went through.
  void profileEditVCDidSaveUserInfo(ProfileEditVC&) override { ++saves; }
  int saves = 0;
};

class ProfileEditVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The edited user is also the current user and is saved to storage, so what a save writes can
    // be compared after reloading.
    user = tavlin::User::make("u-1", "ada");
    user->fullName = "Ada Lovelace";
    user->location = "London";
    user->bio = "Engines and lace";
    tavlin::currentUser = user;
    tavlin::saveCurrentUser(user);
  }
  void open() {
    // The container is given its user and delegate before it is presented, and editor is taken
    // from it once it is shown.
    frame = std::make_shared<ProfileEditVCContainer>();
    frame->user = user;
    frame->delegate = recorder;
    present(frame);
    editor = frame->profileEditVC;
  }
  kit::Color colourOf(const std::shared_ptr<kit::TextField>& field) { return field->textColor(); }
  // The editor counts as shown while its container still has a presenting controller.
  bool editorShown() const { return frame->presentingViewController() != nullptr; }
  // The detail text of the banner currently up, or empty text when there is none.
  std::string bannerText() {
    auto banner = kit::Banner::current();
    return banner ? banner->detailLabel()->text() : std::string();
  }
  std::shared_ptr<tavlin::User> user;
  std::shared_ptr<ProfileEditRecorder> recorder = std::make_shared<ProfileEditRecorder>();
  std::shared_ptr<ProfileEditVCContainer> frame;
  std::shared_ptr<ProfileEditVC> editor;
};

TEST_F(ProfileEditVCTest, UnchangedItLeavesWithoutAQuestion) {
  open();
  EXPECT_EQ(editor->usernameTextField()->text(), "ada");
  // "Engines and lace" is 16 characters, counted against a limit of 500.
  EXPECT_EQ(editor->bioCharactersCountLabel()->text(), "16/500");
  EXPECT_EQ(editor->bioTextView()->font(), editor->usernameTextField()->font())
      << "the bio reads like the fields around it";
  // Done starts off, and the untouched location field shows black.
  EXPECT_FALSE(frame->doneButton()->isEnabled());
  EXPECT_EQ(colourOf(editor->locationTextField()), kit::Color::black());
  screen().tap(By::identifier(ProfileEditVCContainer::kBackButtonIdentifier));
  settle();
  EXPECT_FALSE(editorShown());
}

// Each row's field is named by the word beside it; a grey placeholder that only says that word
// again tells nobody anything, so a field shows an example or nothing. The web address is
// spelled as the sign-up form's.
TEST_F(ProfileEditVCTest, NoPlaceholderRepeatsItsRowAndTheWebAddressIsSpelledAsAtSignUp) {
  user->location = std::nullopt;  // empty fields show their placeholders
  open();
  // The first sibling label with text is taken as the row's name.
  const auto labelBeside = [](const kit::TextField& field) -> std::string {
    for (const auto& sibling : field.superview()->subviews())
      if (const auto label = std::dynamic_pointer_cast<kit::Label>(sibling);
          label && !label->text().empty())
        return label->text();
    return "";
  };
  // Lower-cased with spaces removed, so "Full Name" and "fullname" compare equal.
  const auto bare = [](const std::string& text) {
    std::string kept;
    for (const char c : kit::Text::lowercased(text))
      if (c != ' ')
        kept += c;
    return kept;
  };
  const char* rows[] = {
      ProfileEditVC::kUsernameFieldIdentifier, ProfileEditVC::kFullNameFieldIdentifier,
      ProfileEditVC::kMainURLFieldIdentifier,  ProfileEditVC::kLocationFieldIdentifier,
      ProfileEditVC::kFacebookFieldIdentifier, ProfileEditVC::kInstagramFieldIdentifier,
      ProfileEditVC::kTwitterFieldIdentifier,
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const auto field = screen().find<kit::TextField>(By::identifier(row));
    const std::string label = labelBeside(*field);
    ASSERT_FALSE(label.empty());
    // A placeholder that equals its row's label after that folding fails the check.
    EXPECT_NE(bare(field->placeholder()), bare(label)) << field->placeholder();
  }

  const std::string webAddress = labelBeside(*editor->mainURLTextField());
  // The editor is closed before the sign-up extras form is shown on its own, and that form's blog
  // field placeholder must read the same as the web address row's label.
  frame->dismiss(false);
  settle();
  auto extras = std::make_shared<tavlin::SignUpExtraInfoVC>();
  present(extras);
  EXPECT_EQ(extras->blogURLTextField()->placeholder(), webAddress);
}

TEST_F(ProfileEditVCTest, OpenedFullScreenItStaysUprightUnderALightStatusBar) {
  frame = std::make_shared<ProfileEditVCContainer>();
  frame->user = user;
  // Full screen instead of the default presentation, to check the status bar and orientation the
  // container asks for.
  frame->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(frame);
  EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::lightContent);
  EXPECT_EQ(frame->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
  EXPECT_EQ(frame->preferredInterfaceOrientationForPresentation(),
            kit::InterfaceOrientation::portrait);
}

TEST_F(ProfileEditVCTest, ChangedFieldsTurnGreenAndAreCollected) {
  user->twitterURL = " tw.example ";  // white space at an end counts as a change at once
  open();
  // The trimmed value differs from the stored one, so it is collected under twitter_profile_URL as
  // soon as the editor opens.
  EXPECT_EQ(editor->updateUserInfo, (json{{"twitter_profile_URL", "tw.example"}}));
  EXPECT_TRUE(frame->doneButton()->isEnabled());

  auto location = editor->locationTextField();
  // Deleting the six letters of "London" empties the field.
  screen().deleteBackward(*location, 6);
  settle();
  EXPECT_EQ(colourOf(location), tavlin::likedGreen());
  EXPECT_EQ(editor->updateUserInfo.at("location"), "") << "a cleared field sends empty text";

  // Typing the original text back turns the field black again and drops it from updateUserInfo.
  screen().type(*location, "London");
  settle();
  EXPECT_EQ(colourOf(location), kit::Color::black());
  EXPECT_FALSE(editor->updateUserInfo.contains("location"));
}

TEST_F(ProfileEditVCTest, TheUserNameAndFullNameFilters) {
  struct Case {
    const char* identifier;
    std::string before, typed, after, banner;
  };
  // Each row gives the field, its text before, what is typed, the text after and the banner shown,
  // empty for none. For example, 50 "a"s plus "b" stays at 50 with kUsernameLengthText, while 49
  // plus "b" reaches 50 and is taken. 49 "x"s, "e" and an emoji make 51 and are refused.
  const Case cases[] = {
      {ProfileEditVC::kUsernameFieldIdentifier, "ada", "B", "adab", ""},
      {ProfileEditVC::kUsernameFieldIdentifier, "ada", "-", "ada",
       ProfileEditVC::kUsernameCharactersText},
      {ProfileEditVC::kUsernameFieldIdentifier, std::string(49, 'a'), "b",
       std::string(49, 'a') + "b", ""},
      {ProfileEditVC::kUsernameFieldIdentifier, std::string(50, 'a'), "b", std::string(50, 'a'),
       ProfileEditVC::kUsernameLengthText},
      {ProfileEditVC::kFullNameFieldIdentifier, std::string(50, 'x'), "y", std::string(50, 'x'),
       ProfileEditVC::kFullNameLengthText},
      // The limit counts characters: a flag is one, and so is a letter with its accent.
      {ProfileEditVC::kFullNameFieldIdentifier, std::string(49, 'x'), "\U0001F1EB\U0001F1F7",
       std::string(49, 'x') + "\U0001F1EB\U0001F1F7", ""},
      {ProfileEditVC::kFullNameFieldIdentifier, std::string(49, 'x') + "e", "\u0301",
       std::string(49, 'x') + "e\u0301", ""},
      {ProfileEditVC::kFullNameFieldIdentifier, std::string(49, 'x') + "e", "\U0001F600",
       std::string(49, 'x') + "e", ProfileEditVC::kFullNameLengthText},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto field = screen().find<kit::TextField>(By::identifier(c.identifier));
    // setText fills the field without going through the filter; only the typing below is judged.
    field->setText(c.before);
    screen().type(*field, c.typed);
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(bannerText(), c.banner);
    // A banner left up would be read by the next case.
    if (auto banner = kit::Banner::current())
      banner->dismiss(false);
    settle();
  }
}

TEST_F(ProfileEditVCTest, TheBioCountsRefusesThe501stCharacterAndReturnEndsEditing) {
  open();
  auto bio = editor->bioTextView();
  // 499 "b"s, then "c" makes 500. "d" is the 501st and is refused with kBioLengthText.
  bio->setText(std::string(499, 'b'));
  screen().type(*bio, "c");
  EXPECT_EQ(editor->bioCharactersCountLabel()->text(), "500/500");
  screen().type(*bio, "d");
  // size() counts bytes, which equal characters here because every character is ASCII.
  EXPECT_EQ(bio->text().size(), 500u);
  EXPECT_EQ(bannerText(), ProfileEditVC::kBioLengthText);
  // Characters, not UTF-16 units: a flag typed as the 500th character is taken and counts one.
  bio->setText(std::string(499, 'b'));
  // The flag is two code points and four UTF-16 units but one character, so it fits as the 500th.
  screen().type(*bio, "\U0001F1EB\U0001F1F7");
  EXPECT_EQ(bio->text(), std::string(499, 'b') + "\U0001F1EB\U0001F1F7");
  EXPECT_EQ(editor->bioCharactersCountLabel()->text(), "500/500");
  bio->setText("short");
  // Return is not inserted into the bio; it ends editing instead.
  screen().type(*bio, "\n");
  EXPECT_EQ(bio->text(), "short");
  EXPECT_FALSE(bio->isFirstResponder());
}

TEST_F(ProfileEditVCTest, BackAfterAChangeAsksFirst) {
  open();
  // Any typed change, here "!" after London, makes back ask first.
  screen().type(*editor->locationTextField(), "!");
  settle();
  screen().tap(By::identifier(ProfileEditVCContainer::kBackButtonIdentifier));
  settle();
  auto alert = driver().alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), ProfileEditVC::kUnsavedTitle);
  EXPECT_EQ(alert->message(), ProfileEditVC::kUnsavedMessage);
  // Stay keeps the editor open with the typed text still in it.
  driver().tapAlertAction("Stay");
  settle();
  EXPECT_TRUE(editorShown());
  EXPECT_EQ(editor->locationTextField()->text(), "London!");
  screen().tap(By::identifier(ProfileEditVCContainer::kBackButtonIdentifier));
  settle();
  // Discard closes the editor without writing anything to the user.
  driver().tapAlertAction("Discard");
  settle();
  EXPECT_FALSE(editorShown());
  EXPECT_EQ(user->location, "London") << "nothing was written";
}

// The question about unsaved changes bolds Stay, the answer that backs out, as every other
// question bolds its cancel answer; Return and Escape take it: every edit stays, and only a click
// on Discard throws them away.
TEST_F(ProfileEditVCTest, TheUnsavedQuestionBoldsStayAndNoKeyThrowsTheEditsAway) {
  open();
  // Edits in a field, the bio and the web address, so the check below covers each kind of input.
  screen().type(*editor->fullNameTextField(), " King");
  screen().type(*editor->bioTextView(), " and looms");
  screen().type(*editor->mainURLTextField(), "ada.example");
  settle();
  for (const auto key : {kit::Key::returnKey, kit::Key::escape}) {
    SCOPED_TRACE(key == kit::Key::returnKey ? "Return" : "Escape");
    screen().tap(By::identifier(ProfileEditVCContainer::kBackButtonIdentifier));
    settle();
    const auto alert = driver().alert();
    ASSERT_TRUE(alert);
    const auto bold = [&](const char* answer) {
      // An answer counts as bold when its button's title font is the bold system font at size 17.
      return alert->buttonFor(*alert->action(answer))->titleLabel()->font() ==
             kit::Font::boldSystemFont(17);
    };
    ASSERT_TRUE(bold("Stay"));
    ASSERT_FALSE(bold("Discard"));
    // Neither key may pick Discard.
    screen().pressKey(key);
    settle();  // the alert goes,
    settle();  // then the editor would, had the key discarded
    ASSERT_FALSE(std::dynamic_pointer_cast<kit::AlertController>(driver().topMostPresented()))
        << "the question stays";
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(editor->fullNameTextField()->text(), "Ada Lovelace King");
    EXPECT_EQ(editor->bioTextView()->text(), "Engines and lace and looms");
    EXPECT_EQ(editor->mainURLTextField()->text(), "ada.example");
  }
  EXPECT_EQ(user->fullName, "Ada Lovelace") << "nothing was written";
}

TEST_F(ProfileEditVCTest, SaveSendsTheChangesWritesAllTextsAndStoresTheUser) {
  // The update reply carries a message, which the done handler logs.
  server().reply("/apis/updateProfile", json{{"status", "success"}, {"message", "Updated"}});
  open();
  // A blank typed at the end is trimmed away, so location is not sent.
  screen().type(*editor->locationTextField(), " ");  // trimmed: no change
  editor->fullNameTextField()->setText(" Ada King ");
  // setText does not go through the field's change handling, so checkUserInfoModified is called to
  // collect the change.
  editor->checkUserInfoModified();
  screen().tap(By::identifier(ProfileEditVCContainer::kDoneButtonIdentifier));
  ASSERT_TRUE(server().waitForRequests(1));
  waitFor([&] { return recorder->saves > 0; });
  settle();
  // Only the changed name, trimmed, and the user's id are sent.
  EXPECT_EQ(server().requests().at(0).json(), (json{{"name", "Ada King"}, {"user_id", "u-1"}}));
  EXPECT_EQ(recorder->saves, 1);
  EXPECT_EQ(user->fullName, "Ada King");
  EXPECT_EQ(user->location, "London");
  EXPECT_EQ(user->twitterURL, std::nullopt) << "a field that was not sent is left as it was";
  // Reloading from storage reads the name that was saved after the reply.
  ASSERT_TRUE(tavlin::loadCurrentUser());
  EXPECT_EQ(tavlin::loadCurrentUser()->fullName, "Ada King") << "kept across a restart";
  EXPECT_FALSE(editorShown());
  // One log line from the done handler carries the service's message.
  EXPECT_EQ(logged("updated profile: Updated", "doneButtonTapped(_:)"), 1);
}

TEST_F(ProfileEditVCTest, AUserNameLeftOutForItsRuleIsNotStoredWithTheAcceptedRest) {
  server().reply("/apis/updateProfile", json{{"status", "success"}, {"message", "Updated"}});
  // The signed-in user is another object than the one edited, as after a restart.
  tavlin::currentUser = tavlin::User::make("u-1", "ada");
  tavlin::currentUser->fullName = "Ada Lovelace";
  tavlin::currentUser->bio = " Engines ";
  open();
  editor->usernameTextField()->setText("ada lace");  // pasted: a space breaks the rule
  editor->fullNameTextField()->setText("Ada King");
  editor->checkUserInfoModified();
  screen().tap(By::identifier(ProfileEditVCContainer::kDoneButtonIdentifier));
  waitFor([&] { return recorder->saves > 0; });
  settle();
  // The user name breaks its rule and is left out, so only the full name goes with the id.
  EXPECT_EQ(server().requests().at(0).json(), (json{{"name", "Ada King"}, {"user_id", "u-1"}}));
  // The edited user, the signed-in user and the stored user all take the accepted full name and
  // keep the old user name.
  for (const auto& stored : {user, tavlin::currentUser, tavlin::loadCurrentUser()}) {
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->username, "ada") << "the user name was never sent";
    EXPECT_EQ(stored->fullName, "Ada King");
  }
  EXPECT_EQ(tavlin::currentUser->bio, " Engines ") << "what was not sent is not copied over";
}

TEST_F(ProfileEditVCTest, ASecondDoneWhileTheProfileIsOnItsWaySendsNothing) {
  // HeldReply answers only when released, which keeps the first save in flight.
  support::HeldReply reply(json{{"status", "success"}, {"message", "Updated"}});
  server().reply("/apis/updateProfile", reply.handler());
  open();
  editor->fullNameTextField()->setText("Ada King");
  editor->checkUserInfoModified();
  // Done sits in the container's bar, above the editor's progress overlay.
  screen().tap(By::identifier(ProfileEditVCContainer::kDoneButtonIdentifier));
  ASSERT_TRUE(server().waitForRequests(1));
  // The progress overlay is up while the request waits.
  ASSERT_TRUE(tavlin::UIUtil::progressOverlay());
  screen().tap(By::identifier(ProfileEditVCContainer::kDoneButtonIdentifier));
  settle();
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u) << "the profile would be sent twice";
  reply.release();
  waitFor([&] { return recorder->saves > 0; });
  frame->doneButtonTapped(*frame->doneButton());  // a tap while it leaves
  settle();
  EXPECT_EQ(recorder->saves, 1);
  EXPECT_EQ(server().requestCount(), 1u);
  EXPECT_FALSE(editorShown());
}

TEST_F(ProfileEditVCTest, AFailedSaveKeepsTheEditsAndAnEmptyIdentifierLeavesNoOverlay) {
  server().reply("/apis/updateProfile", json{{"status", "fail"}, {"message", "Nope"}});
  open();
  editor->fullNameTextField()->setText("Ada King");
  editor->checkUserInfoModified();
  screen().tap(By::identifier(ProfileEditVCContainer::kDoneButtonIdentifier));
  ASSERT_TRUE(server().waitForRequests(1));
  // The failure is shown as an alert presented by the editor, and the test waits for it before
  // reading it.
  waitFor([&] { return editor->presentedViewController() != nullptr; });
  settle();
  auto alert = driver().alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), "Error");
  EXPECT_EQ(alert->message(), "Nope");
  EXPECT_EQ(user->fullName, "Ada Lovelace");
  // The change stays collected, so Done can try again.
  EXPECT_TRUE(editor->updateUserInfo.contains("name"));
  driver().tapAlertAction("OK");
  settle();

  // With an empty user id, Done sends nothing and puts up no overlay, so the request count stays
  // at the first save's one.
  user->id = "";
  screen().tap(By::identifier(ProfileEditVCContainer::kDoneButtonIdentifier));
  settle();
  EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
  EXPECT_EQ(server().requestCount(), 1u);
}

}  // namespace
