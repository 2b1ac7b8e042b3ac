// The same journey driven through the app's real screens against the demo service: the landing
// screen signs a guest in, the home shows the catalogue's featured content, and after signing out
// the sign-in form signs a member in by password. Each step waits for the service's real replies.

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/NavigationController.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/discovery/FeedContent.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tools/walk/AppClockPace.hpp"

namespace {

using support::By;
using namespace tavlin;

class DemoScreensJourneyTest : public support::ScreenTestEnvironment<support::DemoServiceEnvironment> {
 protected:
  // Puts `screen` at the root of the window, as the app's root switching does.
  template <class T>
  std::shared_ptr<T> showAtRoot(std::shared_ptr<T> screen) {
    window().setRootViewController(screen);
    settle();
    return screen;
  }
  // The app's clock keeps within reach of real time while a request is on its way
  // (AppClockPace), so that a reply slowed by a busy machine is not taken for a lost one.
  void waitSettled(const std::function<bool()>& predicate) {
    waitFor([&] {
      pace_.settle(driver());
      queue().runUntilIdle();
      return predicate();
    });
  }

 private:
  support::AppClockPace pace_;
};

TEST_F(DemoScreensJourneyTest, AGuestSeesTheHomeAndAMemberSignsInThroughTheForm) {
  // A guest, from the landing screen.
  auto landing = showAtRoot(std::make_shared<NewLoginVC>());
  std::weak_ptr<NewLoginVC> weakLanding = landing;
  landing.reset();
  screen().tap(By::identifier(NewLoginVC::kTryItOutIdentifier));
  waitSettled([] { return currentUser != nullptr; });
  const std::string guestID = currentUser->id;
  EXPECT_FALSE(guestID.empty());
  EXPECT_TRUE(weakLanding.expired()) << "a guest sign-in replaces the landing screen";

  // The home, filled from the catalogue.
  auto feed = std::make_shared<FeedVC>();
  showAtRoot(std::make_shared<kit::NavigationController>(feed));
  waitSettled([&] { return feed->content().isReadyForDisplay(); });
  queue().runFor(1);  // the cover's fade
  settle();
  EXPECT_FALSE(feed->isLoadingCoverShown());
  const auto women = FeedContent::Page::women;
  EXPECT_FALSE(feed->content().featuredCategories(women).empty());
  EXPECT_FALSE(feed->content().countries().empty());
  EXPECT_FALSE(feed->content().promoSlides(women).empty());
  EXPECT_FALSE(feed->content().voteItems(women, 0).empty());
  EXPECT_FALSE(feed->content().text(women).userTitle.empty());

  // Signed out, then in again as a member through the form.
  AuthenticationService::signOut();
  settle();
  EXPECT_FALSE(currentUser);
  auto form = showAtRoot(std::make_shared<LoginVC>());
  screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), "demo");
  screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), kDemoPassword);
  settle();
  ASSERT_TRUE(form->goButton()->isEnabled());
  screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
  waitSettled([] { return currentUser != nullptr; });
  ASSERT_TRUE(currentUser);
  EXPECT_EQ(currentUser->username, "demo");
  EXPECT_NE(currentUser->id, guestID);
  EXPECT_FALSE(form->presentedViewController()) << "no alert: the service accepted the password";
}

TEST_F(DemoScreensJourneyTest, AWrongPasswordOnTheFormLeavesEveryoneSignedOutWithAnAlert) {
  auto form = showAtRoot(std::make_shared<LoginVC>());
  screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), "demo");
  screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), "not-the-password");
  settle();
  screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
  waitSettled([&] { return form->presentedViewController() != nullptr; });
  EXPECT_FALSE(currentUser);
  EXPECT_TRUE(driver().alert());
}

}  // namespace
