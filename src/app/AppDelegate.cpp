/*
 * Wires the app's process-level events to its services and screens: it registers setting defaults
 * and reset hooks during static initialisation, keeps at most one push payload that arrives while
 * the app is launching, and answers launch, foreground, push-token, notification and URL-callback
 * events. Launch-time payloads go into `pendingRemoteNotification` and leave it only through
 * `takePendingRemoteNotification`. That function hands each payload out at most once, and only to
 * the session it arrived in. A global reset or the end of a session clears the kept payload.
 */
#include "src/app/AppDelegate.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "kelbrin/HexColor.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/LogRedaction.hpp"
#include "platform/sdk/FacebookLogin.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "platform/sdk/LaunchSdks.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/AppService.hpp"
#include "src/app/SplashScreenVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

std::optional<PendingRemoteNotification> pendingRemoteNotification;

std::shared_ptr<AppDelegate> appDelegate() {
  return std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared().delegate());
}

namespace {

using Level = kelbrin::Log::Level;

constexpr char kTokenLabel[] = "tmp-0619";
constexpr char kPayloadLabel[] = "tmp-0620";
constexpr char kSignInSchemeLabel[] = "sign-in-shema-log";
constexpr char kGoogleClientIDSuffix[] = ".apps.googleusercontent.com";
constexpr int kAnalyticsLogLevel = 3;

// Supplies fallback values that `kit::Settings` returns when no other value is set. It returns
// true only so that it can initialise the namespace-scope constant below, which makes it run
// during static initialisation, before the constructor reads the version and build.
bool registerDefaults() {
  auto& settings = kit::Settings::shared();
  settings.registerDefault(AppDelegate::kPlaceSearchKeySetting,
                           "Hq3LmVw8Rt2eXn6KpDz0BcY5gUs9JfT7oEa4iNr");
  settings.registerDefault(AppDelegate::kAnalyticsKeySetting, "K8TQ4MWX7RBN2DLC9JHS");
  settings.registerDefault(AppDelegate::kGoogleClientIDSetting,
                           "610293847561-k3v8q2m7w1x9z4r6t5y0u2i8o3l7s1dj");
  settings.registerDefault(AppDelegate::kFacebookAppIDSetting, "736205918364027");
  settings.registerDefault(AppDelegate::kVersionSetting, "1.0");
  settings.registerDefault(AppDelegate::kBuildSetting, "1");
  return true;
}

const bool registeredDefaults = registerDefaults();

// A global reset drops any kept payload, so it cannot reach a later run of the app.
const bool registeredReset = kit::registerReset([] { pendingRemoteNotification.reset(); });

// A pending payload belongs to the session it came in: sign-out drops it.
const bool registeredSessionEnd = registerSessionEnd([] { pendingRemoteNotification.reset(); });

// The scheme of a URL ("fb736..." of "fb736...://authorize"), or none when it has none.
std::optional<std::string> schemeOf(const std::string& url) {
  // A colon at index 0 means the scheme would be empty, so "://x" and "abc" (no colon at all) both
  // yield none.
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0)
    return std::nullopt;
  // Letters, digits, "+", "-" and "."; the Google callback's scheme starts with a digit.
  const std::string scheme = url.substr(0, colon);
  for (char c : scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
      return std::nullopt;
  return scheme;
}

void logPayload(const nlohmann::json& userInfo) {
  kelbrin::Log::log("user info: " + userInfo.dump(), Level::trace, kPayloadLabel);
}

}  // namespace

// Records who was signed in when the payload came; with nobody signed in the id is empty, and the
// payload is then kept for whoever signs in.
void keepPendingRemoteNotification(nlohmann::json payload) {
  pendingRemoteNotification =
      PendingRemoteNotification{std::move(payload), currentUser ? currentUser->id : std::string()};
}

std::optional<nlohmann::json> takePendingRemoteNotification() {
  // The exchange clears the slot whatever happens next, so a payload is given at most once even
  // when it is refused. Example: kept under user "a" and taken while "b" is signed in, it is gone
  // and none is returned.
  auto pending = std::exchange(pendingRemoteNotification, std::nullopt);
  if (!pending)
    return std::nullopt;
  const std::string now = currentUser ? currentUser->id : std::string();
  if (!pending->userID.empty() && pending->userID != now)
    return std::nullopt;
  return std::move(pending->payload);
}

// The user is restored first; the stored version and build are written only when they differ from
// the settings, so an unchanged install writes nothing.
AppDelegate::AppDelegate() {
  currentUser = loadCurrentUser();
  auto& settings = kit::Settings::shared();
  auto& store = defaults();
  const std::string version = settings.string(kVersionSetting);
  const std::string build = settings.string(kBuildSetting);
  if (store.stringForKey(UserDefaultsKey::kAppVersion).value_or("") != version)
    store.set(version, UserDefaultsKey::kAppVersion);
  if (store.stringForKey(UserDefaultsKey::kAppBuild).value_or("") != build)
    store.set(build, UserDefaultsKey::kAppBuild);
}

bool AppDelegate::didFinishLaunchingWithOptions(kit::Application& application,
                                                const kit::LaunchOptions& options) {
  auto& settings = kit::Settings::shared();
  kit::FacebookLogin::shared().applicationDidFinishLaunching(options);
  kit::AppMeasurement::configure();
  kit::CrashReports::sharedInstance();
  kit::PlaceSearch::provideAPIKey(settings.string(kPlaceSearchKeySetting));
  kit::Analytics::startSession(settings.string(kAnalyticsKeySetting),
                               kit::AnalyticsSessionConfiguration{.crashReportingEnabled = true,
                                                                  .logLevel = kAnalyticsLogLevel});

  // Only a JSON object is kept; a payload of any other type, or a non-object JSON value, is
  // ignored.
  if (auto found = options.find(kit::Application::launchOptionsRemoteNotificationKey);
      found != options.end()) {
    if (const auto* payload = std::any_cast<nlohmann::json>(&found->second);
        payload && payload->is_object())
      keepPendingRemoteNotification(*payload);
  }

  window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
  window->setBackgroundColor(kit::Color::white());
  // The shell's roots go into the delegate's window.
  appDelegateWindow = [] {
    auto delegate = appDelegate();
    return delegate ? delegate->window : nullptr;
  };

  // The stored accent wins, otherwise the house colour is used; a stored empty string leaves
  // `accentColor` as it was.
  const std::string accent =
      defaults().stringForKey(UserDefaultsKey::kAccentColor).value_or(kHouseAccentColor);
  if (!accent.empty())
    accentColor = kelbrin::HexColor::fromHexString(accent);
  favoritedTintColor = accentColor;
  unfavoritedTintColor = accentColor;

  // The settings request is only started here, and the splash screen is shown without waiting for
  // its answer.
  AppService::getAppSettings();
  application.statusBarOrientation = kit::InterfaceOrientation::portrait;
  window->setRootViewController(std::make_shared<SplashScreenVC>());
  window->makeKeyAndVisible();
  return true;
}

void AppDelegate::applicationWillEnterForeground(kit::Application&) {
  const double now = kit::Date::now();
  // On the first return the clock only starts, so the gap is 0 and nothing is fetched. Taking the
  // absolute value makes a clock moved back by more than an hour count as well. Example: last
  // fetch at 1000 and now 4700 gives a gap of 3700, which exceeds 3600, so the settings are
  // fetched again.
  if (!lastAppSettingsFetchTime_)
    lastAppSettingsFetchTime_ = kit::Date::now();
  if (std::fabs(now - *lastAppSettingsFetchTime_) > kAppSettingsRefreshInterval) {
    lastAppSettingsFetchTime_ = now;
    AppService::getAppSettings();
  }
}

// Example: the bytes {0x0a, 0xff} give "0aff". Each three-byte buffer holds two digits and the
// terminating NUL.
std::string AppDelegate::hexText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02hhx", byte);
    text += digits;
  }
  return text;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    kit::Application&,
    const std::vector<std::uint8_t>& deviceToken) {
  const std::string token = hexText(deviceToken);
  // The token addresses this device's notifications: the log says only that one came.
  kelbrin::Log::log("Device Token: " + std::string(kit::kRedactedForLog), Level::trace,
                    kTokenLabel);
  // The token is set before the update call so that the update sees the new value.
  AppService::deviceToken = token;
  AppService::updateDeviceTokenIfNeeded();
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(kit::Application&,
                                                                   const std::string& error) {
  kelbrin::Log::log("Failed to register: " + error, Level::trace, kTokenLabel);
}

void AppDelegate::willPresentNotification(kit::UserNotificationCenter&,
                                          const nlohmann::json& userInfo,
                                          std::function<void(int)> completion) {
  kelbrin::Log::log("handle notification for ios 10.0 +", Level::trace,
                    "userNotificationCenter(_:willPresent:withCompletionHandler:)");
  using Options = kit::UserNotificationOptions;
  // A notification arriving while the app is in front is always shown with badge, sound and alert.
  if (completion)
    completion(Options::badge | Options::sound | Options::alert);
  logPayload(userInfo);
}

void AppDelegate::didReceiveNotificationResponse(kit::UserNotificationCenter&,
                                                 const nlohmann::json& userInfo,
                                                 std::function<void()> completion) {
  // After launch, a tap is routed from the topmost presented screen, and nothing happens if there
  // is no window or root yet. During launch the payload is kept only when a user is signed in;
  // otherwise it is dropped.
  if (!isLaunching) {
    if (window && window->rootViewController()) {
      auto top = window->rootViewController()->topMostPresentedViewController();
      UIUtil::handleRemoteNotification(userInfo, top);
    }
  } else if (currentUser) {
    keepPendingRemoteNotification(userInfo);
  }
  // The completion runs once the tap has been routed or kept, and it runs whichever way the tap
  // went.
  if (completion)
    completion();
  logPayload(userInfo);
}

std::string AppDelegate::googleSignInScheme() {
  return kit::Settings::shared().string(kGoogleClientIDSetting) + kGoogleClientIDSuffix;
}

bool AppDelegate::openURL(kit::Application&,
                          const std::string& url,
                          const std::string& sourceApplication,
                          const std::any& annotation) {
  const auto scheme = schemeOf(url);
  if (!scheme)
    return false;
  // The Google callback scheme is the client id plus its suffix, and the answer is whatever the
  // sign-in SDK returns.
  if (*scheme == googleSignInScheme()) {
    kelbrin::Log::log("Google sign in schema found...", Level::trace, kSignInSchemeLabel);
    return kit::GoogleSignIn::sharedInstance().handle(url);
  }
  // The Facebook callback scheme is "fb" followed by the app id; any other scheme is not this
  // app's to handle, so it returns false.
  if (*scheme == "fb" + kit::Settings::shared().string(kFacebookAppIDSetting)) {
    kelbrin::Log::log("Facebook sign in schema found...", Level::trace, kSignInSchemeLabel);
    return kit::FacebookLogin::shared().openURL(url, sourceApplication, annotation);
  }
  return false;
}

}  // namespace tavlin
