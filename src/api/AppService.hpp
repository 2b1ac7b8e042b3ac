#pragma once
// App-level requests: the app settings every installation receives (accent colour, contest and
// live-stream switches), the terms of use and privacy policy as HTML, the user's feedback, and the
// upload of the push device token. Called by the app delegate, the terms and feedback screens and
// the main page. Static functions only; the device token and the two legal texts are kept in
// memory for the life of the process.

#include <functional>
#include <optional>
#include <string>

#include "src/api/ApiError.hpp"

namespace tavlin {

class AppService {
 public:
  // Legal texts: error (never set), message, success, the HTML text.
  using LegalTextCompletion = std::function<void(std::optional<ApiError> error,
                                                 std::optional<std::string> message,
                                                 bool success,
                                                 std::optional<std::string> html)>;
  // `accepted`: the service took the feedback (its status reads "success"); false for a refusal,
  // an unreadable reply and the time-out, so that the screen can keep the typed text.
  using FeedbackCompletion = std::function<void(bool accepted, std::optional<std::string> message)>;
  using DeviceTokenCompletion =
      std::function<void(bool success, std::optional<std::string> message)>;

  static constexpr char kNetworkTimeoutText[] =
      "Network connection timeout, please make sure you have internet connection and try later";
  static constexpr char kLegalTextFailureText[] = "failed to parse raw data to html string";

  // The push device token as lower-case hexadecimal text; empty until the push service registers
  // the app. Set by the app delegate.
  static std::string deviceToken;

  // POST "/apis/getAppSettings" without a body. Applies what the reply's `data` holds and posts
  // didUpdateAccentColor (for a new colour) and didUpdateAppSettings; a failure changes nothing.
  static void getAppSettings();
  // POST "/apis/termsOfUse" without a body, unless an earlier request succeeded: then answers at
  // once from memory.
  static void getTermsOfUse(LegalTextCompletion completion);
  // POST "/apis/privacyPolicy", likewise.
  static void getPrivacyPolicy(LegalTextCompletion completion);
  // POST "/apis/saveFeedback" with `user_id` and `message`; hands back whether the service
  // accepted it and its message. A `clientKey` that is not empty goes as "client_key": the
  // caller's name for this one feedback, the same each time it is sent, so the service stores it
  // once when a reply was lost and it is sent again.
  static void sendFeedback(const std::string& text,
                           const std::string& userID,
                           FeedbackCompletion completion,
                           const std::string& clientKey = {});
  // POST "/apis/updateDeviceToken"; sends nothing (and calls nothing) for an empty token.
  static void updateDeviceToken(const std::string& token,
                                const std::string& userID,
                                DeviceTokenCompletion completion);
  // Uploads deviceToken for the signed-in user; does nothing without both.
  static void updateDeviceTokenIfNeeded();
};

}  // namespace tavlin
