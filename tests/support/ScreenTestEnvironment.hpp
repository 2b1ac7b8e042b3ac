#pragma once
// The fixture of screen tests, on top of a test environment (`Base`: the plain TestEnvironment
// for toolkit screens, ApiTestEnvironment for the app's screens, whose services then talk to the
// loopback server). Each test gets a key window whose root is a navigation stack on a blank home
// screen, the controller driver, push() and present() that let the transition finish, settle(),
// a check that a screen was released and the number of tasks left on the main queue.
//
//   class FollowersVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {};
//
//   TEST_F(FollowersVCTest, AReplyAfterTheScreenIsGoneReachesNobody) {
//     HeldReply reply(json{{"data", json::array()}});
//     server().reply("/apis/getUserFollowers", reply.handler());
//     std::weak_ptr<FollowersVC> followers = push(std::make_shared<FollowersVC>("u-9"));
//     driver().goBack();
//     EXPECT_TRUE(released(followers));
//     ...

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/HeldReply.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace support {

template <class Base = TestEnvironment>
class ScreenTestEnvironment : public Base {
 protected:
  using HeldReply = support::HeldReply;

  void SetUp() override {
    Base::SetUp();
    window_ = std::make_shared<kit::Window>();
    home_ = std::make_shared<kit::ViewController>();
    navigation_ = std::make_shared<kit::NavigationController>(home_);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    driver_ = std::make_unique<ControllerDriver>(window_);
    settle();
  }

  void TearDown() override {
    // The screens go while the test's main queue, log and globals are still in place.
    driver_.reset();
    navigation_.reset();
    home_.reset();
    if (window_)
      window_->setRootViewController(nullptr);
    window_.reset();
    this->queue().runUntilIdle();
    Base::TearDown();
  }

  kit::Window& window() { return *window_; }
  ControllerDriver& driver() { return *driver_; }
  ScreenDriver& screen() { return driver_->screen(); }
  // The stack at the root of the window and the blank screen at its bottom.
  kit::NavigationController& navigation() { return *navigation_; }
  const std::shared_ptr<kit::ViewController>& home() const { return home_; }

  // Pushes `screen` on the window's stack (animated, as the app does) and lets the push finish.
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    navigation_->pushViewController(screen, true);
    settle();
    return screen;
  }
  // Presents `screen` over whatever is on top and lets the presentation finish.
  template <class T>
  std::shared_ptr<T> present(std::shared_ptr<T> screen) {
    driver_->topMostPresented()->present(screen, true);
    settle();
    return screen;
  }
  // Lets a transition in flight and the work it set going finish.
  void settle() {
    driver_->settle();
    this->queue().runUntilIdle();
  }

  // Passes when nothing holds the screen any more.
  template <class T>
  ::testing::AssertionResult released(const std::weak_ptr<T>& screen) const {
    if (screen.expired())
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the screen is still held by " << (screen.use_count()) << " owner(s)";
  }

  // Tasks still waiting on the main queue (timers included).
  std::size_t pendingTasks() { return this->queue().pendingTaskCount(); }

 private:
  std::shared_ptr<kit::Window> window_;
  std::shared_ptr<kit::ViewController> home_;
  std::shared_ptr<kit::NavigationController> navigation_;
  std::unique_ptr<ControllerDriver> driver_;
};

}  // namespace support
