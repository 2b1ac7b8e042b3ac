/*
 * Tests the landing screen NewLoginVC. It covers the guest sign-in behind try-it-out and what that
 * sends, and the alert plus the re-enabled button after a bad or refused reply. It also covers the
 * sign-up sheet, placement below the status bar area, and the animation loaded afresh on each
 * appearance and never delivered once the screen is released. Inside a drawer, it checks that
 * opening the menu ends editing and posts the menu notifications.
 */
#include "src/accounts/NewLoginVC.hpp"

#include <memory>
#include <string>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/NotificationNames.hpp"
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
    // A new landing screen each time, set as the window's root.
    window().setRootViewController(std::make_shared<NewLoginVC>());
    settle();
  }
  // Taps try-it-out and lets the guest reply arrive.
  void tryItOut() {
    screen().tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
    ASSERT_TRUE(server().waitForRequests(1));
    // The spinner disappearing marks that the guest reply was handled.
    waitFor([&] { return !screen().exists(By::identifier(NewLoginVC::kSpinnerIdentifier)); });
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
  // device_id must equal the install's vendor identifier. Its 36 characters are the length of a
  // UUID written with hyphens.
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
  // A numeric id is not a text identifier, so that reply fails with kGuestFailureText. A fail
  // status gives the service's refusal text instead.
  const Case cases[] = {
      {json{{"status", "success"}, {"response", {{"id", 42}}}}, NewLoginVC::kGuestFailureText},
      {json{{"status", "fail"}}, tavlin::AuthenticationService::kSignInRefusalText},
  };
  for (const auto& c : cases) {
    server().reply("/guest/apis/guestSignin", c.reply);
    show();
    // Requests are counted from before the tap, because every case adds one more to the same
    // server.
    const auto before = server().requestCount();
    screen().tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
    ASSERT_TRUE(server().waitForRequests(before + 1));
    waitFor([&] { return !screen().exists(By::identifier(NewLoginVC::kSpinnerIdentifier)); });
    settle();
    EXPECT_FALSE(tavlin::currentUser) << c.reply;
    auto alert = driver().alert();
    ASSERT_TRUE(alert) << c.reply;
    EXPECT_EQ(alert->message().value_or(""), c.message);
    EXPECT_TRUE(
        screen().find(By::identifier(NewLoginVC::kTryItOutIdentifier))->isUserInteractionEnabled());
    // The alert is dismissed so that the next case starts with none.
    alert->dismiss(false);
    settle();
  }
  // At least one log line names the missing user id, tagged with the tap handler's name.
  EXPECT_GE(logged("user id is nil...", "btnTryItOutClicked(_:)"), 1);
}

TEST_F(NewLoginVCTest, SignUpOpensTheEmailFormFromTheSheet) {
  show();
  screen().tap(By::identifier(NewLoginVC::kEmailSignUpIdentifier));
  settle();
  // The sign-up button shows a sheet of choices, and "Email Address" is one of them.
  driver().tapAlertAction("Email Address");
  settle();
  auto signUp = std::dynamic_pointer_cast<tavlin::SignUpVC>(
      window().rootViewController()->presentedViewController());
  ASSERT_TRUE(signUp);
  EXPECT_EQ(signUp->signUpStyle, tavlin::SignUpVC::SignUpStyle::email);
}

TEST_F(NewLoginVCTest, TheLandingMenuAndTheFormsBackSitUnderTheStatusBarArea) {
  show();
  // The main screen's top safe-area inset marks where the status bar area ends.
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
  // The back button must also take touches, not just sit below the bar.
  EXPECT_TRUE(back->takesTouches());
}

TEST_F(NewLoginVCTest, EveryAppearancePlaysAFreshlyLoadedAnimation) {
  // The animation is read from the app's resource directory, which is set before the screen starts
  // loading it.
  kit::Settings::shared().set(kit::AnimatedImage::kResourceDirectorySetting, TAVLIN_RESOURCE_DIR);
  auto landing = std::make_shared<NewLoginVC>();
  window().setRootViewController(landing);
  // Loading finishes asynchronously, so the queue runs until the screen reports it done, with a
  // bound so that a hang fails instead of waiting forever.
  queue().runUntil([&] { return !landing->isLoadingAnimation(); }, 10);
  settle();
  auto picture = screen().find<kit::ImageView>(By::identifier(NewLoginVC::kGIFImageIdentifier));
  const auto first = picture->animatedImage();
  ASSERT_TRUE(first);
  EXPECT_GT(first->frames().size(), 1u);
  EXPECT_TRUE(picture->isAnimating());
  const auto before = picture->image();
  // Advancing the test clock by the first frame's delay should move the picture on to the next
  // frame.
  clock().advance(first->frames().front().delay);
  settle();
  EXPECT_NE(picture->image(), before) << "it plays";

  // The sign-in form covers the landing screen, and closing it shows the landing screen again.
  screen().tap(By::identifier(NewLoginVC::kExistingUserIdentifier));
  settle();
  screen().tap(By::identifier(tavlin::LoginVC::kBackButtonIdentifier));
  settle();
  // Showing the landing screen again starts another load, which is waited for the same way.
  queue().runUntil([&] { return !landing->isLoadingAnimation(); }, 10);
  const auto again = picture->animatedImage();
  ASSERT_TRUE(again);
  // A different object, so the first animation was not reused.
  EXPECT_NE(again, first) << "loaded afresh";
  EXPECT_TRUE(picture->isAnimating());
}

TEST_F(NewLoginVCTest, AnAnimationReadAfterTheScreenIsGoneReachesNobody) {
  kit::Settings::shared().set(kit::AnimatedImage::kResourceDirectorySetting, TAVLIN_RESOURCE_DIR);
  std::weak_ptr<NewLoginVC> weak;
  {
    // The only strong reference lives in this block. Replacing the root and leaving the block
    // should free the screen while its animation may still be loading.
    auto landing = std::make_shared<NewLoginVC>();
    weak = landing;
    window().setRootViewController(landing);
    window().setRootViewController(std::make_shared<kit::ViewController>());
  }
  settle();
  EXPECT_TRUE(released(weak));
  // The background load is allowed to finish after the screen is gone, and then its result runs on
  // the main queue with no screen left to receive it.
  kit::BackgroundQueue::shared().waitUntilIdle();
  queue().runUntilIdle();
  // Exactly one log entry from dispose mentions NewLoginVC.
  EXPECT_EQ(logged("NewLoginVC", "dispose"), 1);
}

// The landing screen at the centre of a drawer with a menu on its left, as the signed-out root
// holds it, with a field being edited on it; counts the menu's notifications.
class NewLoginVCDrawerTest : public NewLoginVCTest {
 protected:
  void SetUp() override {
    NewLoginVCTest::SetUp();
    // The observers are added before the drawer exists, so no menu notification is missed.
    auto& center = kit::NotificationCenter::defaultCenter();
    opened_ = center.addObserver(tavlin::NotificationName::didOpenMenu, nullptr,
                                 [this](const auto&) { ++openedNotes; });
    closed_ = center.addObserver(tavlin::NotificationName::didCloseMenu, nullptr,
                                 [this](const auto&) { ++closedNotes; });
    landing = std::make_shared<NewLoginVC>();
    auto menu = std::make_shared<kit::ViewController>();
    menu->preferredContentSize = {270, 812};
    drawer = std::make_shared<kit::DrawerController>(landing, menu);
    // With panning off, the drawer moves only through the test's own calls and the menu button.
    drawer->setPanningEnabled(false);
    // The landing screen is the drawer's delegate, which is how it hears about openings it did not
    // start.
    drawer->setDelegate(landing);
    window().setRootViewController(drawer);
    settle();
    // A field of the test's own, typed into, stands in for whatever was being edited on the
    // landing screen.
    field = std::make_shared<kit::TextField>(kit::Rect{40, 200, 295, 44});
    landing->view()->addSubview(field);
    screen().type(*field, "ada");
    ASSERT_TRUE(field->isEditing());
  }

  std::shared_ptr<NewLoginVC> landing;
  std::shared_ptr<kit::DrawerController> drawer;
  std::shared_ptr<kit::TextField> field;
  int openedNotes = 0;
  int closedNotes = 0;

 private:
  kit::ObserverToken opened_;
  kit::ObserverToken closed_;
};

TEST_F(NewLoginVCDrawerTest, OpeningTheMenuEndsEditingAndEachOpeningAndClosingIsPosted) {
  // However the side opens (here not by the menu button), editing ends first.
  drawer->open(kit::DrawerSide::left, true);
  settle();
  ASSERT_EQ(drawer->openedSide(), kit::DrawerSide::left);
  EXPECT_FALSE(field->isEditing());
  // One opening notification, from the landing screen as the drawer's delegate.
  EXPECT_EQ(openedNotes, 1);
  EXPECT_EQ(closedNotes, 0);

  drawer->close(true);
  settle();
  EXPECT_EQ(drawer->openedSide(), kit::DrawerSide::none);
  EXPECT_EQ(openedNotes, 1);
  EXPECT_EQ(closedNotes, 1);
}

TEST_F(NewLoginVCDrawerTest,
       TheMenuButtonOpensTheMenuAndPostsOnceItselfAndOnceAsTheDrawersDelegate) {
  screen().tap(By::identifier(NewLoginVC::kMenuIdentifier));
  settle();
  ASSERT_EQ(drawer->openedSide(), kit::DrawerSide::left);
  EXPECT_FALSE(field->isEditing());
  // Two notifications: one posted by the button itself and one from the delegate as the side
  // opens.
  EXPECT_EQ(openedNotes, 2);

  // With the side already open the button posts nothing more.
  landing->menuButtonTapped(*landing->menuButton());
  settle();
  EXPECT_EQ(openedNotes, 2);
  EXPECT_EQ(closedNotes, 0);
}

}  // namespace
