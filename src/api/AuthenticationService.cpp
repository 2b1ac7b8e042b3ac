/*
 * Runs the account requests through ApiRequest::send and reaches screens only through
 * AuthenticationHooks::shared(), whose helpers below skip an empty hook or a missing presenter.
 * Password and guest sign-in share signIn. Google, Facebook and Apple sign-ins each end in
 * checkSocialMediaUserWith, whose answer either signs the known user in or opens the sign-up
 * screen with what the provider gave. Facebook runs in order loginWithFacebook, signInWithFacebook
 * with its graph request, the account check, then settleSocialCheck. Email and username checks
 * report to weakly held delegates, and signOut clears the session, user caches and provider logins
 * before showing the intro page.
 */
#include "src/api/AuthenticationService.hpp"

#include <string_view>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/sdk/FacebookLogin.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "src/api/ApiRequest.hpp"
#include "src/api/AuthenticationHooks.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/Once.hpp"
#include "src/api/RewardService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/FieldRules.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

// Held weakly: a delegate that has gone away is skipped by reportAvailability, and the one used is
// whichever is set when the answer arrives, not when the check was asked.
std::weak_ptr<EmailCheckDelegate> AuthenticationService::emailCheckDelegate;
std::weak_ptr<UsernameCheckDelegate> AuthenticationService::usernameCheckDelegate;

namespace {

using Level = kelbrin::Log::Level;
using Parameters = ApiRequest::Parameters;

// Registered at static initialization so a reset also forgets both delegates.
const bool authenticationServiceResetRegistered = kit::registerReset([] {
  AuthenticationService::emailCheckDelegate.reset();
  AuthenticationService::usernameCheckDelegate.reset();
});

// Password and guest sign-in read their replies alike.
void signIn(std::string url,
            Parameters parameters,
            std::string_view label,
            AuthenticationService::SignInCompletion completion) {
  // An owning copy: the reply lambda outlives this call, and label is only a view.
  const std::string name(label);
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = std::move(url), .parameters = std::move(parameters), .label = name},
      [done, name](const ApiReply& reply) {
        // A transport failure hands over reply.error(); every other failure path below leaves the
        // error empty and only sets a message.
        if (reply.isTransportFailure()) {
          done(reply.error(), AuthenticationService::kSignInRefusalText, false, std::nullopt);
          return;
        }
        if (!reply.envelope()) {
          done(std::nullopt, AuthenticationService::kSignInRefusalText, false, std::nullopt);
          return;
        }
        kelbrin::Log::log("sign in reponse: " + reply.description(), Level::trace, name);
        // On a "fail" status the first text reason under errors.username, else errors.password, is
        // shown; for example {"password": "Wrong password"} gives "Wrong password", and no usable
        // reason gives kSignInRefusalText.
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
          done(std::nullopt, reason.value_or(AuthenticationService::kSignInRefusalText), false,
               std::nullopt);
          return;
        }
        // Success needs both the exact status test and a `response` object, which the completion
        // receives as JSON; a success status without it is still a refusal.
        if (reply.passesExactStatusTest()) {
          if (const auto* record = reply.object("response")) {
            done(std::nullopt, std::nullopt, true, *record);
            return;
          }
        }
        done(std::nullopt, AuthenticationService::kSignInRefusalText, false, std::nullopt);
      },
      [done] {
        done(std::nullopt, AuthenticationService::kSignInTimeoutText, false, std::nullopt);
      });
}

// The asked text goes back beside the answer, so the delegate can match it with what it asked
// about; nothing happens once the delegate is gone.
template <class Delegate>
void reportAvailability(const std::weak_ptr<Delegate>& reference,
                        void (Delegate::*method)(const std::string&, Availability),
                        const std::string& asked,
                        Availability availability) {
  if (auto delegate = reference.lock())
    ((*delegate).*method)(asked, availability);
}

// Passing the exact status test means available, a "fail" status unavailable, anything else
// unknown, the same as the time-outs report.
Availability availabilityOf(const ApiReply& reply) {
  if (reply.passesExactStatusTest())
    return Availability::available;
  if (reply.statusIs("fail"))
    return Availability::unavailable;
  return Availability::unknown;
}

void showOkayAlert(const std::shared_ptr<kit::ViewController>& presenter,
                   std::optional<std::string> title,
                   std::string message) {
  kelbrin::AlertStore::okayAlertWithTitle(std::move(title), std::move(message), presenter.get());
}

AuthenticationHooks& screens() {
  return AuthenticationHooks::shared();
}

// The overlay needs both a presenter and an installed hook; hideProgress and presentSignUp below
// guard the same way, so a service run without screens shows nothing.
void showProgressOver(const std::shared_ptr<kit::ViewController>& presenter) {
  if (presenter && screens().showProgress)
    screens().showProgress(presenter->view());
}

void hideProgress() {
  if (screens().hideProgress)
    screens().hideProgress();
}

void presentSignUp(const std::shared_ptr<kit::ViewController>& presenter,
                   const SocialSignUp& account) {
  if (presenter && screens().presentSignUp)
    screens().presentSignUp(presenter, account);
}

// The account check sends the provider's identity token beside the identifier, so the service
// can verify who signs in instead of trusting an identifier alone.
nlohmann::json socialParameters(const char* idKey,
                                const std::string& id,
                                const std::optional<std::string>& identityToken) {
  // id_token joins only when the provider gave one, so a check without a token carries only the
  // identifier key.
  auto parameters = ApiRequest::fields({{idKey, id}});
  if (identityToken)
    parameters["id_token"] = *identityToken;
  return parameters;
}

// A known account signs in at once: it becomes the signed-in user, kept across launches, and the
// main page opens. No token of the provider is stored.
void signInKnownUser(const std::shared_ptr<User>& user) {
  // The user is set and saved before showMainPage runs, so the main page opens with the user
  // already in place.
  currentUser = user;
  saveCurrentUser(user);
  if (screens().showMainPage)
    screens().showMainPage();
}

// How the Facebook and Apple sign-ins settle the account check: the overlay goes, a failure is
// told, a known account signs in and an unknown one is offered the sign-up screen for `account`.
AuthenticationService::SocialUserCheckCompletion settleSocialCheck(
    std::shared_ptr<kit::ViewController> presenter,
    std::function<SocialSignUp()> account) {
  // account is only called for the sign-up screen, so the sign-up record is built just when an
  // unknown account needs it; the check's message and status flag are ignored.
  return [presenter = std::move(presenter), account = std::move(account)](
             std::optional<ApiError> error, std::optional<std::string>, bool,
             std::shared_ptr<User> user) {
    // The overlay goes first on every path, before an alert, the main page or the sign-up screen.
    hideProgress();
    if (error) {
      showOkayAlert(presenter, std::nullopt, AuthenticationService::kSocialFailureText);
      return;
    }
    if (user) {
      signInKnownUser(user);
      return;
    }
    presentSignUp(presenter, account());
  };
}

}  // namespace

void AuthenticationService::signInWith(const std::string& identifier,
                                       const std::string& password,
                                       SignInCompletion completion) {
  signIn(ApiConfig::serviceURL("/apis/signin"),
         ApiRequest::fields({{"username", identifier}, {"password", password}}),
         "signInWith(identifier:password:completion:)", std::move(completion));
}

void AuthenticationService::signInWithNoUser(const std::string& identifier,
                                             SignInCompletion completion) {
  // Guest sign-in goes to the guest service address and sends only device_id; its reply is read by
  // signIn like the password sign-in.
  signIn(ApiConfig::guestServiceURL("/apis/guestSignin"),
         ApiRequest::fields({{"device_id", identifier}}),
         "signInWithNoUser(identifier:completion:)", std::move(completion));
}

void AuthenticationService::checkSocialMediaUserWith(nlohmann::json params,
                                                     SocialCheckEndpoint endpoint,
                                                     SocialUserCheckCompletion completion) {
  static constexpr char logTag[] = "user-profile-log";
  std::string path;
  switch (endpoint) {
    case SocialCheckEndpoint::checkGoogleUser:
      path = "/apis/checkGoogleUser";
      break;
    case SocialCheckEndpoint::checkFacebookUser:
      path = "/apis/checkFacebookUser";
      break;
    case SocialCheckEndpoint::checkAppleUser:
      path = "/apis/checkAppleUser";
      break;
  }
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL(path),
       .parameters = std::move(params),
       .label = "checkSocialMediaUserWith(params:api:completion:)"},
      [done](const ApiReply& reply) {
        kelbrin::Log::log("check social meida user response: " + reply.resultDescription(),
                          Level::trace, logTag);
        // Without an answer nobody knows whether the account exists: the flows tell the user
        // instead of offering to sign up an account that may be there.
        if (reply.isTransportFailure()) {
          done(reply.error(), std::nullopt, false, nullptr);
          return;
        }
        // Nor does a reply that is not an object (`null`, a list, a bare text or number).
        if (!reply.envelope()) {
          // The non-object reply becomes an invalidReply error with code 0 and kNotAnAnswerText,
          // so every flow takes its alert path instead of offering sign-up.
          done(ApiError::fromTransport({kit::HttpError::Kind::invalidReply, 0, kNotAnAnswerText}),
               std::nullopt, false, nullptr);
          return;
        }
        kelbrin::Log::log("check social meida user response data: " + reply.description(),
                          Level::trace, logTag);
        // A user parsed from `data` is stamped with the current time and put into the Factory
        // cache before the completion sees it; no `data`, or one parseUser rejects, leaves user
        // null.
        std::shared_ptr<User> user;
        if (const auto* data = reply.object("data")) {
          user = User::parseUser(*data);
          if (user) {
            user->networkUpdateTimestamp = kit::Date::now();
            Factory::shared().addOrReplace(user);
          }
        }
        // The third argument is whether the status reads "fail". With no error and no user the
        // flows open sign-up: a "fail" reply without `data`, for example, leads to the sign-up
        // screen.
        done(std::nullopt, reply.message(), reply.statusIs("fail"), user);
      },
      [done] {
        // The time-out builds an ApiError from the social-check time-out domain, code and text, so
        // it also takes the alert path rather than sign-up.
        done(ApiError{kSocialCheckTimeoutDomain, kSocialCheckTimeoutCode, kSocialCheckTimeoutText},
             kSocialCheckTimeoutText, false, nullptr);
      });
}

void AuthenticationService::signInWithGoogleUser(std::shared_ptr<const kit::GoogleUser> googleUser,
                                                 std::shared_ptr<kit::ViewController> presenter) {
  // A missing user or identifier only logs and hides the overlay; no request is sent and nothing
  // is shown to the user.
  if (!googleUser || !googleUser->userID) {
    kelbrin::Log::log("google id is nil, skip google sign in", Level::warning,
                      "signInWithGoogleUser(_:presenter:)");
    hideProgress();
    return;
  }
  const std::string googleID = *googleUser->userID;
  checkSocialMediaUserWith(
      socialParameters("gmail_id", googleID, googleUser->idToken),
      SocialCheckEndpoint::checkGoogleUser,
      [googleUser, googleID, presenter](std::optional<ApiError> error, std::optional<std::string>,
                                        bool, std::shared_ptr<User> user) {
        // An error shows the Google failure alert; past it the overlay goes, a known account signs
        // in, and an unknown one opens sign-up with the profile's name, email and imageURL(300)
        // when a profile exists.
        if (error) {
          showOkayAlert(presenter, std::nullopt, kGoogleFailureText);
          hideProgress();
          return;
        }
        hideProgress();
        if (user) {
          signInKnownUser(user);
          return;
        }
        std::optional<std::string> name, email, picture;
        if (const auto& profile = googleUser->profile) {
          name = profile->name;
          email = profile->email;
          picture = profile->imageURL(300);
        }
        presentSignUp(presenter, {.provider = SocialSignUp::Provider::google,
                                  .id = googleID,
                                  .fullName = name,
                                  .email = email,
                                  .profileImageURL = picture,
                                  .identityToken = googleUser->idToken});
      });
}

void AuthenticationService::loginWithFacebook(std::shared_ptr<kit::ViewController> presenter) {
  // The overlay goes up before the login; an error alerts under the "Error" title with the login's
  // description or kSocialFailureText through messageOr, and a cancelled login or one without a
  // token only hides the overlay.
  showProgressOver(presenter);
  kit::FacebookLogin::shared().logIn(
      {"public_profile", "email"}, [presenter](std::optional<kit::FacebookLoginResult> result,
                                               std::optional<kit::FacebookError> error) {
        if (error) {
          showOkayAlert(
              presenter, "Error",
              kelbrin::AlertStore::messageOr(error->localizedDescription, kSocialFailureText));
          hideProgress();
          return;
        }
        if (result && !result->isCancelled && result->token) {
          // signInWithFacebook shows the overlay again itself, so it also covers a call that did
          // not start here.
          signInWithFacebook(presenter);
          return;
        }
        hideProgress();
      });
}

void AuthenticationService::signInWithFacebook(std::shared_ptr<kit::ViewController> presenter) {
  static constexpr char label[] = "signInWithFacebook(with:)";
  showProgressOver(presenter);
  // The graph request asks for the fields the sign-up record uses: id, email, name and a 300 by
  // 300 picture.
  kit::FacebookLogin::shared().startGraphRequest(
      "me", {{"fields", "id,email,name,picture.width(300).height(300)"}},
      [presenter](std::optional<nlohmann::json> result, std::optional<kit::FacebookError> error) {
        if (error) {
          kelbrin::Log::log(error->localizedDescription, Level::error, label);
          showOkayAlert(presenter, std::nullopt, kSocialFailureText);
          hideProgress();
          return;
        }
        // A profile that is not a dictionary is as unusable as one without an identifier; the
        // overlay must not stay up.
        const auto facebookID =
            result && result->is_object() ? textField(*result, "id") : std::nullopt;
        if (!facebookID) {
          kelbrin::Log::log("facebook id is nil, skip facebook sign up.", Level::warning, label);
          showOkayAlert(presenter, std::nullopt, kSocialFailureText);
          hideProgress();
          return;
        }
        // The access token is read now; its text goes both as id_token in the check and into the
        // sign-up record.
        const auto token = kit::FacebookLogin::shared().currentAccessToken();
        // A copy of the profile, for the lazy account builder that runs after this callback has
        // returned.
        const auto profile = *result;
        checkSocialMediaUserWith(
            socialParameters("facebook_id", *facebookID,
                             token ? std::optional(token->tokenString) : std::nullopt),
            SocialCheckEndpoint::checkFacebookUser,
            settleSocialCheck(
                presenter, [profile, facebookID = *facebookID,
                            tokenText = token ? std::optional(token->tokenString) : std::nullopt] {
                  std::optional<std::string> picture;
                  // The picture URL sits at picture.data.url; a missing level leaves it empty.
                  if (const auto* pictureObject = fieldValue(profile, "picture")) {
                    if (const auto* data = fieldValue(*pictureObject, "data"))
                      picture = textField(*data, "url");
                  }
                  return SocialSignUp{.provider = SocialSignUp::Provider::facebook,
                                      .id = facebookID,
                                      .fullName = textField(profile, "name"),
                                      .email = textField(profile, "email"),
                                      .profileImageURL = picture,
                                      .identityToken = tokenText};
                }));
      });
}

void AuthenticationService::signInWithAppleUser(const std::string& userID,
                                                std::optional<std::string> email,
                                                std::optional<std::string> fullName,
                                                std::optional<std::string> identityToken,
                                                std::shared_ptr<kit::ViewController> presenter) {
  // The Apple sign-in shows no overlay of its own; settleSocialCheck still calls hideProgress, and
  // the sign-up record has no picture.
  checkSocialMediaUserWith(socialParameters("apple_id", userID, identityToken),
                           SocialCheckEndpoint::checkAppleUser,
                           settleSocialCheck(presenter, [userID, email, fullName, identityToken] {
                             return SocialSignUp{.provider = SocialSignUp::Provider::apple,
                                                 .id = userID,
                                                 .fullName = fullName,
                                                 .email = email,
                                                 .profileImageURL = std::nullopt,
                                                 .identityToken = identityToken};
                           }));
}

void AuthenticationService::checkEmailExistence(const std::string& email) {
  // Captures a copy of the email so the delegate gets back the exact text that was checked,
  // whether the reply or the time-out reports.
  const auto report = [email](Availability availability) {
    reportAvailability(emailCheckDelegate, &EmailCheckDelegate::didCheckEmail, email, availability);
  };
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/checkEmailAddress"),
       .parameters = ApiRequest::fields({{"email", email}}),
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
       .parameters = ApiRequest::fields({{"username", username}}),
       .label = label},
      [report](const ApiReply& reply) {
        // Only an object reply is logged; the availability is reported either way.
        if (reply.envelope())
          kelbrin::Log::log("rawdata: " + reply.description(), Level::trace, label);
        report(availabilityOf(reply));
      },
      [report] { report(Availability::unknown); });
}

// The string map becomes the request parameters unchanged; most failures hand back an empty
// message text rather than none.
void AuthenticationService::signUpWith(const std::map<std::string, std::string>& parameters,
                                       SignUpCompletion completion) {
  static constexpr char logTag[] = "sign-up-log";
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/signup"),
       .parameters = Parameters(parameters),
       .label = "signUpWith(parameters:completion:)"},
      [done](const ApiReply& reply) {
        // A transport failure is the only path that sets the error.
        if (reply.isTransportFailure()) {
          done(reply.error(), "", false, std::nullopt);
          return;
        }
        if (!reply.envelope()) {
          done(std::nullopt, "", false, std::nullopt);
          return;
        }
        kelbrin::Log::log("response: " + reply.description(), Level::trace, logTag);
        // A reply without any status is a refusal with an empty message.
        if (!reply.status()) {
          kelbrin::Log::log("response: " + reply.description(), Level::trace, logTag);
          done(std::nullopt, "", false, std::nullopt);
          return;
        }
        if (reply.statusIs("fail")) {
          const auto* errors = reply.object("errors");
          if (!errors) {
            done(std::nullopt, "", false, std::nullopt);
            return;
          }
          // Every reason the service gives, one per line, in key order.
          std::string reasons;
          // For example errors {"email": "Email taken", "username": "Username taken"} gives "Email
          // taken" and "Username taken" on two lines; values that are not text are skipped, and if
          // none is text kSignUpRefusalText is used.
          for (const auto& [key, value] : errors->items()) {
            if (!value.is_string())
              continue;
            if (!reasons.empty())
              reasons += '\n';
            reasons += value.get<std::string>();
          }
          done(std::nullopt, reasons.empty() ? kSignUpRefusalText : reasons, false, std::nullopt);
          return;
        }
        // As in sign-in, success needs the exact status test and a `response` object handed over
        // as JSON.
        if (reply.passesExactStatusTest()) {
          if (const auto* record = reply.object("response")) {
            done(std::nullopt, std::nullopt, true, *record);
            return;
          }
        }
        done(std::nullopt, "", false, std::nullopt);
      },
      [done] { done(std::nullopt, TimeoutText::standard("sign up"), false, std::nullopt); });
}

void AuthenticationService::saveSignUpExtraInfo(const nlohmann::json& parameters,
                                                SuccessMessageCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/signupExtra"),
       .parameters = parameters,
       .label = "saveSignUpExtraInfo(with:completion:)"},
      [done](const ApiReply& reply) {
        // A transport failure logs an empty description instead of reading the reply.
        kelbrin::Log::log("save sign up extra info response: " +
                              (reply.isTransportFailure() ? std::string() : reply.description()),
                          Level::trace, "tmp-log");
        if (!reply.envelope()) {
          done(false, std::nullopt);
          return;
        }
        // The reply's message is handed over whether or not the status test passes.
        done(reply.passesExactStatusTest(), reply.message());
      },
      [done] { done(false, TimeoutText::standard("save info")); });
}

void AuthenticationService::signOut() {
  // Requests still in flight belong to the ending session: their answers are dropped.
  endSession();
  // currentUser is null by the time forgetScreensOfUser and the cache clearing run.
  currentUser = nullptr;
  if (screens().forgetScreensOfUser)
    screens().forgetScreensOfUser();
  // The caches of what the service showed this user: rewards, lookbook lists, leaderboards.
  RewardService::clearUserCaches();
  FolioItemService::clearUserCaches();
  ContestService::clearUserCaches();
  defaults().removeObject(UserDefaultsKey::kTavlinUser);

  // The cached people carry the follow, favourite and block marks of the user who saw them; the
  // next user on this device must not see them, nor that user's item searches. Records a screen
  // still holds are unmarked, and the cache lets go of them so the next load starts afresh.
  auto& cache = Factory::shared();
  for (const auto& user : cache.users()) {
    // Users carry only the follow and block marks; designers also lose the favourite mark.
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
  cache.forgetPeople();
  defaults().removeObject(UserDefaultsKey::kItemSearchHistory);

  // Provider logins end after the local state is gone, and the intro page is shown last, on page
  // 1.
  signOutOfSocialAccounts();

  if (screens().showIntroPage)
    screens().showIntroPage(1);
}

void AuthenticationService::signOutOfSocialAccounts() {
  auto& google = kit::GoogleSignIn::sharedInstance();
  // Google is disconnected and signed out only when it has a current user, Facebook logged out
  // only when it holds an access token.
  if (google.currentUser()) {
    google.disconnect();
    google.signOut();
  }
  auto& facebook = kit::FacebookLogin::shared();
  if (facebook.currentAccessToken())
    facebook.logOut();
}

void AuthenticationService::resetPassword(const std::string& email,
                                          SuccessMessageCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/forgotPassword"),
       .parameters = ApiRequest::fields({{"email", email}}),
       .label = "resetPassword(with:completion:)"},
      [done](const ApiReply& reply) {
        // A non-object reply fails with no message; any other reply that misses the exact status
        // test gets kResetPasswordRefusalText, not the service's message.
        if (!reply.envelope())
          done(false, std::nullopt);
        else if (reply.passesExactStatusTest())
          done(true, reply.message());
        else
          done(false, kResetPasswordRefusalText);
      },
      [done] { done(false, kResetPasswordTimeoutText); });
}

void AuthenticationService::deletAccount(const std::string& userID,
                                         SuccessMessageCompletion completion) {
  auto done = once(std::move(completion));
  ApiRequest::send(
      {.url = ApiConfig::serviceURL("/apis/deleteUser"),
       .parameters = ApiRequest::fields({{"user_id", userID}}),
       .label = "deletAccount(with:completion:)"},
      [done](const ApiReply& reply) {
        // Here a non-object reply fails with kDeleteAccountFailureText and a refusal with
        // kDeleteAccountRefusalText; only success passes on the service's message.
        if (!reply.envelope())
          done(false, kDeleteAccountFailureText);
        else if (reply.passesExactStatusTest())
          done(true, reply.message());
        else
          done(false, kDeleteAccountRefusalText);
      },
      [done] { done(false, TimeoutText::standard("delete account")); });
}

}  // namespace tavlin
