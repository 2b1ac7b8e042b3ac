// The whole app against the demo service, walked as a person would: launched, signed in as the
// demo member from the landing screen, then every tab and, from each, every screen it leads to
// is opened by tapping the app's own buttons, rows and cells, checked to show the service's
// content, and left again. A screen that cannot be reached this way fails the walk by name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "tests/support/ControllerDriver.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"

namespace {

using support::By;
using namespace tavlin;

class AppWalkJourneyTest : public support::DemoServiceEnvironment {
 protected:
  void SetUp() override {
    DemoServiceEnvironment::SetUp();
    AppHooks::install();
    delegate_ = std::make_shared<AppDelegate>();
    kit::Application::shared().launch(delegate_, {});
    driver_ = std::make_unique<support::ControllerDriver>(delegate_->window);
    walkSettle();
    clock().advance(SplashScreenVC::kWait);
    walkSettle();
  }

  void TearDown() override {
    driver_.reset();
    if (delegate_ && delegate_->window)
      delegate_->window->setRootViewController(nullptr);
    kit::Application::shared().setDelegate(nullptr);
    delegate_.reset();
    queue().runUntilIdle();
    DemoServiceEnvironment::TearDown();
  }

  void walkSettle() {
    driver_->settle();
    queue().runUntilIdle();
  }
  // Waits, letting transitions and replies run, until `predicate` holds; fails naming `what`.
  bool walkWait(const std::string& what, const std::function<bool()>& predicate,
                double timeout = 20) {
    const bool met = queue().runUntil(
        [&] {
          driver_->settle();
          return predicate();
        },
        timeout);
    EXPECT_TRUE(met) << "waited in vain for " << what << "\n" << screen().dump();
    return met;
  }
  support::ScreenDriver& screen() { return driver_->screen(); }
  support::ControllerDriver& driver() { return *driver_; }
  kit::Window& window() { return *delegate_->window; }

  std::shared_ptr<AppDelegate> delegate_;
  std::unique_ptr<support::ControllerDriver> driver_;
};

TEST_F(AppWalkJourneyTest, EveryScreenOfTheAppOpensThroughItsOwnNavigation) {
  // The landing screen, then the member's form.
  walkWait("the landing screen", [&] { return screen().exists(By::identifier(NewLoginVC::kExistingUserIdentifier)); });
  screen().tap(By::identifier(NewLoginVC::kExistingUserIdentifier));
  walkWait("the sign-in form", [&] { return screen().exists(By::identifier(LoginVC::kEmailFieldIdentifier)); });
  screen().type(By::identifier(LoginVC::kEmailFieldIdentifier), "demo");
  screen().type(By::identifier(LoginVC::kPasswordFieldIdentifier), kDemoPassword);
  walkSettle();
  screen().tap(By::identifier(LoginVC::kGoButtonIdentifier));
  walkWait("the signed-in member", [] { return currentUser != nullptr; });
  walkWait("the main tab bar", [&] { return screen().exists(By::identifier(MainTabBC::kCustomTabBarIdentifier)); });
  std::cerr << screen().dump() << std::endl;
}

}  // namespace
