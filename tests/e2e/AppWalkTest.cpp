// The app walk itself, over steps of its own on the app's tab bar: the first step that fails ends
// the walk there, with that step's message alone, so that a walk whose way is blocked fails within
// one wait instead of waiting out every wait after it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "src/app/AppAssets.hpp"
#include "src/app/MainTabBC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/app/TabBarHarness.hpp"
#include "tools/walk/AppWalk.hpp"

namespace {

using support::AppWalk;
using support::By;

// A step's waits that can never be met are given this long: the test is about which waits are
// asked for, not how long one takes.
constexpr double kShortLimit = 0.05;

class AppWalkTest : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    tavlin::registerAppAssets();
    window_ = std::make_shared<kit::Window>();
    window_->makeKeyAndVisible();
    apptest::showInTabBar(*window_, 0, std::make_shared<kit::ViewController>());
    walk_ = std::make_unique<AppWalk>(
        window_, queue(), [this](const std::string& failure) { failures_.push_back(failure); });
    walk_->settle();
  }

  void TearDown() override {
    walk_.reset();
    window_->setRootViewController(nullptr);
    window_.reset();
    queue().runUntilIdle();
    ApiTestEnvironment::TearDown();
  }

  // A step that notes it was walked, then walks `then`.
  AppWalk::Step step(const std::string& name, std::function<void(AppWalk&)> then = {}) {
    return {name,
            [this, name, then](AppWalk& w) {
              walked_.push_back(name);
              if (then)
                then(w);
              walked_.push_back(name + ", to its end");
            },
            kShortLimit};
  }

  std::string allFailures() const {
    std::string all;
    for (const auto& failure : failures_)
      all += "\n---\n" + failure.substr(0, failure.find('\n'));
    return all;
  }

  std::shared_ptr<kit::Window> window_;
  std::unique_ptr<AppWalk> walk_;
  std::vector<std::string> failures_;
  std::vector<std::string> walked_;
};

TEST_F(AppWalkTest, AWalkEndsAtTheFirstStepThatFailsWithThatStepsMessageAlone) {
  struct Case {
    const char* how;
    std::function<void(AppWalk&)> fails;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"a view that never shows",
       [](AppWalk& w) { w.tap(By::identifier("AppWalkTest.missing")); },
       "AppWalkTest.missing"},
      {"a driver's refusal", [](AppWalk& w) { w.driver().tapAlertAction("Yes"); },
       "the top-most screen is a MainTabBC"},
      {"a row the table never has",
       [](AppWalk& w) { w.tapRow("AppWalkTest.table", 0, 3); },
       "AppWalkTest.table row 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    failures_.clear();
    walked_.clear();
    AppWalk walk(window_, queue(),
                 [this](const std::string& failure) { failures_.push_back(failure); });
    walk.run({step("the tab bar", [](AppWalk& w) { w.tab(2); }),
              step("the blocked screen", c.fails),
              step("the screen after it", [](AppWalk& w) { w.tab(3); })},
             AppWalk::Start::tabBar);
    ASSERT_EQ(failures_.size(), 1u) << allFailures();
    EXPECT_EQ(failures_[0].rfind("walking to the blocked screen: ", 0), 0u) << failures_[0];
    EXPECT_NE(failures_[0].find(c.cause), std::string::npos) << failures_[0];
    EXPECT_EQ(walked_, (std::vector<std::string>{"the tab bar", "the tab bar, to its end",
                                                 "the blocked screen"}));
    EXPECT_TRUE(walk.failed());

    // Nothing more is asked of a walk that has failed.
    walk.run({step("a later list")}, AppWalk::Start::tabBar);
    walk.signIn("demo", "not-asked");
    walk.signOut();
    EXPECT_EQ(failures_.size(), 1u) << allFailures();
    EXPECT_EQ(walked_.size(), 3u);
  }
}

TEST_F(AppWalkTest, AStepThatCannotGetBackToTheStartEndsTheWalk) {
  walk_->run({step("a screen left open",
                   [](AppWalk& w) {
                     w.window().rootViewController()->present(
                         std::make_shared<kit::ViewController>(), false);
                   }),
              step("the screen after it")},
             AppWalk::Start::tabBar);
  ASSERT_EQ(failures_.size(), 1u) << allFailures();
  EXPECT_NE(failures_[0].find("walking to a screen left open: waited in vain for the start "
                              "again after a screen left open"),
            std::string::npos)
      << failures_[0];
  EXPECT_EQ(walked_, (std::vector<std::string>{"a screen left open", "a screen left open, to its end"}));
}

TEST_F(AppWalkTest, AWalkWhoseStepsAllHoldReportsNothing) {
  walk_->run({step("the feed tab", [](AppWalk& w) { w.tab(2); }),
              step("the offers tab", [](AppWalk& w) { w.tab(4); })},
             AppWalk::Start::tabBar);
  EXPECT_TRUE(failures_.empty()) << allFailures();
  EXPECT_FALSE(walk_->failed());
  EXPECT_EQ(walked_.size(), 4u);
}

}  // namespace
