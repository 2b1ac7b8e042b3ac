#pragma once
// Continuing with a Google, Facebook or Apple account from the two sign-in screens, and their
// "Sign Up With" sheet. The screen that calls these is the host: it presents the providers'
// sheets and the alerts and carries the progress overlay. This obtains the account and hands it
// to AuthenticationService, which looks it up at the service and signs it in or offers sign-up.
//
// The providers' own sheets sit behind `SocialSignIn::providers()`: the app's stand-ins by
// default (the Google one answers with the account the stand-in SDK holds, else that Google
// sign-in is not available here; the Apple one that Apple sign-in is not); only tests put their
// own in.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AppleIDCredential.hpp"
#include "platform/sdk/GoogleSignIn.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

// What a provider's sheet reports when it ends without an account.
struct SocialSignInError {
  int code = 0;
  std::string localizedDescription;
};

class SocialSignIn {
 public:
  // The Google SDK's code for a sign-in the person cancelled.
  static constexpr int kGoogleCancelledCode = -5;
  // The Apple codes for an unknown failure and a cancelled sheet.
  static constexpr int kAppleUnknownCode = 1000;
  static constexpr int kAppleCancelledCode = 1001;
  static constexpr char kAppleUnknownText[] =
      "Unable to sign in. Please make sure you turn on two-factor authentication for your Apple "
      "account.";
  static constexpr char kSheetTitle[] = "Sign Up With";
  // What the stand-in sheets answer on a computer without these providers: an error the person
  // is shown (the Apple code is the one for a request nobody handled).
  static constexpr int kGoogleUnavailableCode = -2;
  static constexpr char kGoogleUnavailableText[] =
      "Google sign-in is not available on this computer.";
  static constexpr int kAppleNotHandledCode = 1003;
  static constexpr char kAppleUnavailableText[] =
      "Apple sign-in is not available on this computer.";

  using GoogleCompletion = std::function<void(std::shared_ptr<const kit::GoogleUser> user,
                                              std::optional<SocialSignInError> error)>;
  using AppleCompletion = std::function<void(std::optional<kit::AppleIDCredential> credential,
                                             std::optional<SocialSignInError> error)>;
  // The providers' sheets. Each calls its completion once, on the main queue.
  struct Providers {
    std::function<void(std::shared_ptr<kit::ViewController> presenting, GoogleCompletion)>
        googleSignIn;
    // Asks for the full name, then the e-mail.
    std::function<void(std::shared_ptr<kit::ViewController> anchor, AppleCompletion)> appleSignIn;
  };
  // Emptied with the other globals; empty members fall back to the stand-ins.
  static Providers& providers();

  // The Google route: the sheet, then (with an account) the overlay and the service's stage.
  static void googleLoginButtonTapped(const std::shared_ptr<kit::ViewController>& host);
  static void facebookLoginButtonTapped(const std::shared_ptr<kit::ViewController>& host);
  // The Apple route: no overlay; the sheet's answer comes to appleDidComplete / appleDidFail.
  static void appleLoginButtonTapped(const std::shared_ptr<kit::ViewController>& host);
  static void appleDidComplete(const std::shared_ptr<kit::ViewController>& host,
                               const kit::AppleIDCredential& credential);
  static void appleDidFail(const std::shared_ptr<kit::ViewController>& host,
                           const SocialSignInError& error);

  // The full name handed on: given and family name with one blank, the given name alone, or none
  // without a given name.
  static std::optional<std::string> fullName(const std::optional<kit::PersonNameComponents>& name);

  // The "Sign Up With" sheet: Facebook, Google, Apple, e-mail (`emailSignUp`), Cancel.
  static void presentSignUpWithSheet(const std::shared_ptr<kit::ViewController>& host,
                                     std::function<void()> emailSignUp);
};

}  // namespace tavlin
