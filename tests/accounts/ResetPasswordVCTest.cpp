/*
 * Drives the password-reset screen through a simulated window and a loopback server, checking what
 * it sends, which alerts it shows and how the email field and reset button react. Each test
 * registers a canned reply for the forgotPassword path before the screen appears, then acts
 * through the screen driver and settles the run loop before reading state. The fixture's show()
 * installs a fresh screen as the window's root and keeps it in `reset`, and send() reads that
 * pointer, so show() must run first. The last test instead reaches the screen through the sign-in
 * form and the shared cache that keeps it.
 */
#include "src/accounts/ResetPasswordVC.hpp"

#include <memory>
#include <string>

#include "kelbrin/AlertStore.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Keyboard.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/SignInCaches.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/AppUtil.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::ResetPasswordVC;

class ResetPasswordVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  // Each call replaces the window's root with a new screen and settles, so layout and the initial
  // button state are in place before a test reads them.
  std::shared_ptr<ResetPasswordVC> show() {
    reset = std::make_shared<ResetPasswordVC>();
    window().setRootViewController(reset);
    settle();
    return reset;
  }
  // `requests` is the total count the server must have seen, not the number of new ones. Server
  // receipt alone does not mean the screen has reacted, so the wait on presentedViewController
  // covers the gap until the alert is up.
  void send(std::size_t requests) {
    screen().tap(By::identifier(ResetPasswordVC::kResetButtonIdentifier));
    ASSERT_TRUE(server().waitForRequests(requests));
    waitFor([&] { return reset->presentedViewController() != nullptr; });
    settle();
  }
  std::shared_ptr<ResetPasswordVC> reset;
};

TEST_F(ResetPasswordVCTest, ASuccessSendsTheTrimmedAddressEmptiesTheFieldAndDisablesTheButton) {
  server().reply("/apis/forgotPassword", json{{"status", "success"}});
  show();
  EXPECT_FALSE(reset->resetPasswordButton()->isEnabled());
  // The leading and trailing spaces are typed so the request check below can show that only the
  // trimmed address goes out.
  screen().type(By::identifier(ResetPasswordVC::kEmailFieldIdentifier), " ada@example.com ");
  settle();
  EXPECT_TRUE(reset->resetPasswordButton()->isEnabled());
  send(1);
  EXPECT_EQ(server().requests().at(0).json(), (json{{"email", "ada@example.com"}}));
  EXPECT_EQ(driver().alert()->message().value_or(""), ResetPasswordVC::kSentText);
  // After a success the field is emptied, and an empty field leaves the button disabled, as it was
  // when the screen first appeared.
  EXPECT_EQ(reset->emailTxtField()->text(), "");
  EXPECT_FALSE(reset->resetPasswordButton()->isEnabled());
}

TEST_F(ResetPasswordVCTest, NeitherTheButtonNorReturnSendsAgainWhileAResetIsOnItsWay) {
  // HeldReply keeps the server's answer back until release(), so the reset stays in flight for the
  // middle of the test.
  support::HeldReply reply(json{{"status", "success"}});
  server().reply("/apis/forgotPassword", reply.handler());
  show();
  const auto field = By::identifier(ResetPasswordVC::kEmailFieldIdentifier);
  screen().type(field, "ada@example.com");
  screen().tap(By::identifier(ResetPasswordVC::kResetButtonIdentifier));
  ASSERT_TRUE(server().waitForRequests(1));
  screen().type(field, "m");  // an edit lights the button up again
  settle();
  screen().tap(By::identifier(ResetPasswordVC::kResetButtonIdentifier));
  // Both routes, the re-enabled button and the return key, are tried while the first request is
  // still unanswered.
  screen().pressReturn(*screen().find(field));
  settle();
  waitForReplies(1);  // all but the held one: a second request would be in
  EXPECT_EQ(server().requestCount(), 1u) << "a second reset mail would go out";
  // Releasing the reply lets the alert come up. The count is checked again afterwards, so a send
  // queued behind the held one would also show.
  reply.release();
  waitFor([&] { return reset->presentedViewController() != nullptr; });
  EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(ResetPasswordVCTest, ATapBesideTheFieldEndsEditingAndShowsTheAddressTrimmed) {
  show();
  screen().type(By::identifier(ResetPasswordVC::kEmailFieldIdentifier), "  ada@example.com ");
  settle();
  screen().tapAt({187, 150});  // above the field, where nothing else takes a tap
  settle();
  EXPECT_FALSE(reset->emailTxtField()->isEditing());
  EXPECT_FALSE(kit::Keyboard::isVisible());
  // Ending editing rewrites the field to its trimmed text, and the button stays enabled because
  // the address is not empty.
  EXPECT_EQ(reset->emailTxtField()->text(), "ada@example.com");
  EXPECT_TRUE(reset->resetPasswordButton()->isEnabled());
}

TEST_F(ResetPasswordVCTest, ARefusalShowsFailedAndTheSameAddressCanBeSentAgain) {
  server().reply("/apis/forgotPassword", json{{"status", "fail"}});
  show();
  screen().type(By::identifier(ResetPasswordVC::kEmailFieldIdentifier), "ada@example.com");
  settle();
  send(1);
  auto alert = driver().alert();
  EXPECT_EQ(alert->title(), ResetPasswordVC::kFailedTitle);
  EXPECT_EQ(alert->message().value_or(""),
            tavlin::AuthenticationService::kResetPasswordRefusalText);
  // On a refusal, unlike on success, the address stays in the field and the button stays enabled,
  // so a second tap can send it again.
  EXPECT_EQ(reset->emailTxtField()->text(), "ada@example.com");
  EXPECT_TRUE(reset->resetPasswordButton()->isEnabled());
}

TEST_F(ResetPasswordVCTest, AFailedRequestShowsFailedWithTheGeneralLine) {
  server().reply("/apis/forgotPassword", json::array());  // no reply the service would give
  show();
  screen().type(By::identifier(ResetPasswordVC::kEmailFieldIdentifier), "ada@example.com");
  settle();
  send(1);
  auto alert = driver().alert();
  EXPECT_EQ(alert->title(), ResetPasswordVC::kFailedTitle);
  // The title is the same as for a refusal, but the message is the shared general failure text
  // rather than the service's refusal text.
  EXPECT_EQ(alert->message().value_or(""), kelbrin::AlertStore::kGeneralFailureText);
  EXPECT_TRUE(reset->resetPasswordButton()->isEnabled());
}

TEST_F(ResetPasswordVCTest, TheTitleWearsTheAccentColourAndTheStatusBarIsLight) {
  // accentColor is a global, so it is set before show() for the title to pick it up when the
  // screen is built.
  tavlin::accentColor = kit::Color{0.6, 0.1, 0.3, 1};
  show();
  EXPECT_TRUE(screen().exists(By::text(ResetPasswordVC::kTitleText)));
  EXPECT_EQ(reset->titleLabel()->textColor(), tavlin::accentColor);
  EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::lightContent);
}

TEST_F(ResetPasswordVCTest, TheSignInFormKeepsOneResetScreenUntilSomebodySignsIn) {
  auto form = std::make_shared<tavlin::LoginVC>();
  window().setRootViewController(form);
  settle();
  screen().tap(By::identifier(tavlin::LoginVC::kForgetPasswordIdentifier));
  settle();
  // The sign-in form keeps the reset screen in the global cachedResetPasswordVC instead of
  // building one per tap. The second tap must therefore present the same object, with the typed
  // address still in its field.
  auto first = tavlin::cachedResetPasswordVC;
  ASSERT_TRUE(first);
  EXPECT_EQ(form->presentedViewController(), first);
  screen().type(By::identifier(ResetPasswordVC::kEmailFieldIdentifier), "ada@example.com");
  screen().tap(By::identifier(ResetPasswordVC::kBackButtonIdentifier));
  settle();
  screen().tap(By::identifier(tavlin::LoginVC::kForgetPasswordIdentifier));
  settle();
  EXPECT_EQ(tavlin::cachedResetPasswordVC, first);
  EXPECT_EQ(first->emailTxtField()->text(), "ada@example.com");

  // releaseSignInCaches() is what drops the cached screen; until it runs, the screen and its field
  // text outlive being dismissed.
  tavlin::releaseSignInCaches();
  EXPECT_FALSE(tavlin::cachedResetPasswordVC);
}

}  // namespace
