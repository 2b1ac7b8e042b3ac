#pragma once
// The running app as the platform sees it: its delegate, its state (active, inactive,
// background) and the life-cycle notifications, the key window, URLs handed to other apps,
// push-token registration, the icon badge and the status bar. Tests drive the life cycle
// (launch, background, foreground, memory warning) and read what the app asked of the system
// (URLs asked about, registrations). One per process; reset between tests. Addresses leave the
// app through ExternalBrowser, never through here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Object.hpp"
#include "platform/ui/ApplicationDelegate.hpp"
#include "platform/ui/InterfaceOrientation.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/StatusBarStyle.hpp"

namespace kit {

class ViewController;
class Window;

class Application : public Object {
 public:
  enum class State { active = 0, inactive = 1, background = 2 };

  // Posted on the default centre with the application as object.
  static constexpr const char* didBecomeActiveNotification =
      "ApplicationDidBecomeActiveNotification";
  static constexpr const char* willResignActiveNotification =
      "ApplicationWillResignActiveNotification";
  static constexpr const char* didEnterBackgroundNotification =
      "ApplicationDidEnterBackgroundNotification";
  static constexpr const char* willEnterForegroundNotification =
      "ApplicationWillEnterForegroundNotification";
  static constexpr const char* willTerminateNotification = "ApplicationWillTerminateNotification";
  static constexpr const char* didReceiveMemoryWarningNotification =
      "ApplicationDidReceiveMemoryWarningNotification";

  // Launch-option key of the push payload (a nlohmann::json object) that started the app.
  static constexpr const char* launchOptionsRemoteNotificationKey = "remoteNotification";

  static Application& shared();
  static std::shared_ptr<Application> sharedPointer();

  // --- Life cycle ---
  const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
  // The application keeps its delegate for the whole run, as the process entry point does.
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // Starts the app: the delegate's launch, then it becomes active. Returns the launch's answer.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
  // The process entry point: launches and runs the main queue until it is told to quit.
  static int main(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
  State applicationState() const { return state_; }
  // The user leaves the app (resign active, then background) and comes back (foreground, then
  // active). Nothing happens when the app is already there.
  void enterBackground();
  void enterForeground();
  void terminate();
  // The system is short of memory: the delegate, the notification and every screen of the key
  // window (root, children, presented) hear it.
  void receiveMemoryWarning();
  // Hands a URL to the app as another app would (a sign-in callback).
  bool openURLFromOtherApp(const std::string& url,
                           const std::string& sourceApplication = {},
                           const std::any& annotation = {});

  // --- Windows ---
  std::shared_ptr<Window> keyWindow() const;

  // --- Other apps ---
  // Whether a URL could be opened: its scheme is one the device has an app for (http, https,
  // mailto, tel and sms by default). Every question is recorded.
  bool canOpenURL(std::string_view url);
  const std::vector<std::string>& canOpenURLQueries() const { return queried_; }
  void setOpenableSchemes(std::set<std::string> schemes) { schemes_ = std::move(schemes); }

  // --- Push notifications ---
  // Asks the push service for a device token; the delegate hears the outcome on the main queue.
  void registerForRemoteNotifications();
  bool isRegisteredForRemoteNotifications() const { return registered_; }
  int remoteNotificationRegistrations() const { return registrations_; }
  // What the push service answers: a token (the default is 32 fixed bytes), an error text, or
  // nothing at all (the answer never comes).
  struct NoAnswer {};
  using RegistrationOutcome = std::variant<std::vector<std::uint8_t>, std::string, NoAnswer>;
  void setRemoteNotificationRegistrationOutcome(RegistrationOutcome outcome) {
    registrationOutcome_ = std::move(outcome);
  }
  static std::vector<std::uint8_t> defaultDeviceToken();

  // --- Badge, status bar, activity ---
  int applicationIconBadgeNumber = 0;
  bool isNetworkActivityIndicatorVisible = false;
  InterfaceOrientation statusBarOrientation = InterfaceOrientation::portrait;
  Rect statusBarFrame() const;
  // The style and visibility the key window's screens ask for: the top-most full-screen
  // presented screen (or the root), following the child each container names.
  StatusBarStyle statusBarStyle() const;
  bool isStatusBarHidden() const;

 private:
  void post(const char* name);
  void becomeActive();
  std::shared_ptr<ViewController> statusBarController() const;

  std::shared_ptr<ApplicationDelegate> delegate_;
  State state_ = State::inactive;
  bool launched_ = false;
  std::vector<std::string> queried_;
  std::set<std::string> schemes_{"http", "https", "mailto", "tel", "sms"};
  bool registered_ = false;
  int registrations_ = 0;
  RegistrationOutcome registrationOutcome_ = defaultDeviceToken();
};

}  // namespace kit
