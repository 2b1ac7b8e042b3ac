#include "src/api/AuthenticationService.hpp"

#include <string_view>

#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/sdk/FacebookLogin.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/RewardService.hpp"
#include "src/app/AppUtil.hpp"
#include "src/app/FeedbackVC.hpp"
#include "src/app/MainTabBC.hpp"
#include "src/discovery/FeedVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/posts/MyVrellVC.hpp"

namespace tavlin {

std::weak_ptr<EmailCheckDelegate> AuthenticationService::emailCheckDelegate;
std::weak_ptr<UsernameCheckDelegate> AuthenticationService::usernameCheckDelegate;

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;

const bool registered = kit::registerReset([] {
  AuthenticationService::emailCheckDelegate.reset();
  AuthenticationService::usernameCheckDelegate.reset();
});

// Password and guest sign-in read their replies alike.
void signIn(std::string url,
            Parameters parameters,
            std::string_view label,
            AuthenticationService::SignInCompletion completion) {
  const std::string name(label);
  ApiRequest::send(
      {.url = std::move(url), .parameters = std::move(parameters), .label = name},
      [completion, name](const ApiReply& reply) {
        if (reply.isTransportFailure()) {
          completion(reply.error(), AuthenticationService::kSignInRefusalText, false, std::nullopt);
          return;
        }
        if (!reply.envelope()) {
          completion(std::nullopt, AuthenticationService::kSignInRefusalText, false, std::nullopt);
          return;
        }
        kelbrin::Log::log("sign in reponse: " + reply.description(), Level::trace, name);
        if (reply.statusIs("fail")) {
          std::optional<std::string> reason;
          if (const auto* errors = reply.object("errors")) {
            for (const char* key : {"username", "password"}) {
              auto found = errors->find(key);
              if (found != errors->end() && found->is_string()) {
                reason = found->get<std::string>();
                break;
              }
            }
          }
          completion(std::nullopt, reason.value_or(AuthenticationService::kSignInRefusalText),
                     false, std::nullopt);
          return;
        }
        if (reply.passesExactStatusTest()) {
          if (const auto* record = reply.object("response")) {
            completion(std::nullopt, std::nullopt, true, *record);
            return;
          }
        }
        completion(std::nullopt, AuthenticationService::kSignInRefusalText, false, std::nullopt);
      },
      [completion] {
        completion(std::nullopt, AuthenticationService::kSignInTimeoutText, false, std::nullopt);
      });
}

template <class Delegate>
void reportAvailability(const std::weak_ptr<Delegate>& reference,
                        void (Delegate::*method)(const std::string&, Availability),
                        const std::string& asked,
                        Availability availability) {
  if (auto delegate = reference.lock())
    ((*delegate).*method)(asked, availability);
}

Availability availabilityOf(const ApiReply& reply) {
  if (reply.passesExactStatusTest())
    return Availability::available;
  if (reply.statusIs("fail"))
    return Availability::unavailable;
  return Availability::unknown;
}

}  // namespace

void AuthenticationService::signInWith(const std::string& identifier,
                                       const std::string& password,
                                       SignInCompletion completion) {
  signIn(ApiConfig::serviceURL("/apis/signin"),
         Parameters::object({{"username", identifier}, {"password", password}}),
         "signInWith(identifier:password:completion:)", std::move(completion));
}

void AuthenticationService::signInWithNoUser(const std::string& identifier,
                                             SignInCompletion completion) {
  signIn(ApiConfig::guestServiceURL("/apis/guestSignin"),
         Parameters::object({{"device_id", identifier}}),
         "signInWithNoUser(identifier:completion:)", std::move(completion));
}

void AuthenticationService::checkEmailExistence(const std::string& email) {
  const auto report = [email](Availability availability) {
    reportAvailability(emailCheckDelegate, &EmailCheckDelegate::didCheckEmail, email, availability);
  };
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/checkEmailAddress"),
       .parameters = Parameters::object({{"email", email}}),
       .label = "checkEmailExistence(_:)"},
      [report](const ApiReply& reply) { report(availabilityOf(reply)); },
      [report] { report(Availability::unknown); });
}

void AuthenticationService::checkUsernameExistence(const std::string& username) {
  static constexpr char label[] = "checkUsernameExistence(_:)";
  const auto report = [username](Availability availability) {
    reportAvailability(usernameCheckDelegate, &UsernameCheckDelegate::didCheckUsername, username,
                       availability);
  };
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/checkUsername"),
       .parameters = Parameters::object({{"username", username}}),
       .label = label},
      [report](const ApiReply& reply) {
        if (reply.envelope())
          kelbrin::Log::log("rawdata: " + reply.description(), Level::trace, label);
        report(availabilityOf(reply));
      },
      [report] { report(Availability::unknown); });
}

void AuthenticationService::signUpWith(const std::map<std::string, std::string>& parameters,
                                       SignUpCompletion completion) {
  static constexpr char logTag[] = "sign-up-log";
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/signup"),
       .parameters = Parameters(parameters),
       .label = "signUpWith(parameters:completion:)"},
      [completion](const ApiReply& reply) {
        if (reply.isTransportFailure()) {
          completion(reply.error(), "", false, std::nullopt);
          return;
        }
        if (!reply.envelope()) {
          completion(std::nullopt, "", false, std::nullopt);
          return;
        }
        kelbrin::Log::log("response: " + reply.description(), Level::trace, logTag);
        if (!reply.status()) {
          kelbrin::Log::log("response: " + reply.description(), Level::trace, logTag);
          completion(std::nullopt, "", false, std::nullopt);
          return;
        }
        if (reply.statusIs("fail")) {
          const auto* errors = reply.object("errors");
          if (!errors) {
            completion(std::nullopt, "", false, std::nullopt);
            return;
          }
          // Every reason the service gives, one per line, in key order.
          std::string reasons;
          for (const auto& [key, value] : errors->items()) {
            if (!value.is_string())
              continue;
            if (!reasons.empty())
              reasons += '\n';
            reasons += value.get<std::string>();
          }
          completion(std::nullopt, reasons.empty() ? kSignUpRefusalText : reasons, false,
                     std::nullopt);
          return;
        }
        if (reply.passesExactStatusTest()) {
          if (const auto* record = reply.object("response")) {
            completion(std::nullopt, std::nullopt, true, *record);
            return;
          }
        }
        completion(std::nullopt, "", false, std::nullopt);
      },
      [completion] {
        completion(std::nullopt, TimeoutText::standard("sign up"), false, std::nullopt);
      });
}

void AuthenticationService::saveSignUpExtraInfo(const nlohmann::json& parameters,
                                                SuccessMessageCompletion completion) {
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/signupExtra"),
       .parameters = parameters,
       .label = "saveSignUpExtraInfo(with:completion:)"},
      [completion](const ApiReply& reply) {
        kelbrin::Log::log("save sign up extra info response: " +
                              (reply.isTransportFailure() ? std::string() : reply.description()),
                          Level::trace, "tmp-log");
        if (!reply.envelope()) {
          completion(false, std::nullopt);
          return;
        }
        completion(reply.passesExactStatusTest(), reply.message());
      },
      [completion] { completion(false, TimeoutText::standard("save info")); });
}

void AuthenticationService::signOut() {
  currentUser = nullptr;
  savedFeedbackText.reset();
  currentFeedVC = nullptr;
  currentMyVrellVC = nullptr;
  currentContestMyVrellVC = nullptr;
  currentMainTabBC = nullptr;
  RewardService::cachedRewardsTimestamp = 0;
  RewardService::cachedRewards.clear();
  defaults().removeObject(UserDefaultsKey::kTavlinUser);

  // The cached people carry the follow, favourite and block marks of the user who saw them; the
  // next user on this device must not see them, nor that user's item searches.
  auto& cache = Factory::shared();
  for (const auto& user : cache.users()) {
    user->isFollowing = false;
    user->isBlocked = false;
  }
  for (const auto* list : {&cache.designers(), &cache.womenDesigners(), &cache.menDesigners()}) {
    for (const auto& designer : *list) {
      designer->isFollowing = false;
      designer->isFavorited = false;
      designer->isBlocked = false;
    }
  }
  defaults().removeObject(UserDefaultsKey::kItemSearchHistory);

  auto& google = kit::GoogleSignIn::sharedInstance();
  if (google.currentUser()) {
    google.disconnect();
    google.signOut();
  }
  auto& facebook = kit::FacebookLogin::shared();
  if (facebook.currentAccessToken())
    facebook.logOut();

  AppUtil::showIntroPage(1);
}

void AuthenticationService::resetPassword(const std::string& email,
                                          SuccessMessageCompletion completion) {
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/forgotPassword"),
       .parameters = Parameters::object({{"email", email}}),
       .label = "resetPassword(with:completion:)"},
      [completion](const ApiReply& reply) {
        if (!reply.envelope())
          completion(false, std::nullopt);
        else if (reply.passesExactStatusTest())
          completion(true, reply.message());
        else
          completion(false, kResetPasswordRefusalText);
      },
      [completion] { completion(false, kResetPasswordTimeoutText); });
}

void AuthenticationService::deletAccount(const std::string& userID,
                                         SuccessMessageCompletion completion) {
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/deleteUser"),
       .parameters = Parameters::object({{"user_id", userID}}),
       .label = "deletAccount(with:completion:)"},
      [completion](const ApiReply& reply) {
        if (!reply.envelope())
          completion(false, kDeleteAccountFailureText);
        else if (reply.passesExactStatusTest())
          completion(true, reply.message());
        else
          completion(false, kDeleteAccountRefusalText);
      },
      [completion] { completion(false, TimeoutText::standard("delete account")); });
}

}  // namespace tavlin
