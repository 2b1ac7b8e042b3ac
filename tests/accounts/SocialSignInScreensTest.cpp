/*
 * Drives social sign-in from the landing screen (NewLoginVC) and the sign-in form (LoginVC)
 * against a loopback server. Provider answers are stubbed by replacing the callbacks in
 * SocialSignIn::providers(), or by setting outcomes on the shared FacebookLogin. A tap on a
 * screen's button then starts the flow, and runFlow or settle and clock steps let its queued work
 * finish. Each test checks what ends up presented over the host, whether tavlin::currentUser is
 * set, and which check requests reached the server with what JSON body.
 */
#include "src/accounts/SocialSignIn.hpp"

#include <memory>
#include <string>

#include "platform/sdk/FacebookLogin.hpp"
#include "platform/ui/AlertController.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/app/AppHooks.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/ui/UIUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::SocialSignIn;
using tavlin::SocialSignInError;

// The canned check replies used below. A success carrying an id and username is an account the
// service knows, so the flow signs in. A "fail" status is one it does not know, so the flow offers
// a sign-up form instead.
const json kSocialKnownAccount = {{"status", "success"},
                                  {"data", {{"id", "7"}, {"username", "ada"}}}};
const json kSocialUnknownAccount = {{"status", "fail"}, {"message", "No user"}};

// The fixture keeps the screen shown last as `host`. alert() and runFlow read what is presented
// over that screen.
class SocialSignInScreensTest
    : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    // The hooks are installed after the base environment is set up, once for each test.
    tavlin::AppHooks::install();
  }
  // The sign-in form, as the landing screen presents it.
  std::shared_ptr<tavlin::LoginVC> showForm() {
    // Making a new form the window's root replaces any earlier root along with whatever it
    // presented. settle() puts the form on screen before any tap reaches it.
    auto form = std::make_shared<tavlin::LoginVC>();
    window().setRootViewController(form);
    settle();
    host = form;
    return form;
  }
  std::shared_ptr<tavlin::NewLoginVC> showLanding() {
    auto landing = std::make_shared<tavlin::NewLoginVC>();
    window().setRootViewController(landing);
    settle();
    host = landing;
    return landing;
  }
  // Lets the flow run until it shows something over the host or signs somebody in.
  void runFlow() {
    // This waits for either outcome of a flow: somebody signed in, or something presented. It then
    // settles, advances the test clock by one step and settles again, so work scheduled for a
    // later tick also runs before the checks. A flow that ends with neither outcome would leave
    // this wait unsatisfied, which is why the cancel tests step the clock by hand instead.
    waitFor([&] { return tavlin::currentUser || host->presentedViewController(); });
    settle();
    clock().advance(1);
    settle();
  }
  std::shared_ptr<kit::AlertController> alert() const {
    // This yields null both when nothing is presented over the host and when the presented screen
    // is not an alert.
    return std::dynamic_pointer_cast<kit::AlertController>(host->presentedViewController());
  }
  void googleAnswers(std::shared_ptr<kit::GoogleUser> user,
                     std::optional<SocialSignInError> error) {
    // The stub calls its completion at once, on the caller's stack, with the given user and error.
    // It ignores the first argument the flow passes.
    SocialSignIn::providers().googleSignIn = [user, error](auto, SocialSignIn::GoogleCompletion done) {
      done(user, error);
    };
  }
  void appleAnswers(std::optional<kit::AppleIDCredential> credential,
                    std::optional<SocialSignInError> error) {
    // This stubs the Apple provider the same way: it answers immediately with the given
    // credential, or with the error.
    SocialSignIn::providers().appleSignIn = [credential, error](auto,
                                                                SocialSignIn::AppleCompletion done) {
      done(credential, error);
    };
  }
  // This returns the first recorded request to `path` and ignores any later ones to the same path.
  std::optional<support::LoopbackServer::Request> requestTo(const std::string& path) {
    for (const auto& request : server().requests())
      if (request.path == path)
        return request;
    return std::nullopt;
  }
  // showForm and showLanding set this field. It stays null until one of them runs.
  std::shared_ptr<kit::ViewController> host;
};

// The form's Sign Up label opens an action sheet. It must list five routes in a fixed order, with
// Cancel last and styled as a cancel action.
TEST_F(SocialSignInScreensTest, TheSignUpWithSheetListsTheRoutesInOrder) {
  auto form = showForm();
  screen().tap(By::identifier(tavlin::LoginVC::kSignUpLabelIdentifier));
  settle();
  auto sheet = alert();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->alertTitle(), SocialSignIn::kSheetTitle);
  EXPECT_EQ(sheet->preferredStyle(), kit::AlertControllerStyle::actionSheet);
  std::vector<std::string> titles;
  // An action without a title counts as an empty string, so a missing title shows up as a mismatch
  // instead of a crash.
  for (const auto& action : sheet->actions())
    titles.push_back(action->title().value_or(""));
  EXPECT_EQ(titles, (std::vector<std::string>{"Facebook Account", "Google Account",
                                              "Apple Account", "Email Address", "Cancel"}));
  EXPECT_EQ(sheet->actions().back()->style(), kit::AlertActionStyle::cancel);

  // The form's e-mail entry opens the kept sign-up form.
  driver().tapAlertAction("Email Address");
  settle();
  // This compares identity with tavlin::cachedSignUpVC: the form's route must present that kept
  // instance, not a freshly built one.
  EXPECT_EQ(form->presentedViewController(), tavlin::cachedSignUpVC);
}

// The landing screen's route to the same sheet action behaves differently. It presents a new
// SignUpVC in email style and leaves the sign-up cache empty.
TEST_F(SocialSignInScreensTest, TheLandingScreensEmailEntryOpensANewForm) {
  showLanding();
  screen().tap(By::identifier(tavlin::NewLoginVC::kEmailSignUpIdentifier));
  settle();
  driver().tapAlertAction("Email Address");
  settle();
  auto signUp = std::dynamic_pointer_cast<tavlin::SignUpVC>(host->presentedViewController());
  ASSERT_TRUE(signUp);
  EXPECT_EQ(signUp->signUpStyle, tavlin::SignUpVC::SignUpStyle::email);
  EXPECT_FALSE(tavlin::cachedSignUpVC);
}

TEST_F(SocialSignInScreensTest, GoogleCancelIsSilentAndOtherErrorsAreShown) {
  showLanding();
  // The provider's cancel code makes the flow silent: nothing is presented, there is no progress
  // overlay, and exactly one log line carries the error text and the logging place.
  googleAnswers(nullptr, SocialSignInError{SocialSignIn::kGoogleCancelledCode, "Cancelled"});
  screen().tap(By::identifier(tavlin::NewLoginVC::kGoogleIdentifier));
  settle();
  EXPECT_FALSE(host->presentedViewController());
  EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
  EXPECT_EQ(logged("google login error: Cancelled", "googleLoginButtonTapped(_:)"), 1);

  // Any other code, such as -4 here, produces an "Error" alert whose message is the provider's
  // text. No check request is sent, because no user came back.
  googleAnswers(nullptr, SocialSignInError{-4, "No network"});
  screen().tap(By::identifier(tavlin::NewLoginVC::kGoogleIdentifier));
  settle();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->alertTitle(), "Error");
  EXPECT_EQ(alert()->message(), "No network");
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(SocialSignInScreensTest, AGoogleAccountTheServiceKnowsSignsIn) {
  // The reply is registered before the form appears, so the check request made after the tap finds
  // it.
  server().reply("/apis/checkGoogleUser", kSocialKnownAccount);
  showForm();
  googleAnswers(std::make_shared<kit::GoogleUser>(
                    kit::GoogleUser{.userID = "g-1", .profile = {}, .idToken = "g-token"}),
                std::nullopt);
  screen().tap(By::identifier(tavlin::LoginVC::kGoogleIdentifier));
  runFlow();
  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->id, "7");
  const auto check = requestTo("/apis/checkGoogleUser");
  ASSERT_TRUE(check);
  // The check body carries the Google user's id as gmail_id and its idToken as id_token, and
  // nothing else.
  EXPECT_EQ(check->json(), (json{{"gmail_id", "g-1"}, {"id_token", "g-token"}}));
  // Signing in replaces the window's root, so the host is no longer the root.
  EXPECT_NE(window().rootViewController(), host) << "the main screen took over";
}

// The Facebook login yields a token, and the graph "me" call yields the id and name. With the
// account unknown, the sign-up form is filled from both sources, and nobody is signed in.
TEST_F(SocialSignInScreensTest, ANewFacebookAccountIsOfferedSignUpWithItsToken) {
  server().reply("/apis/checkFacebookUser", kSocialUnknownAccount);
  auto& facebook = kit::FacebookLogin::shared();
  facebook.setLoginOutcome(kit::FacebookLoginResult{
      .isCancelled = false,
      .token = std::make_shared<kit::FacebookAccessToken>(
          kit::FacebookAccessToken{.tokenString = "fb-token", .userID = "f-1"})});
  facebook.setGraphOutcome("me", json{{"id", "f-1"}, {"name", "Ada F"}});
  showLanding();
  screen().tap(By::identifier(tavlin::NewLoginVC::kFacebookIdentifier));
  runFlow();
  auto signUp = std::dynamic_pointer_cast<tavlin::SignUpVC>(host->presentedViewController());
  ASSERT_TRUE(signUp);
  EXPECT_EQ(signUp->signUpStyle, tavlin::SignUpVC::SignUpStyle::facebook);
  EXPECT_EQ(signUp->facebookID, "f-1");
  EXPECT_EQ(signUp->fullName, "Ada F");
  EXPECT_EQ(signUp->identityToken, "fb-token");
  EXPECT_FALSE(tavlin::currentUser);
}

// A cancelled Facebook login presents nothing and signs nobody in. runFlow's wait would never end
// here, so the clock is stepped by hand before checking that no overlay and no request remain.
TEST_F(SocialSignInScreensTest, ACancelledFacebookLogInShowsNothing) {
  kit::FacebookLogin::shared().setLoginOutcome(kit::FacebookLoginResult{.isCancelled = true});
  showForm();
  screen().tap(By::identifier(tavlin::LoginVC::kFacebookIdentifier));
  settle();
  clock().advance(1);
  settle();
  EXPECT_FALSE(host->presentedViewController());
  EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
  EXPECT_EQ(server().requestCount(), 0u);
}

// On a computer without the providers, a tap on any of their buttons (the landing's, the sign-in
// form's, the Sign Up sheet's) says so: one alert per tap, and nothing after it is dismissed.
TEST_F(SocialSignInScreensTest, WithoutTheProvidersEveryTapSaysSoInOneAlert) {
  // Each provider has one button on the landing screen, one on the sign-in form, one action title
  // in the Sign Up sheet, and the message expected in its unavailability alert.
  struct Provider {
    const char* landing;
    const char* form;
    const char* sheetAction;
    std::string message;
  };
  const Provider providers[] = {
      {tavlin::NewLoginVC::kFacebookIdentifier, tavlin::LoginVC::kFacebookIdentifier,
       "Facebook Account", kit::FacebookLogin::kUnavailableText},
      {tavlin::NewLoginVC::kGoogleIdentifier, tavlin::LoginVC::kGoogleIdentifier, "Google Account",
       SocialSignIn::kGoogleUnavailableText},
      {tavlin::NewLoginVC::kAppleIdentifier, tavlin::LoginVC::kAppleIdentifier, "Apple Account",
       SocialSignIn::kAppleUnavailableText},
  };
  enum class Route { landing, form, landingSheet, formSheet };
  for (const Provider& provider : providers) {
    // Three providers times four routes gives twelve runs. Every run starts from a fresh root made
    // by showLanding or showForm.
    for (Route route : {Route::landing, Route::form, Route::landingSheet, Route::formSheet}) {
      // The trace names the expected message and the route's position in the enum: 0 landing, 1
      // form, 2 landing sheet, 3 form sheet.
      SCOPED_TRACE(provider.message + " from route " + std::to_string(static_cast<int>(route)));
      switch (route) {
        case Route::landing:
          showLanding();
          screen().tap(By::identifier(provider.landing));
          break;
        case Route::form:
          showForm();
          screen().tap(By::identifier(provider.form));
          break;
        case Route::landingSheet:
          showLanding();
          screen().tap(By::identifier(tavlin::NewLoginVC::kEmailSignUpIdentifier));
          settle();
          driver().tapAlertAction(provider.sheetAction);
          break;
        case Route::formSheet:
          showForm();
          screen().tap(By::identifier(tavlin::LoginVC::kSignUpLabelIdentifier));
          settle();
          driver().tapAlertAction(provider.sheetAction);
          break;
      }
      settle();
      clock().advance(1);
      settle();
      auto shown = alert();
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->message(), provider.message);
      // The alert itself must present nothing, so a second alert stacked on top of the first fails
      // here.
      EXPECT_FALSE(shown->presentedViewController()) << "no second alert on top";
      EXPECT_FALSE(tavlin::UIUtil::progressOverlay());
      driver().tapAlertAction("OK");
      settle();
      clock().advance(1);
      settle();
      // After OK, nothing may be presented over the host. An alert queued behind the first one
      // would appear at this point.
      EXPECT_FALSE(host->presentedViewController()) << "said once";
      EXPECT_EQ(server().requestCount(), 0u);
      // Clearing the root between runs drops the previous host and anything left over it before
      // the next route is shown.
      window().setRootViewController(nullptr);
      settle();
    }
  }
}

// The given name is required. The family name is appended after a space only when it is present
// and non-empty. A missing or empty given name gives no name at all, whatever the family name is.
// For example, {"Ada", ""} yields "Ada" and {"", "Lovelace"} yields nullopt.
TEST_F(SocialSignInScreensTest, TheAppleFullNameTable) {
  using Name = kit::PersonNameComponents;
  struct Case {
    std::optional<Name> name;
    std::optional<std::string> fullName;
  };
  const Case cases[] = {
      {Name{"Ada", "Lovelace"}, "Ada Lovelace"},
      {Name{"Ada", std::nullopt}, "Ada"},
      {Name{"Ada", ""}, "Ada"},
      {Name{std::nullopt, "Lovelace"}, std::nullopt},
      {Name{"", "Lovelace"}, std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SocialSignIn::fullName(c.name), c.fullName) << c.fullName.value_or("none");
}

// Unlike Google's, Apple's cancel code is not silent. The unknown code is shown as
// kAppleUnknownText in place of the error's text, while the cancel code shows the error's own
// text.
TEST_F(SocialSignInScreensTest, AppleErrorsAreAlwaysShown) {
  struct Case {
    int code;
    std::string message;
  };
  const Case cases[] = {
      {SocialSignIn::kAppleUnknownCode, SocialSignIn::kAppleUnknownText},
      {SocialSignIn::kAppleCancelledCode, "The operation was cancelled."},
  };
  for (const auto& c : cases) {
    // showForm replaces the root on each pass, so the previous pass's alert goes with its host.
    showForm();
    appleAnswers(std::nullopt, SocialSignInError{c.code, "The operation was cancelled."});
    screen().tap(By::identifier(tavlin::LoginVC::kAppleIdentifier));
    settle();
    ASSERT_TRUE(alert()) << c.code;
    EXPECT_EQ(alert()->alertTitle(), "Error");
    EXPECT_EQ(alert()->message(), c.message);
  }
  // Both passes log the same line, so the count across the loop is two.
  EXPECT_EQ(logged("Sign in with Apple errored: The operation was cancelled.", "apple-login"), 2);
}

TEST_F(SocialSignInScreensTest, AnAppleCredentialGoesToTheServiceAndNothingOfItIsWrittenOut) {
  // With the Apple account unknown, the flow ends on a sign-up form. Standard output is captured
  // from the tap through the flow to show that neither the user identifier nor the e-mail address
  // is printed.
  server().reply("/apis/checkAppleUser", kSocialUnknownAccount);
  showLanding();
  appleAnswers(kit::AppleIDCredential{.user = "apple-user-1",
                                      .email = "ada@example.com",
                                      .fullName = kit::PersonNameComponents{"Ada", std::nullopt},
                                      .identityToken = "a-token"},
               std::nullopt);
  testing::internal::CaptureStdout();
  screen().tap(By::identifier(tavlin::NewLoginVC::kAppleIdentifier));
  runFlow();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.find("apple-user-1"), std::string::npos);
  EXPECT_EQ(printed.find("ada@example.com"), std::string::npos);
  const auto check = requestTo("/apis/checkAppleUser");
  ASSERT_TRUE(check);
  // Only the credential's user as apple_id and its identity token go to the service. The e-mail
  // and name stay on the device for the sign-up form.
  EXPECT_EQ(check->json(), (json{{"apple_id", "apple-user-1"}, {"id_token", "a-token"}}));
  auto signUp = std::dynamic_pointer_cast<tavlin::SignUpVC>(host->presentedViewController());
  ASSERT_TRUE(signUp);
  // A name with no family name gives just the given name, as in the name table above.
  EXPECT_EQ(signUp->fullName, "Ada");
  EXPECT_EQ(signUp->email, "ada@example.com");
  EXPECT_EQ(signUp->appleID, "apple-user-1");
}

}  // namespace
