#include "platform/sdk/FacebookLogin.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/sdk/SdkCallLog.hpp"

namespace kit {

FacebookLogin& FacebookLogin::shared() {
  // The instance is allocated once, so the returned reference stays valid; a reset assigns new
  // fields to it rather than replacing the object.
  static FacebookLogin* instance = new FacebookLogin();
  static const bool registered = registerReset([] { *instance = FacebookLogin(); });
  (void)registered;
  return *instance;
}

void FacebookLogin::logIn(std::vector<std::string> permissions, LoginHandler handler) {
  logins_.push_back(std::move(permissions));
  // The chosen outcome is copied before queuing, so choosing another outcome after this call does
  // not change this answer.
  LoginOutcome outcome = loginOutcome_.value_or(FacebookError{kUnavailableCode, kUnavailableText});
  MainQueue::main().async([this, outcome = std::move(outcome), handler = std::move(handler)] {
    if (const auto* error = std::get_if<FacebookError>(&outcome)) {
      handler(std::nullopt, *error);
      return;
    }
    const auto& result = std::get<FacebookLoginResult>(outcome);
    // A cancelled result leaves the current token as it was, even if the result carries a token;
    // the handler still receives the result.
    if (!result.isCancelled && result.token)
      current_ = result.token;
    handler(result, std::nullopt);
  });
}

void FacebookLogin::applicationDidFinishLaunching(const std::map<std::string, std::any>&) {
  SdkCallLog::record("FacebookLogin.applicationDidFinishLaunching");
}

bool FacebookLogin::openURL(const std::string& url, const std::string&, const std::any&) {
  SdkCallLog::record("FacebookLogin.openURL");
  openedURLs_.push_back(url);
  return openURLAnswer_;
}

void FacebookLogin::logOut() {
  ++logOuts_;
  current_.reset();
}

void FacebookLogin::startGraphRequest(std::string graphPath,
                                      std::map<std::string, std::string> parameters,
                                      GraphHandler handler) {
  // graphPath is copied rather than moved, because the lookup and the error text below still use
  // it.
  graphCalls_.push_back({graphPath, std::move(parameters)});
  auto found = graphOutcomes_.find(graphPath);
  // A path with no chosen outcome gets error 404 naming the path; for example, "me" gives "Unknown
  // path: me".
  GraphOutcome outcome = found != graphOutcomes_.end()
                             ? found->second
                             : GraphOutcome(FacebookError{404, "Unknown path: " + graphPath});
  MainQueue::main().async([outcome = std::move(outcome), handler = std::move(handler)] {
    if (const auto* error = std::get_if<FacebookError>(&outcome))
      handler(std::nullopt, *error);
    else
      handler(std::get<nlohmann::json>(outcome), std::nullopt);
  });
}

}  // namespace kit
