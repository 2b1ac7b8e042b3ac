#pragma once
// The application's delegate: owns the app's only window and answers the process-level events.
// Its creation restores the signed-in user and records the app's version; the launch starts the
// outside SDKs in a fixed order, keeps a push payload that started the app, reads the accent
// colour, asks for the app settings and shows the splash screen; returning to the foreground
// refreshes the app settings at most once an hour; it also takes the push token, notification
// taps (once the main tab bar has made it the notification centre's delegate) and the sign-in
// SDKs' URL callbacks. Main thread only.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/UserNotificationCenter.hpp"
#include "platform/ui/ApplicationDelegate.hpp"
#include "platform/ui/Window.hpp"
#include "src/shell/AppState.hpp"

namespace tavlin {

// isLaunching (src/shell/AppState.hpp): true from the start of the process until the main tab bar
// first appears.

// A push payload kept during launch for the main tab bar's first appearance, with the user who
// was signed in when it came (empty: nobody, and then it is kept for whoever signs in).
struct PendingRemoteNotification {
  nlohmann::json payload;
  std::string userID;
};
extern std::optional<PendingRemoteNotification> pendingRemoteNotification;
// Keeps `payload` for the signed-in user (replacing an earlier one).
void keepPendingRemoteNotification(nlohmann::json payload);
// Takes the pending payload away; gives it only when it may be routed into the current session:
// it came while nobody or the current user was signed in. Sign-out drops it as well.
std::optional<nlohmann::json> takePendingRemoteNotification();

class AppDelegate : public kit::ApplicationDelegate,
                    public kit::UserNotificationCenterDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  // Settings: the SDK keys and identifiers, and what the app's bundle says of its version.
  static constexpr char kPlaceSearchKeySetting[] = "sdk.place_search_key";
  static constexpr char kAnalyticsKeySetting[] = "sdk.analytics_key";
  static constexpr char kGoogleClientIDSetting[] = "sdk.google_client_id";
  static constexpr char kFacebookAppIDSetting[] = "sdk.facebook_app_id";
  static constexpr char kVersionSetting[] = "app.version";
  static constexpr char kBuildSetting[] = "app.build";
  // Seconds between two app-settings refreshes on returning to the foreground.
  static constexpr double kAppSettingsRefreshInterval = 3600;
  // The accent colour the app is made in, taken at launch until the app settings have given one,
  // so that the very first launch (the splash, the landing screen) looks like every later one.
  static constexpr char kHouseAccentColor[] = "#B5485D";

  AppDelegate();

  // The app's only window; none until the launch makes it.
  std::shared_ptr<kit::Window> window;

  bool didFinishLaunchingWithOptions(kit::Application& application,
                                     const kit::LaunchOptions& options) override;
  void applicationWillEnterForeground(kit::Application& application) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(
      kit::Application& application,
      const std::vector<std::uint8_t>& deviceToken) override;
  void didFailToRegisterForRemoteNotificationsWithError(kit::Application& application,
                                                        const std::string& error) override;
  bool openURL(kit::Application& application,
               const std::string& url,
               const std::string& sourceApplication,
               const std::any& annotation) override;

  void willPresentNotification(kit::UserNotificationCenter& center,
                               const nlohmann::json& userInfo,
                               std::function<void(int options)> completion) override;
  void didReceiveNotificationResponse(kit::UserNotificationCenter& center,
                                      const nlohmann::json& userInfo,
                                      std::function<void()> completion) override;

  // The push token as lower-case hexadecimal text, two digits a byte.
  static std::string hexText(const std::vector<std::uint8_t>& bytes);
  // The URL scheme of the Google sign-in callback: the client identifier followed by Google's
  // domain suffix for client identifiers.
  static std::string googleSignInScheme();

 private:
  // Seconds since 1970 of the last foreground refresh; none before the first return.
  std::optional<double> lastAppSettingsFetchTime_;
};

// The application's delegate; none only when the app was not launched with an AppDelegate
// (tests of single screens).
std::shared_ptr<AppDelegate> appDelegate();

}  // namespace tavlin
