#pragma once
// Account requests: sign-in by password or as a guest, the social sign-in flows (Google,
// Facebook, Apple) with their account check, the availability checks and sign-up, sign-out,
// password reset and account deletion. Called by the sign-in, sign-up, settings and menu screens;
// every request follows ApiRequest. Static functions only; the two availability delegates are the
// only state.

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/GoogleSignIn.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/ApiError.hpp"
#include "src/api/EmailCheckDelegate.hpp"
#include "src/api/UsernameCheckDelegate.hpp"
#include "src/model/User.hpp"

namespace tavlin {

class AuthenticationService {
 public:
  // Sign-in and sign-up: the HTTP client's error (transport failures only), a message for the
  // user, whether it worked, and the account record (the reply's `response` object) on success.
  using SignInCompletion = std::function<void(std::optional<ApiError> error,
                                              std::optional<std::string> message,
                                              bool success,
                                              std::optional<nlohmann::json> accountRecord)>;
  using SignUpCompletion = SignInCompletion;
  using SuccessMessageCompletion =
      std::function<void(bool success, std::optional<std::string> message)>;

  static constexpr char kSignInRefusalText[] = "Unable to sign in at the moment please try later";
  static constexpr char kSignInTimeoutText[] =
      "Unable to sign in at the moment please make sure you have internet connection and try "
      "later";

  // POST "/apis/signin" with `username` and `password`.
  static void signInWith(const std::string& identifier,
                         const std::string& password,
                         SignInCompletion completion);
  // POST "/apis/guestSignin" on the guest address with `device_id`.
  static void signInWithNoUser(const std::string& identifier, SignInCompletion completion);

  // --- Social sign-in ---

  // The account check: the time-out or transport error, or an invalid-reply error for JSON that
  // is not an object (none for an answer: an object), the service's
  // message, whether `status` was exactly "fail", and the linked account when the reply held one
  // (it is also put into the shared cache).
  using SocialUserCheckCompletion = std::function<void(std::optional<ApiError> error,
                                                       std::optional<std::string> message,
                                                       bool isFail,
                                                       std::shared_ptr<User> user)>;

  static constexpr char kSocialCheckTimeoutText[] =
      "Unable to check social media user existence at the momemnt, please make sure you have "
      "internet connection and try later";
  // The error description of an account check answered with JSON that is not an object.
  static constexpr char kNotAnAnswerText[] = "The reply is not a JSON object.";
  // The error a timed-out account check hands over.
  static constexpr char kSocialCheckTimeoutDomain[] = "Error";
  static constexpr int kSocialCheckTimeoutCode = -55;
  static constexpr char kGoogleFailureText[] = "Unable to sign up at the moment, please try later.";
  static constexpr char kSocialFailureText[] = "Unable to sign in at the moment, please try later.";

  // The service's account checks, one per provider. Named, never given as an address, so that the
  // identity token in the parameters only ever goes to our own service.
  enum class SocialCheckEndpoint { checkGoogleUser, checkFacebookUser, checkAppleUser };

  // Asks the service whether an account is linked to the social identity in `params`.
  static void checkSocialMediaUserWith(nlohmann::json params,
                                       SocialCheckEndpoint endpoint,
                                       SocialUserCheckCompletion completion);
  // After a successful Google sign-in (the progress overlay is on show): signs the linked account
  // in, or presents the Google sign-up screen on `presenter`.
  static void signInWithGoogleUser(std::shared_ptr<const kit::GoogleUser> googleUser,
                                   std::shared_ptr<kit::ViewController> presenter);
  // Runs the Facebook log-in from `presenter`, then signInWithFacebook.
  static void loginWithFacebook(std::shared_ptr<kit::ViewController> presenter);
  // With a Facebook token: reads the profile, then signs the linked account in or presents the
  // Facebook sign-up screen.
  static void signInWithFacebook(std::shared_ptr<kit::ViewController> presenter);
  // With the values of an Apple credential: signs the linked account in or presents the Apple
  // sign-up screen. `identityToken` is the credential's token, sent for the service to verify.
  static void signInWithAppleUser(const std::string& userID,
                                  std::optional<std::string> email,
                                  std::optional<std::string> fullName,
                                  std::optional<std::string> identityToken,
                                  std::shared_ptr<kit::ViewController> presenter);

  // --- Availability and sign-up ---

  // Held weakly: an answer that arrives after the sign-up screen is gone reaches nobody.
  static std::weak_ptr<EmailCheckDelegate> emailCheckDelegate;
  static std::weak_ptr<UsernameCheckDelegate> usernameCheckDelegate;

  static constexpr char kSignUpRefusalText[] = "Unable to sign up at the moment please try later";

  // POST "/apis/checkEmailAddress" with `email`; the answer goes to emailCheckDelegate.
  static void checkEmailExistence(const std::string& email);
  // POST "/apis/checkUsername" with `username`; the answer goes to usernameCheckDelegate.
  static void checkUsernameExistence(const std::string& username);
  // POST "/apis/signup" with the sign-up screen's parameters as they are (all text).
  static void signUpWith(const std::map<std::string, std::string>& parameters,
                         SignUpCompletion completion);
  // POST "/apis/signupExtra" with the extra details and `user_id`.
  static void saveSignUpExtraInfo(const nlohmann::json& parameters,
                                  SuccessMessageCompletion completion);

  // --- Sign-out, password reset and account deletion ---

  // Ends the session on this device (nothing is sent): forgets the signed-in user and everything
  // kept for them (screens, rewards, lookbook lists, contest leaderboards, the people of the
  // shared cache as that user saw them, the item search history), signs out of Google and
  // Facebook when signed in there, and shows the signed-out root. Main queue only.
  static void signOut();
  // Signs out of Google (disconnecting first) and of Facebook where signed in there; nothing else.
  static void signOutOfSocialAccounts();

  static constexpr char kResetPasswordRefusalText[] =
      "Invalid email address. Please make sure it is the right email address.";
  static constexpr char kResetPasswordTimeoutText[] =
      "Unable reset password at the moment, please make sure you have internet connection and "
      "try later";
  static constexpr char kDeleteAccountRefusalText[] =
      "Invalid action. Please make sure it is the right email address.";
  static constexpr char kDeleteAccountFailureText[] = "Something went wrong! Please try again.";

  // POST "/apis/forgotPassword" with `email`.
  static void resetPassword(const std::string& email, SuccessMessageCompletion completion);
  // POST "/apis/deleteUser" with `user_id`. Does not sign out.
  static void deletAccount(const std::string& userID, SuccessMessageCompletion completion);
};

}  // namespace tavlin
