/*
 * Drives the app delegate through launches and checks what they leave behind: the order the SDKs
 * start in and the keys they get, the restored user and the stored version, the accent colours,
 * the at-most-hourly settings refresh on return to the foreground, the push token, URL scheme
 * routing and notifications that arrive while the app is in front. Settings and stored defaults
 * are set before a delegate is created or launched, since it reads them then. Requests for app
 * settings are counted by path to see when a refresh went out.
 */
#include <string>
#include <vector>

#include "kelbrin/HexColor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/sdk/FacebookLogin.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "platform/sdk/LaunchSdks.hpp"
#include "platform/sdk/SdkCallLog.hpp"
#include "platform/sdk/UserNotificationCenter.hpp"
#include "src/api/AppService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/app/ShellTestEnvironment.hpp"

namespace {

using nlohmann::json;
using tavlin::AppDelegate;
namespace Key = tavlin::UserDefaultsKey;

class AppDelegateTest : public shelltest::ShellTestEnvironment {
 protected:
  // Counts every recorded request to the settings path; the total only grows, so tests compare
  // running totals.
  int appSettingsRequests() {
    int count = 0;
    for (const auto& request : server().requests())
      count += request.path == "/apis/getAppSettings";
    return count;
  }
};

TEST_F(AppDelegateTest, LaunchStartsTheSdksInOrderAndShowsTheSplashScreen) {
  const json payload{{"aps", {{"others", {{"screen", "featured"}}}}}};
  launchWithPayload(payload);

  // The call log keeps calls in order, so this pins both which SDKs are started and their
  // sequence.
  EXPECT_EQ(kit::SdkCallLog::calls(),
            (std::vector<std::string>{"FacebookLogin.applicationDidFinishLaunching",
                                      "AppMeasurement.configure", "CrashReports.sharedInstance",
                                      "PlaceSearch.provideAPIKey", "Analytics.startSession"}));
  EXPECT_TRUE(kit::AppMeasurement::isConfigured());
  EXPECT_EQ(kit::CrashReports::sharedInstanceRequests(), 1);
  EXPECT_EQ(kit::PlaceSearch::apiKey(), "Hq3LmVw8Rt2eXn6KpDz0BcY5gUs9JfT7oEa4iNr");
  EXPECT_EQ(kit::Analytics::appKey(), "K8QL8IKD5RAR4UFI3KWT");
  ASSERT_TRUE(kit::Analytics::configuration());
  EXPECT_TRUE(kit::Analytics::configuration()->crashReportingEnabled);
  EXPECT_EQ(kit::Analytics::configuration()->logLevel, 3);

  ASSERT_TRUE(tavlin::pendingRemoteNotification);
  // The launch payload is kept even though nobody is signed in.
  EXPECT_EQ(tavlin::pendingRemoteNotification->payload, payload) << "kept while signed out too";
  EXPECT_TRUE(rootAs<tavlin::SplashScreenVC>());
  EXPECT_TRUE(window().isKeyWindow());
  EXPECT_EQ(kit::Application::shared().statusBarOrientation, kit::InterfaceOrientation::portrait);
  waitFor([&] { return appSettingsRequests() == 1; });
}

TEST_F(AppDelegateTest, SdkKeysComeFromTheSettings) {
  kit::Settings::shared().set(AppDelegate::kPlaceSearchKeySetting, "place-key");
  kit::Settings::shared().set(AppDelegate::kAnalyticsKeySetting, "analytics-key");
  launch();
  EXPECT_EQ(kit::PlaceSearch::apiKey(), "place-key");
  EXPECT_EQ(kit::Analytics::appKey(), "analytics-key");
}

TEST_F(AppDelegateTest, CreationRestoresTheUserAndRecordsTheVersionWhenItChanged) {
  tavlin::saveCurrentUser(tavlin::User::make("u-1", "ada"));
  auto& defaults = tavlin::defaults();
  {
    // Scoped so the first delegate is gone before the settings change. Building the second one
    // stores 1.1 and an empty build, which shows the stored values are overwritten, an empty value
    // included.
    AppDelegate first;
    ASSERT_TRUE(tavlin::currentUser);
    EXPECT_EQ(tavlin::currentUser->id, "u-1");
    EXPECT_EQ(defaults.stringForKey(Key::kAppVersion), "1.0");
    EXPECT_EQ(defaults.stringForKey(Key::kAppBuild), "1");
  }
  kit::Settings::shared().set(AppDelegate::kVersionSetting, "1.1");
  kit::Settings::shared().set(AppDelegate::kBuildSetting, "");
  AppDelegate second;
  EXPECT_EQ(defaults.stringForKey(Key::kAppVersion), "1.1");
  EXPECT_EQ(defaults.stringForKey(Key::kAppBuild), "");
}

TEST_F(AppDelegateTest, TheAccentColourComesFromTheStoredText) {
  struct Case {
    std::optional<std::string> stored;
    kit::Color expected;
  };
  // With no stored value the house colour is used, an empty string yields black and a hex string
  // is parsed; all three tint globals follow the same colour.
  const Case cases[] = {
      {std::nullopt, kelbrin::HexColor::fromHexString(AppDelegate::kHouseAccentColor)},
      {"", kit::Color::black()},
      {"#3366CC", kelbrin::HexColor::fromHex(0x3366CC)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    // Reset before each case so a colour set by the previous delegate does not carry over.
    tavlin::accentColor = kit::Color::black();
    if (c.stored)
      tavlin::defaults().set(*c.stored, Key::kAccentColor);
    else
      tavlin::defaults().removeObject(Key::kAccentColor);
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions(kit::Application::shared(), {});
    EXPECT_EQ(tavlin::accentColor, c.expected);
    EXPECT_EQ(tavlin::favoritedTintColor, c.expected);
    EXPECT_EQ(tavlin::unfavoritedTintColor, c.expected);
    delegate.window->setRootViewController(nullptr);
  }
}

TEST_F(AppDelegateTest, ReturningToTheForegroundRefreshesTheSettingsAtMostHourly) {
  auto delegate = launch();
  waitFor([&] { return appSettingsRequests() == 1; });
  auto& app = kit::Application::shared();
  // The clock moves only while the app is away.
  const auto comeBackAfter = [&](double seconds) {
    app.enterBackground();
    clock().advance(seconds);
    app.enterForeground();
    queue().runUntilIdle();
    // A request the return started has reached the server once its reply is handled.
    waitForReplies();
    return appSettingsRequests();
  };

  // First return: there is no stamp yet, so it only sets one. Then +3600 gives exactly one hour
  // and no refetch, so the limit is strictly more than an hour; +0.5 gives 3600.5 and a second
  // request; +3600 from the renewed stamp is again not over.
  EXPECT_EQ(comeBackAfter(100'000), 1) << "the first return only starts the stamp";
  EXPECT_EQ(comeBackAfter(3600), 1);
  EXPECT_EQ(comeBackAfter(0.5), 2) << "3600.5 seconds after the stamp";
  EXPECT_EQ(comeBackAfter(3600), 2) << "the refetch renewed the stamp";
}

TEST_F(AppDelegateTest, TheDeviceTokenIsStoredAsHexAndLoggedMasked) {
  // Each byte becomes two lowercase hex digits, zero-padded: 0x0a gives "0a" and 0xff gives "ff".
  EXPECT_EQ(AppDelegate::hexText({0x0a, 0xff}), "0aff");
  auto delegate = launch();
  kit::Application::shared().setRemoteNotificationRegistrationOutcome(
      std::vector<std::uint8_t>{0x0a, 0xff, 0x10});
  kit::Application::shared().registerForRemoteNotifications();
  queue().runUntilIdle();
  EXPECT_EQ(tavlin::AppService::deviceToken, "0aff10");
  // The token is stored in full but logged only as <redacted>; no entry contains its hex text.
  EXPECT_EQ(logged("Device Token: <redacted>", "tmp-0619"), 1);
  for (const auto& entry : logEntries())
    EXPECT_EQ(entry.message.find("0aff10"), std::string::npos) << entry.message;

  // A registration failure logs the error text under the same label.
  kit::Application::shared().setRemoteNotificationRegistrationOutcome(std::string("no network"));
  kit::Application::shared().registerForRemoteNotifications();
  queue().runUntilIdle();
  EXPECT_EQ(logged("Failed to register: no network", "tmp-0619"), 1);
}

TEST_F(AppDelegateTest, OnlyTheTwoSignInSchemesAreHandled) {
  auto delegate = launch();
  const std::string google = AppDelegate::googleSignInScheme();
  ASSERT_EQ(google.size(), 72u);
  struct Case {
    std::string url;
    bool handled;
    const char* log;
  };
  // Matching is case-sensitive, so the uppercase variant is refused. Only the two sign-in schemes
  // are handled, and each handled URL reaches its SDK exactly once, as the counts after the loop
  // show.
  const Case cases[] = {
      {google + ":/oauth2redirect", true, "Google sign in schema found..."},
      {"fb736205918364027://authorize#token", true, "Facebook sign in schema found..."},
      {"FB736205918364027://authorize", false, nullptr},
      {"https://tavlin.app/x", false, nullptr},
      {"no-scheme-here", false, nullptr},
      {"", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    clearLog();
    EXPECT_EQ(kit::Application::shared().openURLFromOtherApp(c.url, "com.example.browser"),
              c.handled);
    if (c.log) {
      EXPECT_EQ(logged(c.log, "sign-in-shema-log"), 1);
    }
  }
  EXPECT_EQ(kit::GoogleSignIn::sharedInstance().handledURLs().size(), 1u);
  EXPECT_EQ(kit::FacebookLogin::shared().openedURLs().size(), 1u);
}

TEST_F(AppDelegateTest, ANotificationInFrontIsShownNotRouted) {
  auto delegate = launch();
  auto& centre = kit::UserNotificationCenter::current();
  centre.setDelegate(delegate);
  const json payload{{"aps", {{"others", {{"user_post_id", "512"}}}}}};
  // The delegate's answer is checked as 7, and nothing is presented over the root: a notification
  // in front is shown, not routed to a screen.
  EXPECT_EQ(centre.presentNotification(payload), 7);
  EXPECT_EQ(logged("handle notification for ios 10.0 +"), 1);
  EXPECT_EQ(logged("user info: " + payload.dump(), "tmp-0620"), 1);
  EXPECT_FALSE(root()->presentedViewController());
}

}  // namespace
