/*
 * Exercises the sign-up form against a loopback server. It covers the user-name filter and its
 * banners, the live availability look-ups for user name and address, and the ordered form
 * validation. It also covers the sign-up request for e-mail, Google and Apple accounts, and what
 * happens on refusal, failure, closing and late replies. The fixture's show() presents a form and
 * keeps it in `form`, which the other helpers read, so show() comes first in every test.
 * fillValidForm() types through the screen driver so editing events fire and look-ups go out, and
 * answerLookUps() waits for both spinners to stop. Tests that need no look-ups set the text
 * directly and call signUp() or validateForm().
 */
#include "src/accounts/SignUpVC.hpp"

#include <memory>
#include <string>

#include "platform/sdk/GoogleSignIn.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/ModalPresentationStyle.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/accounts/SignUpExtraInfoVC.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::Availability;
using tavlin::SignUpVC;

class SignUpVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Defaults to a fresh e-mail form; social forms built by initWithGoogleID or initWithAppleID are
  // passed in instead. present() shows the form over the environment's navigation screen.
  std::shared_ptr<SignUpVC> show(std::shared_ptr<SignUpVC> screen = std::make_shared<SignUpVC>()) {
    form = present(std::move(screen));
    return form;
  }
  // Typing through the driver, unlike setText(), raises the field's editing events, which is what
  // starts look-ups and inline warnings.
  void typeInto(const char* identifier, std::string_view text) {
    screen().type(By::identifier(identifier), text);
    settle();
  }
  // Fills the e-mail form and lets every look-up it sent be answered.
  void fillValidForm() {
    typeInto(SignUpVC::kEmailFieldIdentifier, "ada@example.com");
    typeInto(SignUpVC::kUsernameFieldIdentifier, "ada");
    typeInto(SignUpVC::kPasswordFieldIdentifier, "secret7");
    typeInto(SignUpVC::kConfirmPasswordFieldIdentifier, "secret7");
    answerLookUps();
  }
  // The spinners are the only signal the test uses that a look-up finished and its answer was
  // applied. A field whose look-up never started also counts as done, since its spinner never
  // animates.
  void answerLookUps() {
    waitFor([&] {
      return !form->usernameCheckIndicator()->isAnimating() &&
             !form->emailCheckIndicator()->isAnimating();
    });
    settle();
  }
  // Returns an empty string when no banner is up, so a case that expects no refusal compares equal
  // to "".
  std::string bannerText() {
    auto banner = kit::Banner::current();
    return banner ? banner->detailLabel()->text() : std::string();
  }
  // Filters by path because the form also sends look-ups to other paths; the order is the order of
  // the server's record.
  std::vector<support::LoopbackServer::Request> requestsTo(const std::string& path) {
    std::vector<support::LoopbackServer::Request> found;
    for (const auto& request : server().requests())
      if (request.path == path)
        found.push_back(request);
    return found;
  }
  // Lets the sign-up reply arrive and the alert it shows come up.
  std::shared_ptr<kit::AlertController> waitForAlert() {
    auto alert = [&] {
      return std::dynamic_pointer_cast<kit::AlertController>(form->presentedViewController());
    };
    waitFor([&] { return alert() != nullptr; });
    settle();
    return alert();
  }
  std::shared_ptr<SignUpVC> form;
};

TEST_F(SignUpVCTest, TheUserNameFilterLowerCasesRefusesAndLimits) {
  struct Case {
    std::string before;
    std::string typed;
    bool paste;
    std::string after;
    std::string banner;
  };
  // Forty-nine characters sits just under the limit the cases probe: a 50th character is accepted
  // and a 51st is refused with the length banner.
  const std::string fortyNine(49, 'a');
  // Each case starts from `before`, adds `typed` as keystrokes or as one paste, and expects
  // `after` and the banner text. Pasting 48 characters onto 3 would make 51, so the paste is
  // refused whole rather than cut to 50. The mixed-case paste shows that capitals are lowered, not
  // refused.
  const Case cases[] = {
      {"", "A", false, "a", ""},
      {"ab", "-", false, "ab", SignUpVC::kUsernameCharactersText},
      {fortyNine, "b", false, fortyNine + "b", ""},
      {fortyNine + "b", "c", false, fortyNine + "b", SignUpVC::kUsernameLengthText},
      {"abc", std::string(48, 'x'), true, "abc", SignUpVC::kUsernameLengthText},
      {"", "Mixed_Case9", true, "mixed_case9", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new form for each case, so no banner or text carries over; the form and any banner are
    // dismissed without animation at the end of each case.
    show();
    // setText() seeds the field without editing events, so only the typed or pasted part goes
    // through the filter.
    form->usernameTextField()->setText(c.before);
    auto field = form->usernameTextField();
    if (c.paste)
      screen().paste(*field, c.typed);
    else
      screen().type(*field, c.typed);
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(bannerText(), c.banner);
    form->dismiss(false);
    if (auto banner = kit::Banner::current())
      banner->dismiss(false);
    settle();
  }
}

TEST_F(SignUpVCTest, OneBannerAtATimeAndEndingTheEditTakesItAway) {
  show();
  auto field = form->usernameTextField();
  screen().type(*field, "-");
  auto first = kit::Banner::current();
  ASSERT_TRUE(first);
  // The second refusal comes two seconds later. The same banner object must still be current and
  // must still be held in form->banner.
  queue().runFor(2);
  screen().type(*field, "!");
  EXPECT_EQ(kit::Banner::current(), first) << "a second refusal only shakes";
  EXPECT_EQ(form->banner, first);
  // Ending editing on the form's view both clears form->banner and takes the banner off screen.
  form->view()->endEditing(true);
  settle();
  EXPECT_FALSE(form->banner);
  EXPECT_FALSE(kit::Banner::current());
}

TEST_F(SignUpVCTest, ACapitalIsRewrittenWithoutALookUpAndTheNextKeystrokeSendsOne) {
  server().reply("/apis/checkUsername", json{{"status", "success"}});
  show();
  typeInto(SignUpVC::kUsernameFieldIdentifier, "A");
  EXPECT_EQ(form->usernameTextField()->text(), "a");
  EXPECT_EQ(server().requestCount(), 0u) << "the rewrite raises no editing event";
  // Typing "b" after the rewritten "a" raises the editing event, and the look-up sends the whole
  // field text "ab".
  typeInto(SignUpVC::kUsernameFieldIdentifier, "b");
  answerLookUps();
  const auto sent = requestsTo("/apis/checkUsername");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.at(0).json().at("username"), "ab");
  // A success status from checkUsername maps to available, which shows as green text in the
  // user-name warning label.
  EXPECT_EQ(form->usernameAvailability, Availability::available);
  EXPECT_EQ(form->usernameWarningMessageLabeL()->text(), SignUpVC::kUsernameAvailableText);
  EXPECT_EQ(form->usernameWarningMessageLabeL()->textColor(), form->messageGreen);
}

TEST_F(SignUpVCTest, TakenNameAndAddressBlockDoneAndAStaleAnswerIsDropped) {
  // Both look-ups answer with a fail status, which the form reads as taken.
  server().reply("/apis/checkUsername", json{{"status", "fail"}});
  server().reply("/apis/checkEmailAddress", json{{"status", "fail"}});
  show();
  fillValidForm();
  waitFor([&] {
    return form->usernameAvailability == Availability::unavailable &&
           form->emailAvailbility == Availability::unavailable;
  });
  EXPECT_EQ(form->usernameAvailability, Availability::unavailable);
  EXPECT_EQ(form->emailAvailbility, Availability::unavailable);
  EXPECT_EQ(form->usernameWarningMessageLabeL()->text(), SignUpVC::kUsernameUnavailableText);
  EXPECT_EQ(form->usernameWarningMessageLabeL()->alpha(), 1.0);
  EXPECT_EQ(form->emailWarningMessageLabeL()->text(), SignUpVC::kEmailRegisteredText);
  // With both values taken, validateForm reports the address first, and the go button stays
  // disabled.
  EXPECT_EQ(form->validateForm().value_or(""), SignUpVC::kEmailTakenText);
  EXPECT_FALSE(form->goButton()->isEnabled());

  // An answer about a name the field no longer holds changes nothing but the spinner.
  form->usernameCheckIndicator()->startAnimating();
  // "ad" is not the field's current text, so didCheckUsername only stops the spinner and logs the
  // answer. The spinner is started by hand so that the stop can be seen.
  form->didCheckUsername("ad", Availability::available);
  EXPECT_EQ(form->usernameAvailability, Availability::unavailable);
  EXPECT_EQ(form->usernameWarningMessageLabeL()->text(), SignUpVC::kUsernameUnavailableText);
  EXPECT_FALSE(form->usernameCheckIndicator()->isAnimating());
  EXPECT_EQ(logged("ad is: available", "username-check"), 1);

  // A failed look-up is unknown, which never blocks.
  form->didCheckEmail("ada@example.com", Availability::unknown);
  form->didCheckUsername("ada", Availability::unknown);
  // An unknown answer hides the warning label (alpha 0). With both fields unknown, the go button
  // comes back on.
  EXPECT_EQ(form->usernameWarningMessageLabeL()->alpha(), 0.0);
  EXPECT_TRUE(form->goButton()->isEnabled());
}

TEST_F(SignUpVCTest, ValidateFormTakesTheFieldsInOrder) {
  struct Case {
    std::string email, username, password, confirmation;
    std::optional<std::string> message;
  };
  // The order of checks is: address empty, address malformed, user name blank (spaces count as
  // blank), password empty, password under seven characters, then confirmation empty or different.
  // The first check that fails supplies the message, and a fully valid row gives nullopt.
  const Case cases[] = {
      {"", "", "", "", SignUpVC::kEmptyEmailText},
      {"ada@", "ada", "secret7", "secret7", SignUpVC::kInvalidEmailText},
      {"ada@example.com", "  ", "", "", SignUpVC::kEmptyUsernameText},
      {"ada@example.com", "ada", "", "", SignUpVC::kEmptyPasswordText},
      {"ada@example.com", "ada", "secre6", "secre6", SignUpVC::kShortPasswordText},
      {"ada@example.com", "ada", "secret7", "", SignUpVC::kPasswordMismatchText},
      {"ada@example.com", "ada", "secret7", "secret8", SignUpVC::kPasswordMismatchText},
      {"ada@example.com", "ada", "secret7", "secret7", std::nullopt},
  };
  show();
  for (const auto& c : cases) {
    form->emailTextField()->setText(c.email);
    form->usernameTextField()->setText(c.username);
    form->passwordTextField()->setText(c.password);
    form->confirmPasswordTextField()->setText(c.confirmation);
    EXPECT_EQ(form->validateForm(), c.message) << c.email << " " << c.password;
  }
  // Inline only when the field has content that is wrong.
  EXPECT_EQ(form->validate(SignUpVC::InputField::confirmPassword).second, false);
  form->confirmPasswordTextField()->setText("other12");
  // "other12" differs from the password left by the last case, so the mismatch is shown inline.
  EXPECT_EQ(form->validate(SignUpVC::InputField::confirmPassword).second, true);
}

TEST_F(SignUpVCTest, AShortPasswordIsWarnedUnderTheFieldWhenEditingEnds) {
  show();
  // Six characters stay unwarned while typing; the warning label only appears once editing ends.
  typeInto(SignUpVC::kPasswordFieldIdentifier, "secre6");
  EXPECT_EQ(form->passwordWarningMessageLabeL()->alpha(), 0.0);
  form->view()->endEditing(true);
  settle();
  EXPECT_EQ(form->passwordWarningMessageLabeL()->text(), SignUpVC::kShortPasswordText);
  EXPECT_EQ(form->passwordWarningMessageLabeL()->alpha(), 1.0);
  typeInto(SignUpVC::kPasswordFieldIdentifier, "x");
  EXPECT_EQ(form->passwordWarningMessageLabeL()->alpha(), 0.0) << "7 characters are right";
}

TEST_F(SignUpVCTest, SignUpSendsTheFormSignsInAndPresentsTheExtras) {
  server().reply("/apis/checkUsername", json{{"status", "success"}});
  server().reply("/apis/checkEmailAddress", json{{"status", "success"}});
  // The reply carries an id and a user name but no address, which is why currentUser's email stays
  // nullopt below.
  server().reply("/apis/signup", json{{"status", "success"},
                                      {"response", {{"id", "u-5"}, {"username", "ada"}}}});
  // Full screen, as the landing screen opens it.
  auto opened = std::make_shared<SignUpVC>();
  opened->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  show(opened);
  fillValidForm();
  ASSERT_TRUE(form->goButton()->isEnabled());
  screen().tap(By::identifier(SignUpVC::kGoButtonIdentifier));
  // A presented controller appears only after the signup reply has been handled; it is checked
  // below to be the extras screen.
  waitFor([&] { return form->presentedViewController() != nullptr; });
  settle();
  const auto sent = requestsTo("/apis/signup");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.at(0).json(), (json{{"username", "ada"},
                                     {"email", "ada@example.com"},
                                     {"password", "secret7"},
                                     {"confirm_password", "secret7"}}));
  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->id, "u-5");
  EXPECT_EQ(tavlin::currentUser->email, std::nullopt) << "the reply gave no address";
  // loadCurrentUser reads the saved user back, which shows the sign-up persisted the user and did
  // not only set the global.
  ASSERT_TRUE(tavlin::loadCurrentUser());
  EXPECT_EQ(tavlin::loadCurrentUser()->id, "u-5");
  EXPECT_TRUE(std::dynamic_pointer_cast<tavlin::SignUpExtraInfoVC>(form->presentedViewController()));
  // The extras cover the form: one Close, and the help badge is a picture, not a lone "?".
  EXPECT_EQ(screen().findAll(By::label("Close")).size(), 1u);
  EXPECT_FALSE(screen().exists(By::text("?")));
  const auto help = screen().find<kit::Button>(
      By::identifier(tavlin::SignUpExtraInfoVC::kQuestionMarkIdentifier));
  EXPECT_TRUE(help->image(kit::ControlState::normal));
}

TEST_F(SignUpVCTest, SigningUpLeavesTheAddressOutOfTheLog) {
  // Stdout is captured from the start, so console output from both the look-ups and the sign-up is
  // searched. flush() pushes buffered log lines out before the capture is read.
  testing::internal::CaptureStdout();
  server().reply("/apis/checkUsername", json{{"status", "success"}});
  server().reply("/apis/checkEmailAddress", json{{"status", "success"}});
  server().reply(
      "/apis/signup",
      json{{"status", "success"},
           {"response", {{"id", "u-5"}, {"username", "ada"}, {"email", "ada@example.com"}}}});
  show();
  fillValidForm();
  screen().tap(By::identifier(SignUpVC::kGoButtonIdentifier));
  waitFor([&] { return form->presentedViewController() != nullptr; });
  settle();
  ASSERT_TRUE(tavlin::currentUser);
  kelbrin::Log::flush();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console.find("ada@example.com"), std::string::npos) << console;
  // The in-memory log entries, like the console, must not contain the address the reply returned.
  for (const auto& entry : logEntries())
    EXPECT_EQ(entry.message.find("ada@example.com"), std::string::npos) << entry.message;
}

// The padlock belongs to the password line: it sits at that line's right end, clear of what is
// typed, and goes with the line when a social sign-up has no password.
TEST_F(SignUpVCTest, ThePadlockSitsOnThePasswordLineAndGoesWithIt) {
  show();
  const auto padlock = screen().find(By::identifier(SignUpVC::kPasswordIconIdentifier));
  // Each frame is converted to window coordinates (nullptr target), so the icon, the password line
  // and the title can be compared directly.
  const kit::Rect icon = padlock->convertRectTo(padlock->bounds(), nullptr);
  const auto& field = *form->passwordTextField();
  const kit::Rect line = field.convertRectTo(field.bounds(), nullptr);
  const kit::Rect title =
      form->signUpTitleLabel()->convertRectTo(form->signUpTitleLabel()->bounds(), nullptr);
  // The title's right edge stands in for the edge of the form's column.
  EXPECT_GE(icon.minX(), line.maxX()) << "clear of the typed text";
  EXPECT_LE(icon.maxX(), title.maxX()) << "within the form's column";
  EXPECT_GE(icon.minY(), line.minY());
  EXPECT_LE(icon.maxY(), line.maxY());
  EXPECT_FALSE(padlock->isUserInteractionEnabled()) << "a picture, not a control that does nothing";
  form->dismiss(false);
  settle();

  // A Google form has no password line, so the padlock is not on screen either.
  show(SignUpVC::initWithGoogleID("g-42", "Ada Lovelace", std::nullopt, std::nullopt));
  EXPECT_FALSE(screen().exists(By::identifier(SignUpVC::kPasswordIconIdentifier)));
}

TEST_F(SignUpVCTest, ASocialSignUpSendsTheIdentifierTokenAndPlaceholderAddress) {
  server().reply("/apis/checkUsername", json{{"status", "success"}});
  server().reply("/apis/signup", json{{"status", "success"}, {"response", {{"id", "u-6"}}}});
  auto google = SignUpVC::initWithGoogleID("g-42", "Ada Lovelace", std::nullopt,
                                           "https://pictures.example/ada.png");
  // The token is set on the form after it is built, and it goes out as id_token.
  google->identityToken = "token-1";
  show(google);
  // Google forms hide the password field (alpha 0) and change the title.
  EXPECT_EQ(form->signUpTitleLabel()->text(), "GOOGLE SIGN UP");
  EXPECT_EQ(form->passwordTextField()->alpha(), 0.0);
  typeInto(SignUpVC::kUsernameFieldIdentifier, "ada");
  answerLookUps();
  ASSERT_TRUE(form->goButton()->isEnabled()) << "only the user name is checked";
  // Return on the user-name field submits, just as the go button does.
  screen().pressReturn(*form->usernameTextField());
  waitFor([&] { return form->presentedViewController() != nullptr; });
  settle();
  const auto sent = requestsTo("/apis/signup");
  ASSERT_EQ(sent.size(), 1u);
  // A social sign-up sends gmail_id, the token, the placeholder address and the picture URL in
  // place of the passwords.
  EXPECT_EQ(sent.at(0).json(), (json{{"username", "ada"},
                                     {"gmail_id", "g-42"},
                                     {"id_token", "token-1"},
                                     {"email", SignUpVC::kPlaceholderEmail},
                                     {"profile_pic", "https://pictures.example/ada.png"}}));
  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->fullName, "Ada Lovelace");
  EXPECT_EQ(tavlin::currentUser->profileImageURL, "https://pictures.example/ada.png");
}

TEST_F(SignUpVCTest, AnAcceptedReplyWithoutAnIdentifierSignsNobodyIn) {
  // The id is a number, not a string, and the form treats that as no identifier: it logs, alerts
  // with kFailureText and signs nobody in.
  server().reply("/apis/signup", json{{"status", "success"}, {"response", {{"id", 5}}}});
  // initWithAppleID fills the address field from its third argument.
  show(SignUpVC::initWithAppleID("a-1", std::nullopt, "ada@example.com", std::nullopt));
  EXPECT_EQ(form->emailTextField()->text(), "ada@example.com");
  form->usernameTextField()->setText("ada");
  // signUp() is called directly, which skips the availability look-ups.
  form->signUp();
  auto alert = waitForAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message().value_or(""), SignUpVC::kFailureText);
  EXPECT_EQ(logged("user id is nil...", "signUp()"), 1);
  EXPECT_FALSE(tavlin::currentUser);
  EXPECT_EQ(requestsTo("/apis/signup").at(0).json().at("apple_id"), "a-1");
}

TEST_F(SignUpVCTest, ARefusalShowsTheServicesReasonsAndKeepsTheForm) {
  // The values in the errors object become the alert's message.
  server().reply("/apis/signup",
                 json{{"status", "fail"}, {"errors", {{"username", "Username is taken"}}}});
  show();
  form->emailTextField()->setText("ada@example.com");
  form->usernameTextField()->setText("ada");
  form->passwordTextField()->setText("secret7");
  form->confirmPasswordTextField()->setText("secret7");
  form->signUp();
  auto alert = waitForAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message().value_or(""), "Username is taken");
  EXPECT_EQ(form->usernameTextField()->text(), "ada");
  EXPECT_FALSE(tavlin::currentUser);
}

TEST_F(SignUpVCTest, AFailureWithoutAReasonShowsTheFormsOwnTextAndKeepsTheForm) {
  using Reply = support::LoopbackServer::Reply;
  struct Case {
    const char* name;
    Reply reply;
    std::string alert;
  };
  // Every case ends in kFailureText: a dropped connection, a body that is not JSON, a missing
  // status, a fail with no reasons or only blank ones, and a "failed" status even with an account
  // in the response.
  const Case cases[] = {
      {"connection lost", Reply::drop(), SignUpVC::kFailureText},
      {"not JSON", Reply::raw("<html>busy</html>"), SignUpVC::kFailureText},
      {"no status", Reply::json({{"response", {{"id", "u-1"}}}}), SignUpVC::kFailureText},
      {"refused without reasons", Reply::json({{"status", "fail"}}), SignUpVC::kFailureText},
      {"refused with a blank reason",
       Reply::json({{"status", "fail"}, {"errors", {{"username", " "}}}}), SignUpVC::kFailureText},
      {"refused with an account",
       Reply::json({{"status", "failed"}, {"response", {{"id", "u-1"}}}}), SignUpVC::kFailureText},
  };
  // One form serves all the cases. After each, OK dismisses the alert so the next signUp() can
  // present a new one, and the fields must still hold what was set.
  show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the previous case's reply on the same path.
    server().reply("/apis/signup", c.reply);
    form->emailTextField()->setText("ada@example.com");
    form->usernameTextField()->setText("ada");
    form->passwordTextField()->setText("secret7");
    form->confirmPasswordTextField()->setText("secret7");
    form->signUp();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), c.alert);
    driver().tapAlertAction("OK");
    settle();
    EXPECT_EQ(form->usernameTextField()->text(), "ada");
    EXPECT_EQ(form->emailTextField()->text(), "ada@example.com");
    EXPECT_FALSE(tavlin::currentUser);
  }
}

TEST_F(SignUpVCTest, AnInvalidFormIsNotSent) {
  show();
  form->emailTextField()->setText("ada@example.com");
  form->usernameTextField()->setText("ada");
  // Return on the confirmation field with no passwords must send nothing; signUp() is then called
  // so the validation alert comes up.
  screen().pressReturn(*form->confirmPasswordTextField());
  form->signUp();
  settle();
  EXPECT_EQ(driver().alert()->message().value_or(""), SignUpVC::kEmptyPasswordText);
  EXPECT_EQ(requestsTo("/apis/signup").size(), 0u);
}

TEST_F(SignUpVCTest, ClosingSignsOutOfTheProvidersAndForgetsThePasswords) {
  auto& google = kit::GoogleSignIn::sharedInstance();
  // A signed-in Google user is planted so that Close can be seen signing out and disconnecting
  // exactly once.
  google.setCurrentUser(std::make_shared<kit::GoogleUser>());
  show();
  typeInto(SignUpVC::kEmailFieldIdentifier, "ada@example.com");
  typeInto(SignUpVC::kPasswordFieldIdentifier, "secret7");
  screen().tap(By::identifier(SignUpVC::kCloseButtonIdentifier));
  settle();
  EXPECT_FALSE(google.currentUser());
  EXPECT_EQ(google.disconnectCount(), 1);
  EXPECT_FALSE(form->presentingViewController());
  EXPECT_EQ(form->emailTextField()->text(), "ada@example.com") << "kept for the next opening";
  // Close clears the passwords but keeps the address.
  EXPECT_EQ(form->passwordTextField()->text(), "");
}

// The lift shows the field being edited and stops before Close would leave the window.
TEST_F(SignUpVCTest, TheFieldBeingEditedStaysAboveTheKeyboardInTheSheetOfTheSignInForm) {
  // The form is reached the way a user reaches it: the sign-up label on the sign-in form, then the
  // "Email Address" choice, which presents the cached SignUpVC.
  window().setRootViewController(std::make_shared<tavlin::LoginVC>());
  settle();
  screen().tap(By::identifier(tavlin::LoginVC::kSignUpLabelIdentifier));
  settle();
  driver().tapAlertAction("Email Address");
  settle();
  form = tavlin::cachedSignUpVC;
  ASSERT_TRUE(form && form->view()->window());
  // The confirmation field is the lowest field and the address field the highest, so both ends of
  // the lift are checked. Each must sit fully above the keyboard while Close stays within the
  // window.
  for (const char* field : {SignUpVC::kConfirmPasswordFieldIdentifier,
                            SignUpVC::kEmailFieldIdentifier}) {
    SCOPED_TRACE(field);
    screen().tap(By::identifier(field));
    settle();
    ASSERT_TRUE(kit::Keyboard::isVisible());
    const auto frame = support::ScreenDriver::frameInWindow(*screen().find(By::identifier(field)));
    EXPECT_LE(frame.maxY(), kit::Keyboard::shownFrame().minY());
    EXPECT_GE(frame.minY(), 0);
    const auto close = support::ScreenDriver::frameInWindow(
        *screen().find(By::identifier(SignUpVC::kCloseButtonIdentifier)));
    EXPECT_GE(close.minY(), 0) << "Close is whole in the window";
  }
  form->view()->endEditing(true);
  settle();
  // Ending editing must bring the view's vertical transform offset back to zero.
  EXPECT_EQ(form->view()->transform().ty, 0) << "the form is back in its place";

  // Close is tapped while the keyboard is still up and must still dismiss the form.
  screen().tap(By::identifier(SignUpVC::kConfirmPasswordFieldIdentifier));
  settle();
  screen().tap(By::identifier(SignUpVC::kCloseButtonIdentifier));
  settle();
  EXPECT_FALSE(form->presentingViewController()) << "Close works with the keyboard up";
}

TEST_F(SignUpVCTest, AReplyAfterTheScreenIsGoneOnlyHidesTheOverlay) {
  // The signup reply is held so the screen can go away while the request is in flight.
  HeldReply reply(json{{"status", "success"}, {"response", {{"id", "u-7"}}}});
  server().reply("/apis/signup", reply.handler());
  std::weak_ptr<SignUpVC> weak;
  {
    auto screen = show();
    weak = screen;
    screen->emailTextField()->setText("ada@example.com");
    screen->usernameTextField()->setText("ada");
    screen->passwordTextField()->setText("secret7");
    screen->confirmPasswordTextField()->setText("secret7");
    screen->signUp();
    ASSERT_TRUE(server().waitForRequests(1));
    screen->dismiss(false);
    // Dropping the fixture's pointer leaves the block's local as the test's last owner, so leaving
    // the block lets the form be released.
    form.reset();
  }
  settle();
  // The form must already be released before the reply is let go, so the reply arrives with no
  // form to update.
  EXPECT_TRUE(released(weak));
  reply.release();
  queue().runFor(1);
  settle();
  // The form logs from dispose once. With no form left, no alert appears and nobody is signed in.
  EXPECT_EQ(logged("SignUpVC", "dispose"), 1);
  EXPECT_FALSE(navigation().presentedViewController()) << "no alert";
  EXPECT_FALSE(tavlin::currentUser);
}

}  // namespace
