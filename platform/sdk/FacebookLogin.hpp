#pragma once
// Stand-in for the Facebook login SDK: the login manager's log-in and log-out, the current access
// token and graph requests. It never reaches the network: the outcome of a log-in and the answer
// of each graph path are chosen by the app's settings or tests, and handed back on the main
// queue, as the SDK does.

#include <nlohmann/json.hpp>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

struct FacebookAccessToken {
  // The token string, which the service can check with Facebook.
  std::string tokenString{};
  std::string userID{};
};

struct FacebookLoginResult {
  bool isCancelled = false;
  // Granted unless the log-in was cancelled or declined.
  std::shared_ptr<const FacebookAccessToken> token{};
};

struct FacebookError {
  int code = 0;
  std::string localizedDescription{};
};

class FacebookLogin {
 public:
  using LoginHandler = std::function<void(std::optional<FacebookLoginResult> result,
                                          std::optional<FacebookError> error)>;
  using GraphHandler =
      std::function<void(std::optional<nlohmann::json> result, std::optional<FacebookError> error)>;
  using LoginOutcome = std::variant<FacebookLoginResult, FacebookError>;
  using GraphOutcome = std::variant<nlohmann::json, FacebookError>;

  static FacebookLogin& shared();

  // The token of the current log-in; none when logged out.
  std::shared_ptr<const FacebookAccessToken> currentAccessToken() const { return current_; }

  // What a log-in answers when nothing chose its outcome: there is no Facebook on this computer
  // to ask, which the person is told rather than left with a tap that did nothing.
  static constexpr int kUnavailableCode = 1;
  static constexpr char kUnavailableText[] = "Facebook sign-in is not available on this computer.";

  // Asks for `permissions` and answers `handler` on the main queue with the chosen outcome; a
  // granted token becomes the current one. Without a chosen outcome the log-in fails with
  // kUnavailableText.
  void logIn(std::vector<std::string> permissions, LoginHandler handler);
  // Forgets the current token.
  void logOut();

  // --- The SDK's application delegate ---
  // The app finished launching (recorded in SdkCallLog).
  void applicationDidFinishLaunching(const std::map<std::string, std::any>& launchOptions);
  // A URL handed to the app; answers whether the SDK handled it (the chosen answer, true by
  // default).
  bool openURL(const std::string& url,
               const std::string& sourceApplication,
               const std::any& annotation);
  // Answers `handler` on the main queue with what `graphPath` was chosen to answer; an error
  // (code 404) for a path with nothing chosen.
  void startGraphRequest(std::string graphPath,
                         std::map<std::string, std::string> parameters,
                         GraphHandler handler);

  // --- Chosen by the app's settings or tests ---
  void setLoginOutcome(LoginOutcome outcome) { loginOutcome_ = std::move(outcome); }
  void setGraphOutcome(std::string graphPath, GraphOutcome outcome) {
    graphOutcomes_[std::move(graphPath)] = std::move(outcome);
  }
  void setCurrentAccessToken(std::shared_ptr<const FacebookAccessToken> token) {
    current_ = std::move(token);
  }
  void setOpenURLAnswer(bool handled) { openURLAnswer_ = handled; }

  // --- What the app asked ---
  struct GraphCall {
    std::string graphPath;
    std::map<std::string, std::string> parameters;
  };
  const std::vector<std::vector<std::string>>& loginRequests() const { return logins_; }
  const std::vector<GraphCall>& graphRequests() const { return graphCalls_; }
  int logOutCount() const { return logOuts_; }
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }

 private:
  FacebookLogin() = default;

  std::shared_ptr<const FacebookAccessToken> current_{};
  std::optional<LoginOutcome> loginOutcome_{};
  std::map<std::string, GraphOutcome> graphOutcomes_{};
  std::vector<std::vector<std::string>> logins_{};
  std::vector<GraphCall> graphCalls_{};
  int logOuts_ = 0;
  bool openURLAnswer_ = true;
  std::vector<std::string> openedURLs_{};
};

}  // namespace kit
