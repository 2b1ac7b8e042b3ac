// The whole app against the demo service, walked as a person would: launched, then every screen
// reachable signed out, as a guest and signed in as the demo member is opened by tapping the
// app's own buttons, rows and cells, checked to show the service's content, and left again. The
// steps are the app walk's (tools/walk), which the screen tour walks too. A screen that cannot
// be reached this way fails the walk by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Application.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "tests/tools/DemoServiceEnvironment.hpp"
#include "tools/walk/AppWalk.hpp"

namespace {

using support::AppWalk;
using namespace tavlin;

class AppWalkJourneyTest : public support::DemoServiceEnvironment {
 protected:
  void SetUp() override {
    DemoServiceEnvironment::SetUp();
    AppWalk::stockMediaLibrary(tempDir() / "Pictures");
    AppHooks::install();
    delegate_ = std::make_shared<AppDelegate>();
    kit::Application::shared().launch(delegate_, {});
    walk_ = std::make_unique<AppWalk>(delegate_->window, queue(),
                                      [](const std::string& failure) { ADD_FAILURE() << failure; });
    walk_->settle();
    clock().advance(SplashScreenVC::kWait);
    walk_->settle();
  }

  void TearDown() override {
    walk_.reset();
    if (delegate_ && delegate_->window)
      delegate_->window->setRootViewController(nullptr);
    kit::Application::shared().setDelegate(nullptr);
    delegate_.reset();
    queue().runUntilIdle();
    DemoServiceEnvironment::TearDown();
  }

  AppWalk& walk() { return *walk_; }
  void signIn() { walk_->signIn("demo", kDemoPassword); }

  std::shared_ptr<AppDelegate> delegate_;
  std::unique_ptr<AppWalk> walk_;
};

TEST_F(AppWalkJourneyTest, EveryScreenOfTheAppOpensThroughItsOwnNavigation) {
  signIn();
  walk().run(AppWalk::tabSteps(), AppWalk::Start::tabBar);
}

TEST_F(AppWalkJourneyTest, EveryScreenOfTheSideMenuOpensThroughItsOwnNavigation) {
  signIn();
  walk().run(AppWalk::menuSteps(), AppWalk::Start::tabBar);
}

TEST_F(AppWalkJourneyTest, SigningOutLeadsToTheLandingScreenAndItsForms) {
  signIn();
  walk().signOut();
  walk().run(AppWalk::signedOutSteps(), AppWalk::Start::landing);
  // And in again.
  signIn();
}

}  // namespace
