/*
 * Sends the app-level requests through ApiRequest::send and turns each reply into stored settings,
 * cached text or a completion call. The settings reply sets the accent colour globals and two
 * switches in defaults, then posts notifications. Both legal texts go through getLegalText, which
 * answers from a file-scope cache once a fetch has succeeded. In each request the reply handler
 * and the time-out handler share one completion wrapped by once.
 */
#include "src/api/AppService.hpp"

#include <string_view>

#include "kelbrin/HexColor.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/net/LogRedaction.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/Once.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

// Emptied by the reset below; updateDeviceTokenIfNeeded reads it when it runs, so a token set
// later is only sent by a later call.
std::string AppService::deviceToken;

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;

// Empty until a fetch succeeds; an engaged optional, even one holding an empty string, makes
// getLegalText answer from memory without a request.
std::optional<std::string> cachedTermsOfUse;
std::optional<std::string> cachedPrivacyPolicy;

// The bool only exists so this registration runs during static initialization; the lambda drops
// the token and both caches, so after a reset the next legal-text call goes back to the service.
const bool registered = kit::registerReset([] {
  AppService::deviceToken.clear();
  cachedTermsOfUse.reset();
  cachedPrivacyPolicy.reset();
});

constexpr char kDeviceTokenTag[] = "tmp-0619";
constexpr char kDeviceTokenFailedText[] = "failed to update device token";

// A settings switch arrives as an integer, or else as text; anything else leaves it as stored.
void storeSwitch(const nlohmann::json& data,
                 std::string_view key,
                 const char* defaultsKey,
                 std::string_view printedName) {
  const auto* value = fieldValue(data, key);
  if (!value)
    return;
  // Worked cases: 1 or "1" stores true; 0, 2, "0" or "yes" store false; an absent key, or a value
  // integralValue rejects that is not text either, skips both the defaults write and the console
  // line.
  if (auto number = integralValue(*value)) {
    defaults().set(*number == 1, defaultsKey);
    Console::writeLine("parse " + std::string(printedName) +
                       " boolean as Int: " + std::to_string(*number));
  } else if (value->is_string()) {
    const auto text = value->get<std::string>();
    defaults().set(text == "1", defaultsKey);
    Console::writeLine("parse " + std::string(printedName) + " boolean as String: " + text);
  }
}

// The terms of use and the privacy policy differ only in address, key and cache.
void getLegalText(std::string_view path,
                  std::string_view key,
                  std::string_view label,
                  std::optional<std::string>& cache,
                  AppService::LegalTextCompletion completion) {
  if (cache) {
    // A cache hit answers synchronously, before this call returns, with success and a copy of the
    // cached HTML.
    once(std::move(completion))(std::nullopt, std::nullopt, true, *cache);
    return;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path), .label = std::string(label)},
      [&cache, key = std::string(key), done](const ApiReply& reply) {
        if (const auto* data = reply.object("data")) {
          if (auto html = textField(*data, key)) {
            // The cache is written only on success, so a failed or timed-out fetch is tried again
            // on the next call.
            cache = *html;
            done(std::nullopt, std::nullopt, true, std::move(html));
            return;
          }
        }
        // A reply without a `data` object, or without text under the key, ends here; the error
        // argument stays empty on every path.
        done(std::nullopt, AppService::kLegalTextFailureText, false, std::nullopt);
      },
      [done] { done(std::nullopt, AppService::kNetworkTimeoutText, false, std::nullopt); });
}

}  // namespace

void AppService::getAppSettings() {
  // Nobody waits for the settings: the watchdog only marks the request as timed out.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/getAppSettings"), .label = "getAppSettings()"},
      [](const ApiReply& reply) {
        const auto* data = reply.object("data");
        if (!data)
          return;
        auto& center = kit::NotificationCenter::defaultCenter();
        // The colour is applied only when the field is text: it becomes the accent and both tint
        // colours, the hex text is kept in defaults and didUpdateAccentColor is posted.
        if (auto hex = textField(*data, "app_accent_color")) {
          const auto color = kelbrin::HexColor::fromHexString(*hex);
          accentColor = color;
          favoritedTintColor = color;
          unfavoritedTintColor = color;
          defaults().set(*hex, UserDefaultsKey::kAccentColor);
          center.post(NotificationName::didUpdateAccentColor);
        }
        storeSwitch(*data, "show_mobile_contest", UserDefaultsKey::kShouldShowContest, "contest");
        storeSwitch(*data, "show_live_streaming", UserDefaultsKey::kShouldShowLiveStream,
                    "live stream");
        center.post(NotificationName::didUpdateAppSettings);
      },
      {});
}

void AppService::getTermsOfUse(LegalTextCompletion completion) {
  getLegalText("/apis/termsOfUse", "description", "getTermsOfUse(_:)", cachedTermsOfUse,
               std::move(completion));
}

void AppService::getPrivacyPolicy(LegalTextCompletion completion) {
  getLegalText("/apis/privacyPolicy", "policy", "getPrivacyPolicy(_:)", cachedPrivacyPolicy,
               std::move(completion));
}

void AppService::sendFeedback(const std::string& text,
                              const std::string& userID,
                              FeedbackCompletion completion,
                              const std::string& clientKey) {
  auto done = once(std::move(completion));
  // client_key is added only for a non-empty key, so the default argument sends just user_id and
  // message.
  auto parameters = ApiRequest::fields({{"user_id", userID}, {"message", text}});
  if (!clientKey.empty())
    parameters["client_key"] = clientKey;
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/saveFeedback"),
       .parameters = std::move(parameters),
       .label = "sendFeedback(_:userID:completion:)"},
      [done](const ApiReply& reply) { done(reply.passesLenientStatusTest(), reply.message()); },
      [done] { done(false, kNetworkTimeoutText); });
}

void AppService::updateDeviceToken(const std::string& token,
                                   const std::string& userID,
                                   DeviceTokenCompletion completion) {
  // An empty token returns before once wraps the completion, which is dropped without being
  // called; only the trace log records it.
  if (token.empty()) {
    kelbrin::Log::log(kDeviceTokenFailedText, Level::trace, kDeviceTokenTag);
    return;
  }
  auto done = once(std::move(completion));
  // device_os is always sent as "ios"; success needs the exact status test, and the message is
  // never filled from a reply.
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/updateDeviceToken"),
       .parameters =
           ApiRequest::fields({{"device_os", "ios"}, {"device_token", token}, {"user_id", userID}}),
       .label = "updateDeviceToken(with:userID:completion:)"},
      [done](const ApiReply& reply) { done(reply.passesExactStatusTest(), std::nullopt); },
      [done] { done(false, TimeoutText::standard("update device token")); });
}

void AppService::updateDeviceTokenIfNeeded() {
  static constexpr char label[] = "updateDeviceTokenIfNeeded()";
  // The token identifies this device to the push service: the log only says whether one is known.
  const std::string line =
      "device token: " + (deviceToken.empty() ? std::string() : std::string(kit::kRedactedForLog));
  kelbrin::Log::log(line, Level::trace, label);
  // Both a signed-in user and a known token are needed; the upload runs whenever both are present.
  if (!currentUser || deviceToken.empty())
    return;
  kelbrin::Log::log(line, Level::trace, label);
  // A copy, so the callback saves the token that was actually sent even if deviceToken changes
  // before the reply.
  const std::string token = deviceToken;
  updateDeviceToken(token, currentUser->id, [token](bool success, std::optional<std::string>) {
    if (success) {
      kelbrin::Log::log("successfully updated device token", Level::trace, kDeviceTokenTag);
      defaults().set(token, UserDefaultsKey::kUploadedDeviceToken);
    } else {
      kelbrin::Log::log(kDeviceTokenFailedText, Level::trace, kDeviceTokenTag);
    }
  });
}

}  // namespace tavlin
