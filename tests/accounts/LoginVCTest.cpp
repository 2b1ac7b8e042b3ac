/*
 * Drives the sign-in form LoginVC on a test window against a scripted service. Each test shows the
 * form as the window's root, types into its fields by identifier, taps its buttons and waits for
 * the sign-in reply. It then checks the Done rule, what is sent, the refusal alert, editing and
 * focus, the accent colours and the layout above the bottom inset, the explore path, the terms and
 * privacy pages, and that an e-mail address stays out of the logs.
 */
#include "src/accounts/LoginVC.hpp"

#include <memory>
#include <string>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/User.hpp"
#include "src/shell/WebDisplayVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::LoginVC;

class LoginVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Each call builds a fresh form and makes it the root, so a loop of cases starts every case from
  // empty fields.
  std::shared_ptr<LoginVC> show() {
    form = std::make_shared<LoginVC>();
    window().setRootViewController(form);
    settle();
    return form;
  }
  void fill(std::string_view name, std::string_view password) {
    // An empty text types nothing, which leaves that field untouched.
    if (!name.empty())
      screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), name);
    if (!password.empty())
      screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), password);
    settle();
  }
  // Runs until the sign-in request was answered and its completion ran.
  void answer() {
    ASSERT_TRUE(server().waitForRequests(1));
    // Either the sign-in stored a user or the form presented an alert, so waiting on both covers
    // success and refusal alike.
    waitFor([&] { return tavlin::currentUser || form->presentedViewController(); });
    settle();
  }
  // The form from the latest show(), which answer() reads to see whether an alert was presented.
  std::shared_ptr<LoginVC> form;
};

TEST_F(LoginVCTest, DoneFollowsTheRuleOfTheForm) {
  struct Case {
    std::string name, password;
    bool enabled;
  };
  // The name is judged after trimming blanks, so "   " with a password still leaves Done off. The
  // password is not trimmed.
  const Case cases[] = {
      {"", "", false},         {"   ", "secret", false},
      {"ada", "", false},      {"ada", " ", true},  // a blank password counts as typed
      {"ada", "secret", true},
  };
  for (const auto& c : cases) {
    show();
    fill(c.name, c.password);
    // Each case reads Done on the form that the case's own show() just built.
    EXPECT_EQ(form->goButton()->isEnabled(), c.enabled)
        << "'" << c.name << "' '" << c.password << "'";
  }
}

TEST_F(LoginVCTest, TheFormOffersSigningUpOnceThroughItsSignUpLine) {
  show();
  EXPECT_TRUE(screen().exists(By::text("New here? Sign up")));
  EXPECT_FALSE(screen().exists(By::text("Sign Up"))) << "a second way to the same sign-up";
}

TEST_F(LoginVCTest, SignInSendsTheTrimmedNameAndThePasswordAsTypedAndSignsIn) {
  server().reply("/apis/signin", json{{"status", "success"}, {"response", {{"id", "u-1"}}}});
  show();
  fill("  ada  ", " pw ");
  screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
  answer();
  // The first request is the sign-in, and its JSON body carries username and password keys.
  const auto sent = server().requests().at(0).json();
  EXPECT_EQ(sent.at("username"), "ada");
  EXPECT_EQ(sent.at("password"), " pw ");
  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->id, "u-1");
  EXPECT_EQ(tavlin::currentUser->username, "") << "no user name in the reply";
}

TEST_F(LoginVCTest, ARefusalShowsTheServicesMessageAndKeepsTheForm) {
  // A fail status with errors keyed by field: the password's text is what the alert shows.
  server().reply("/apis/signin",
                 json{{"status", "fail"}, {"errors", {{"password", "Wrong password"}}}});
  show();
  fill("ada", "pw");
  screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
  answer();
  auto alert = driver().alert();
  EXPECT_EQ(alert->message().value_or(""), "Wrong password");
  EXPECT_FALSE(tavlin::currentUser);
  // The typed name is still in its field after the refusal.
  EXPECT_EQ(form->emailTextField()->text(), "ada");
}

TEST_F(LoginVCTest, ABlankUserNameIsClearedWhenEditingEnds) {
  show();
  fill("   ", "");
  // Ending editing on the whole view is what clears a name made only of blanks. Done stays off
  // because both fields are then empty.
  form->view()->endEditing(true);
  settle();
  EXPECT_EQ(form->emailTextField()->text(), "");
  EXPECT_FALSE(form->goButton()->isEnabled());
}

TEST_F(LoginVCTest, ATapBesideTheFieldsEndsEditingAndATapOnAFieldMovesToIt) {
  show();
  fill("   ", "");
  // Typing left the name field editing, and the tap below moves editing away from it.
  ASSERT_TRUE(form->emailTextField()->isEditing());
  screen().tap(By::identifier(LoginVC::kPasswordFieldIdentifier));
  settle();
  EXPECT_TRUE(form->passwordTextField()->isEditing()) << "the field, not the view, takes its tap";
  EXPECT_EQ(form->emailTextField()->text(), "") << "the blank user name ended editing";

  screen().tapAt({187, 150});  // above the fields, where nothing else takes a tap
  settle();
  EXPECT_FALSE(form->passwordTextField()->isEditing());
  EXPECT_FALSE(kit::Keyboard::isVisible());
}

TEST_F(LoginVCTest, TheSeparatorOfTheFieldBeingEditedTakesTheAccentColour) {
  // A colour unlike grey, so the checks can tell the accent apart from the resting separator
  // colour.
  tavlin::accentColor = kit::Color{0.6, 0.1, 0.3, 1};
  show();
  const auto email = form->emailSeparator();
  const auto password = form->passwordSeparator();
  EXPECT_EQ(email->backgroundColor(), kit::Color::gray());
  EXPECT_EQ(password->backgroundColor(), kit::Color::gray());

  screen().tap(By::identifier(LoginVC::kEmailFieldIdentifier));
  settle();
  EXPECT_EQ(form->selectedTextField(), form->emailTextField());
  EXPECT_EQ(email->backgroundColor(), tavlin::accentColor);
  EXPECT_EQ(password->backgroundColor(), kit::Color::gray());

  // Return in the name field moves editing on to the password field, and the accent colour follows
  // it.
  screen().pressReturn(*form->emailTextField());  // on to the password
  settle();
  EXPECT_EQ(form->selectedTextField(), form->passwordTextField());
  EXPECT_EQ(email->backgroundColor(), kit::Color::gray());
  EXPECT_EQ(password->backgroundColor(), tavlin::accentColor);

  screen().tapAt({187, 80});  // beside the fields
  settle();
  // Once editing ends no field is selected, and both separators go back to grey.
  EXPECT_FALSE(form->selectedTextField());
  EXPECT_EQ(email->backgroundColor(), kit::Color::gray());
  EXPECT_EQ(password->backgroundColor(), kit::Color::gray());
}

TEST_F(LoginVCTest, TheTitleAndTheSignUpStripWearTheAccentColourAboveTheHomeIndicator) {
  tavlin::accentColor = kit::Color{0.6, 0.1, 0.3, 1};
  // The strip's height is kSignUpSectionHeight plus this inset, for example kSignUpSectionHeight +
  // 34, and its bottom sits on the window's bottom.
  tavlin::bottomSafeAreaInset = 34;
  show();
  EXPECT_EQ(form->tavlinTitleLabel()->textColor(), tavlin::accentColor);
  EXPECT_EQ(form->trademarkLabel()->textColor(), tavlin::accentColor);
  EXPECT_TRUE(screen().exists(By::text(LoginVC::kTrademarkText)));
  const auto strip = form->signUpContainer();
  EXPECT_EQ(strip->backgroundColor(), tavlin::accentColor);
  EXPECT_GT(strip->layer().shadowOpacity, 0);
  const auto frame = support::ScreenDriver::frameInWindow(*strip);
  EXPECT_EQ(frame.height(), LoginVC::kSignUpSectionHeight + 34);
  EXPECT_EQ(frame.maxY(), window().bounds().maxY());
  // The line stays tappable above the inset, and the links stay above the strip.
  const auto line = support::ScreenDriver::frameInWindow(
      *screen().find(By::identifier(LoginVC::kSignUpLabelIdentifier)));
  EXPECT_LE(line.maxY(), window().bounds().maxY() - 34);
  for (const char* link : {LoginVC::kTermsIdentifier, LoginVC::kPrivacyIdentifier})
    EXPECT_LE(support::ScreenDriver::frameInWindow(*screen().find(By::identifier(link))).maxY(),
              frame.minY());
}

TEST_F(LoginVCTest, ExploreOpensTheMainScreenWithNobodySignedIn) {
  show();
  // The explore button is fully transparent, so its action is called directly rather than tapped.
  EXPECT_EQ(form->exploreButton()->alpha(), 0.0);
  form->exploreButtonTapped(*form->exploreButton());
  settle();
  EXPECT_TRUE(tavlin::isGuestSession);
  EXPECT_FALSE(tavlin::currentUser);
  // The window's root is replaced, so the form is no longer in front.
  EXPECT_NE(window().rootViewController(), form);
}

TEST_F(LoginVCTest, TheTermsAndPrivacyLinksOpenTheServicesPagesInAStackOfTheirOwn) {
  // Each page's reply keys its HTML differently: description for the terms, policy for privacy.
  server().reply("/apis/termsOfUse",
                 json{{"status", "success"}, {"data", {{"description", "<p>Be kind.</p>"}}}});
  server().reply("/apis/privacyPolicy",
                 json{{"status", "success"}, {"data", {{"policy", "<p>Yours.</p>"}}}});
  show();
  struct Case {
    const char* link;
    tavlin::WebDisplayVC::Style style;
    const char* path;
  };
  // Both links are tried on the same form. Closing each page before the next tap lets the second
  // page be presented.
  for (const Case& c : {Case{LoginVC::kTermsIdentifier, tavlin::WebDisplayVC::Style::termsOfUse,
                             "/apis/termsOfUse"},
                        Case{LoginVC::kPrivacyIdentifier,
                             tavlin::WebDisplayVC::Style::privacyPolicy, "/apis/privacyPolicy"}}) {
    SCOPED_TRACE(c.link);
    screen().tap(By::identifier(c.link));
    settle();
    // The page comes wrapped in a navigation controller with its bar hidden, and the page sits at
    // the bottom of that stack.
    auto stack =
        std::dynamic_pointer_cast<kit::NavigationController>(form->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    auto page = std::dynamic_pointer_cast<tavlin::WebDisplayVC>(stack->viewControllers().front());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->style(), c.style);
    // The HTML arrives only after the request is answered, so the test waits for it before
    // checking the last request's path.
    waitFor([&] { return page->webView()->html().has_value(); });
    EXPECT_EQ(server().requests().back().path, c.path);

    screen().tap(By::identifier(tavlin::WebDisplayVC::kBackIdentifier));
    settle();
    EXPECT_FALSE(form->presentedViewController()) << "back closes the page, the form stays";
  }
}

TEST_F(LoginVCTest, SigningInWithAnAddressLeavesItOutOfTheLog) {
  // Standard output is captured before anything is logged, so the console can be searched
  // afterwards.
  testing::internal::CaptureStdout();
  server().reply(
      "/apis/signin",
      json{{"status", "success"},
           {"response", {{"id", "u-1"}, {"username", "ada"}, {"email", "ada@example.com"}}}});
  show();
  fill("ada@example.com", "pw");
  screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
  answer();
  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->email, "ada@example.com");
  // Flushing makes sure any buffered log lines reach the captured output before it is read.
  kelbrin::Log::flush();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console.find("ada@example.com"), std::string::npos) << console;
  // Besides the console, every kept log entry is searched for the address.
  for (const auto& entry : logEntries())
    EXPECT_EQ(entry.message.find("ada@example.com"), std::string::npos) << entry.message;
}

}  // namespace
