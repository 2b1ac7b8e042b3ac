#pragma once
// The fixture of the app shell's tests: the service on the loopback server (answering every
// request with an empty success unless a test says otherwise), an app delegate created and
// launched as the process would, and helpers to let the splash screen move on and to read the
// window's root.

#include <memory>

#include "platform/foundation/BackgroundQueue.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Window.hpp"
#include "src/app/AppDelegate.hpp"
#include "src/app/AppHooks.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tools/walk/ControllerDriver.hpp"

namespace shelltest {

class ShellTestEnvironment : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    server().reply("/apis/getAppSettings", nlohmann::json{{"status", "success"}});
    tavlin::AppHooks::install();
  }

  void TearDown() override {
    driver_.reset();
    if (delegate_ && delegate_->window)
      delegate_->window->setRootViewController(nullptr);
    kit::Application::shared().setDelegate(nullptr);
    delegate_.reset();
    queue().runUntilIdle();
    ApiTestEnvironment::TearDown();
  }

  // Creates the delegate and launches the app with `options`.
  std::shared_ptr<tavlin::AppDelegate> launch(const kit::LaunchOptions& options = {}) {
    delegate_ = std::make_shared<tavlin::AppDelegate>();
    kit::Application::shared().launch(delegate_, options);
    driver_ = std::make_unique<support::ControllerDriver>(delegate_->window);
    queue().runUntilIdle();
    return delegate_;
  }
  // Launches with a push payload in the launch options.
  std::shared_ptr<tavlin::AppDelegate> launchWithPayload(const nlohmann::json& payload) {
    return launch({{kit::Application::launchOptionsRemoteNotificationKey, payload}});
  }
  // Lets the splash screen's second pass, and the root it installs appear.
  void passSplash() {
    readAhead();
    clock().advance(tavlin::SplashScreenVC::kWait);
    settle();
  }
  // Lets what the splash reads ahead on the background queue (the landing's animation) be read
  // before its wait ends, as it is on any machine.
  void readAhead() {
    kit::BackgroundQueue::shared().waitUntilIdle();
    queue().runUntilIdle();
  }
  void settle() {
    driver_->settle();
    queue().runUntilIdle();
  }

  kit::Window& window() { return *delegate_->window; }
  support::ControllerDriver& driver() { return *driver_; }
  std::shared_ptr<kit::ViewController> root() { return delegate_->window->rootViewController(); }
  template <class T>
  std::shared_ptr<T> rootAs() {
    return std::dynamic_pointer_cast<T>(root());
  }

 private:
  std::shared_ptr<tavlin::AppDelegate> delegate_;
  std::unique_ptr<support::ControllerDriver> driver_;
};

}  // namespace shelltest
