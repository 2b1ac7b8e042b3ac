/*
 * Tests the app service against the loopback server: each test sets a reply for a path, calls a
 * static service method, then waits on the server, the test clock or a completion before checking
 * completion values, stored user defaults, the global colours and posted notifications. The
 * fixture observes the accent-colour and app-settings notifications into `posted`, so
 * fetchSettings can wait for the settings one and tests can check the order of both. Time-outs are
 * reached by advancing the test clock 50 seconds past a hanging reply rather than by real waiting.
 */
#include "src/api/AppService.hpp"

#include <optional>
#include <string>
#include <vector>

#include "kelbrin/HexColor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "tests/api/ApiTestEnvironment.hpp"

namespace {

using tavlin::AppService;
using Reply = support::LoopbackServer::Reply;
using json = nlohmann::json;
namespace Key = tavlin::UserDefaultsKey;

// The three values a legal-text completion gives besides the error, compared whole through the
// defaulted == so one expectation can check a series of calls.
struct LegalResult {
  std::optional<std::string> message;
  bool success = false;
  std::optional<std::string> html;
  bool operator==(const LegalResult&) const = default;
};

class AppServiceTest : public support::ApiTestEnvironment {
 protected:
  void SetUp() override {
    ApiTestEnvironment::SetUp();
    auto& center = kit::NotificationCenter::defaultCenter();
    // Both names are observed so a test can see the accent-colour notification come before the
    // settings one; each token is kept in tokens_ for as long as the fixture lives.
    for (const char* name : {tavlin::NotificationName::didUpdateAccentColor,
                             tavlin::NotificationName::didUpdateAppSettings})
      tokens_.push_back(center.addObserver(
          name, nullptr, [this](const kit::Notification& n) { posted.push_back(n.name); }));
  }

  // Fetches the settings answered with `reply` and waits until the reply was handled: until the
  // settings notification when `posts`, otherwise for a moment, as nothing shows it.
  void fetchSettings(Reply reply, bool posts = true) {
    // The reply must be set before the call, since the request can reach the server at once.
    server().reply("/apis/getAppSettings", std::move(reply));
    // Cleared first so the wait below only sees notifications from this fetch.
    posted.clear();
    // Counting from the requests already sent lets a test call fetchSettings several times, as the
    // switch cases do.
    const auto before = server().requestCount();
    AppService::getAppSettings();
    ASSERT_TRUE(server().waitForRequests(before + 1));
    if (posts)
      waitFor([&] {
        // The last name must be the settings one, because the accent-colour notification can come
        // first and does not mean handling has ended.
        return !posted.empty() && posted.back() == tavlin::NotificationName::didUpdateAppSettings;
      });
    else
      waitForReplies();
  }

  // Names of the observed notifications in the order they were posted; cleared by each
  // fetchSettings.
  std::vector<std::string> posted;

 private:
  std::vector<kit::ObserverToken> tokens_;
};

// The colour from the reply becomes the accent and both tint colours, is stored as the text it was
// sent as, and the accent notification is posted before the settings one.
TEST_F(AppServiceTest, SettingsApplyTheAccentColourAndPostBothNotifications) {
  fetchSettings(Reply::json({{"status", "success"}, {"data", {{"app_accent_color", "#1A2B3C"}}}}));

  // The settings request carries no body.
  EXPECT_EQ(onlyRequest().body, "") << "no body";
  const auto expected = kelbrin::HexColor::fromHexString("#1A2B3C");
  EXPECT_EQ(tavlin::accentColor, expected);
  EXPECT_EQ(tavlin::favoritedTintColor, expected);
  EXPECT_EQ(tavlin::unfavoritedTintColor, expected);
  EXPECT_EQ(tavlin::defaults().stringForKey(Key::kAccentColor), "#1A2B3C");
  EXPECT_EQ(posted, (std::vector<std::string>{tavlin::NotificationName::didUpdateAccentColor,
                                              tavlin::NotificationName::didUpdateAppSettings}));
}

// An empty data array and a dropped connection neither post nor store a colour; advancing 60
// seconds, past the 50-second watchdog, shows that no late time-out posts either.
TEST_F(AppServiceTest, SettingsWithoutDataChangeNothing) {
  fetchSettings(Reply::json({{"status", "success"}, {"data", json::array()}}), false);
  fetchSettings(Reply::drop(), false);
  clock().advance(60);

  EXPECT_TRUE(posted.empty());
  EXPECT_FALSE(tavlin::defaults().hasValueForKey(Key::kAccentColor));
}

TEST_F(AppServiceTest, SettingsSwitchesAcceptTheInteger1OrTheExactText1) {
  struct Case {
    json value;
    std::optional<bool> stored;  // none: left as it was (absent here)
  };
  // Only the integer 1 and the text exactly "1" store true; other integers and texts store false;
  // a null value (keys left out of data), a fraction and an array leave the key unset.
  const Case cases[] = {
      {1, true},           {"1", true},
      {0, false},          {2, false},
      {"0", false},        {"true", false},
      {" 1", false},       {json(), std::nullopt},
      {1.5, std::nullopt}, {json::array({1}), std::nullopt},
  };
  for (const auto& c : cases) {
    // Both keys are removed before each case so hasValueForKey shows only what this fetch stored.
    tavlin::defaults().removeObject(Key::kShouldShowContest);
    tavlin::defaults().removeObject(Key::kShouldShowLiveStream);
    json data = json::object();
    if (!c.value.is_null()) {
      data["show_mobile_contest"] = c.value;
      data["show_live_streaming"] = c.value;
    }
    // The reply has no status field, yet the switches are applied and the settings notification is
    // posted.
    fetchSettings(Reply::json({{"data", data}}));

    for (const char* key : {Key::kShouldShowContest, Key::kShouldShowLiveStream}) {
      EXPECT_EQ(tavlin::defaults().hasValueForKey(key), c.stored.has_value()) << c.value << key;
      if (c.stored) {
        EXPECT_EQ(tavlin::defaults().boolForKey(key), *c.stored) << c.value << key;
      }
    }
    EXPECT_EQ(posted, (std::vector<std::string>{tavlin::NotificationName::didUpdateAppSettings}))
        << "no accent colour, yet the settings notification";
  }
}

// A reply without the description key gives kLegalTextFailureText and nothing is kept; a success
// is kept, so the third call sends no request, as the count of 2 shows.
TEST_F(AppServiceTest, LegalTextsAreFetchedUntilOneSucceedsThenServedFromMemory) {
  std::vector<LegalResult> results;
  const auto completion = [&](std::optional<tavlin::ApiError> error,
                              std::optional<std::string> message, bool success,
                              std::optional<std::string> html) {
    EXPECT_FALSE(error);
    results.push_back({std::move(message), success, std::move(html)});
  };

  server().reply("/apis/termsOfUse", json{{"data", {{"policy", "<p>wrong key</p>"}}}});
  AppService::getTermsOfUse(completion);
  waitFor([&] { return results.size() == 1; });
  server().reply("/apis/termsOfUse", json{{"data", {{"description", "<p>T</p>"}}}});
  AppService::getTermsOfUse(completion);
  waitFor([&] { return results.size() == 2; });
  // Checked with no wait, so the kept text must be handed back before getTermsOfUse returns.
  AppService::getTermsOfUse(completion);

  EXPECT_EQ(results, (std::vector<LegalResult>{{AppService::kLegalTextFailureText, false, {}},
                                               {std::nullopt, true, "<p>T</p>"},
                                               {std::nullopt, true, "<p>T</p>"}}));
  EXPECT_EQ(server().requestCount(), 2u);

  results.clear();
  // A time-out keeps nothing either: the next call sends a request again, and for the privacy
  // policy the text comes from the policy key.
  server().reply("/apis/privacyPolicy", Reply::hang());
  AppService::getPrivacyPolicy(completion);
  clock().advance(50);
  EXPECT_EQ(results, (std::vector<LegalResult>{{AppService::kNetworkTimeoutText, false, {}}}));
  server().reply("/apis/privacyPolicy", json{{"data", {{"policy", "<p>P</p>"}}}});
  AppService::getPrivacyPolicy(completion);
  waitFor([&] { return results.size() == 2; });
  EXPECT_EQ(results[1], (LegalResult{std::nullopt, true, "<p>P</p>"}));
}

// The service's message is passed on even when the status is fail; ok is true only for status
// success, and a time-out gives kNetworkTimeoutText with false.
TEST_F(AppServiceTest, FeedbackHandsBackTheServicesMessageOrTheTimeOutText) {
  std::vector<std::optional<std::string>> messages;
  std::vector<bool> accepted;
  const auto completion = [&](bool ok, std::optional<std::string> message) {
    accepted.push_back(ok);
    messages.push_back(message);
  };

  server().reply("/apis/saveFeedback", json{{"status", "fail"}, {"message", "Thanks!"}});
  AppService::sendFeedback("Love it", "u-1", completion);
  waitFor([&] { return messages.size() == 1; });
  // onlyRequest also proves the first call sent a single request, with the user id and message in
  // its JSON body.
  EXPECT_EQ(onlyRequest().json(), (json{{"user_id", "u-1"}, {"message", "Love it"}}));
  server().reply("/apis/saveFeedback", json{{"status", "success"}});
  AppService::sendFeedback("Love it", "u-1", completion);
  waitFor([&] { return messages.size() == 2; });
  server().reply("/apis/saveFeedback", Reply::hang());
  AppService::sendFeedback("Love it", "u-1", completion);
  clock().advance(50);

  EXPECT_EQ(messages, (std::vector<std::optional<std::string>>{"Thanks!", std::nullopt,
                                                               AppService::kNetworkTimeoutText}));
  EXPECT_EQ(accepted, (std::vector<bool>{false, true, false}));
}

// Each of the first three calls lacks a user or a push token, so none sends a request;
// waitForReplies makes sure none is merely late.
TEST_F(AppServiceTest, DeviceTokenIsUploadedOnlyWithAUserAndAToken) {
  server().reply("/apis/updateDeviceToken", json{{"status", "success"}});
  constexpr char kPushToken[] = "0a1b2c3d4e5f";

  AppService::updateDeviceTokenIfNeeded();  // nobody, no token
  signIn("u-5");
  AppService::updateDeviceTokenIfNeeded();  // no token yet
  AppService::deviceToken = kPushToken;
  tavlin::currentUser.reset();
  AppService::updateDeviceTokenIfNeeded();  // nobody
  waitForReplies();
  EXPECT_EQ(server().requestCount(), 0u);

  signIn("u-5");
  AppService::updateDeviceTokenIfNeeded();
  // The stored token is what shows the upload has been handled.
  waitFor([] { return tavlin::defaults().hasValueForKey(Key::kUploadedDeviceToken); });

  EXPECT_EQ(onlyRequest().json(),
            (json{{"device_os", "ios"}, {"device_token", kPushToken}, {"user_id", "u-5"}}));
  EXPECT_EQ(tavlin::defaults().stringForKey(Key::kUploadedDeviceToken), kPushToken);
  EXPECT_EQ(logged("successfully updated device token", "tmp-0619"), 1);
  EXPECT_EQ(logged("device token: ", "updateDeviceTokenIfNeeded()"), 2);
  EXPECT_EQ(logged("device token: <redacted>", "updateDeviceTokenIfNeeded()"), 3);
  // The push token itself must appear in no log entry.
  for (const auto& entry : logEntries())
    EXPECT_EQ(entry.message.find(kPushToken), std::string::npos) << entry.message;
}

// An empty token is refused before any request, logging a failure and leaving the completion
// uncalled; "Success" with a capital letter is not success and brings no message; a time-out
// brings the connection text.
TEST_F(AppServiceTest, DeviceTokenFailures) {
  std::vector<std::pair<bool, std::optional<std::string>>> results;
  const auto completion = [&](bool success, std::optional<std::string> message) {
    results.emplace_back(success, message);
  };

  AppService::updateDeviceToken("", "u-1", completion);
  EXPECT_EQ(logged("failed to update device token", "tmp-0619"), 1);
  server().reply("/apis/updateDeviceToken", json{{"status", "Success"}});
  AppService::updateDeviceToken("ab", "u-1", completion);
  waitFor([&] { return results.size() == 1; });
  server().reply("/apis/updateDeviceToken", Reply::hang());
  AppService::updateDeviceToken("ab", "u-1", completion);
  // Two requests, not three, as the empty token never reached the server.
  ASSERT_TRUE(server().waitForRequests(2));
  clock().advance(50);

  EXPECT_EQ(results,
            (std::vector<std::pair<bool, std::optional<std::string>>>{
                {false, std::nullopt},
                {false,
                 "Unable to update device token at the moment, please make sure you have internet "
                 "connection and try later"}}));
}

}  // namespace
