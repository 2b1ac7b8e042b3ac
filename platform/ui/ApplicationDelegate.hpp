#pragma once
// What the application tells the app's delegate: the launch, the moves between foreground and
// background, the push-token registration's outcome, a URL handed to the app, a memory warning.
// Every method has a default that does nothing (launch and open-URL answer true and false).

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kit {

class Application;

// Launch options by key (see Application::launchOptionsRemoteNotificationKey).
using LaunchOptions = std::map<std::string, std::any>;

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  virtual void applicationDidReceiveMemoryWarning(Application&) {}
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(
      Application&,
      const std::vector<std::uint8_t>& /*deviceToken*/) {}
  virtual void didFailToRegisterForRemoteNotificationsWithError(Application&,
                                                                const std::string& /*error*/) {}
  // A URL opened by another app (sign-in callbacks); answers whether it was handled.
  virtual bool openURL(Application&,
                       const std::string& /*url*/,
                       const std::string& /*sourceApplication*/,
                       const std::any& /*annotation*/) {
    return false;
  }
};

}  // namespace kit
