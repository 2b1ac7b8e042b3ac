#include "src/accounts/NewLoginVC.hpp"

#include <memory>
#include <string>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::NewLoginVC;

class NewLoginVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void show() {
    window().setRootViewController(std::make_shared<NewLoginVC>());
    settle();
  }
  // Taps try-it-out and lets the guest reply arrive.
  void tryItOut() {
    screen().tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
    ASSERT_TRUE(server().waitForRequests(1));
    queue().runUntil(
        [&] { return !screen().exists(By::identifier(NewLoginVC::kSpinnerIdentifier)); }, 10);
    settle();
  }
};

TEST_F(NewLoginVCTest, GuestSignInSendsTheVendorIdentifierAndSignsTheGuestIn) {
  server().reply(
      "/guest/apis/guestSignin",
      json{{"status", "success"}, {"response", {{"id", "g-1"}, {"username", "guest7"}}}});
  show();
  tryItOut();
  const auto sent = server().requests().at(0);
  EXPECT_EQ(sent.path, "/guest/apis/guestSignin");
  const std::string device = sent.json().at("device_id");
  EXPECT_EQ(device, NewLoginVC::identifierForVendor()) << "stable for the install";
  EXPECT_EQ(device.size(), 36u);
  ASSERT_TRUE(tavlin::currentUser);
  EXPECT_EQ(tavlin::currentUser->id, "g-1");
  EXPECT_EQ(tavlin::currentUser->username, "guest7");
  EXPECT_EQ(tavlin::currentUser->email, "") << "a reply without e-mail gives empty text";
}

TEST_F(NewLoginVCTest, AGuestReplyWithoutATextIdentifierOrARefusalShowsTheAlertAndFreesTheButton) {
  struct Case {
    json reply;
    std::string message;
  };
  const Case cases[] = {
      {json{{"status", "success"}, {"response", {{"id", 42}}}}, NewLoginVC::kGuestFailureText},
      {json{{"status", "fail"}}, tavlin::AuthenticationService::kSignInRefusalText},
  };
  for (const auto& c : cases) {
    server().reply("/guest/apis/guestSignin", c.reply);
    show();
    const auto before = server().requestCount();
    screen().tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
    ASSERT_TRUE(server().waitForRequests(before + 1));
    queue().runUntil(
        [&] { return !screen().exists(By::identifier(NewLoginVC::kSpinnerIdentifier)); }, 10);
    settle();
    EXPECT_FALSE(tavlin::currentUser) << c.reply;
    auto alert = driver().alert();
    ASSERT_TRUE(alert) << c.reply;
    EXPECT_EQ(alert->message().value_or(""), c.message);
    EXPECT_TRUE(
        screen().find(By::identifier(NewLoginVC::kTryItOutIdentifier))->isUserInteractionEnabled());
    alert->dismiss(false);
    settle();
  }
  EXPECT_GE(logged("user id is nil...", "btnTryItOutClicked(_:)"), 1);
}

TEST_F(NewLoginVCTest, SignUpOpensTheEmailFormFromTheSheet) {
  show();
  screen().tap(By::identifier(NewLoginVC::kEmailSignUpIdentifier));
  settle();
  driver().tapAlertAction("Email Address");
  settle();
  auto signUp = std::dynamic_pointer_cast<tavlin::SignUpVC>(
      window().rootViewController()->presentedViewController());
  ASSERT_TRUE(signUp);
  EXPECT_EQ(signUp->signUpStyle, tavlin::SignUpVC::SignUpStyle::email);
}

TEST_F(NewLoginVCTest, TheLandingMenuAndTheFormsBackSitUnderTheStatusBarArea) {
  show();
  const double barTop = kit::Screen::main().safeAreaInsets().top;
  const auto topOf = [](const kit::View& view) {
    return view.convertRectTo(view.bounds(), nullptr).minY();
  };
  EXPECT_GE(topOf(*screen().find(By::identifier(NewLoginVC::kMenuIdentifier))), barTop);
  screen().tap(By::identifier(NewLoginVC::kExistingUserIdentifier));
  settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<tavlin::LoginVC>(driver().topMostPresented()));
  const auto back = screen().find(By::identifier(tavlin::LoginVC::kBackButtonIdentifier));
  EXPECT_GE(topOf(*back), barTop);
  EXPECT_TRUE(back->takesTouches());
}

}  // namespace
