#include "src/accounts/SocialSignIn.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/AlertController.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// The static inside the function is created on first use, and providers() hands out this one
// instance to every caller.
SocialSignIn::Providers& providerSlot() {
  static SocialSignIn::Providers providers;
  return providers;
}

[[maybe_unused]] const bool kProvidersReset =
    kit::registerReset([] { providerSlot() = SocialSignIn::Providers{}; });

// Without a provider SDK on the machine: Google answers with the account the stand-in holds,
// else that it is not available; so does Apple. A cancel would be taken in silence, and the tap
// would seem to do nothing.
void standInGoogleSignIn(std::shared_ptr<kit::ViewController>, SocialSignIn::GoogleCompletion done) {
  // The answer is posted to the main queue, so the completion runs after the button handler has
  // returned and never inside it.
  kit::MainQueue::main().async([done = std::move(done)] {
    // An account already held counts as a success with no error.
    if (auto user = kit::GoogleSignIn::sharedInstance().currentUser())
      done(user, std::nullopt);
    else
      done(nullptr, SocialSignInError{SocialSignIn::kGoogleUnavailableCode,
                                      SocialSignIn::kGoogleUnavailableText});
  });
}

void standInAppleSignIn(std::shared_ptr<kit::ViewController>, SocialSignIn::AppleCompletion done) {
  kit::MainQueue::main().async([done = std::move(done)] {
    done(std::nullopt, SocialSignInError{SocialSignIn::kAppleNotHandledCode,
                                         SocialSignIn::kAppleUnavailableText});
  });
}

}  // namespace

SocialSignIn::Providers& SocialSignIn::providers() {
  return providerSlot();
}

void SocialSignIn::googleLoginButtonTapped(const std::shared_ptr<kit::ViewController>& host) {
  auto signIn = providers().googleSignIn ? providers().googleSignIn : standInGoogleSignIn;
  // The completion holds the host until it runs.
  signIn(host, [host](std::shared_ptr<const kit::GoogleUser> user,
                      std::optional<SocialSignInError> error) {
    // When an error is present the user is ignored and the path stops here.
    if (error) {
      kelbrin::Log::log("google login error: " + error->localizedDescription,
                        kelbrin::Log::Level::error, "googleLoginButtonTapped(_:)");
      UIUtil::hideProgress();
      // A cancel is still logged and still hides progress. It only skips the alert.
      if (error->code != kGoogleCancelledCode)
        kelbrin::AlertStore::okayAlertWithTitle(
            "Error",
            kelbrin::AlertStore::messageOr(error->localizedDescription,
                                           AuthenticationService::kSocialFailureText),
            host.get());
      return;
    }
    // Progress goes up on the host's view before the service call. The error path above is what
    // hides it.
    UIUtil::showProgress(host->view());
    AuthenticationService::signInWithGoogleUser(user, host);
  });
}

void SocialSignIn::facebookLoginButtonTapped(const std::shared_ptr<kit::ViewController>& host) {
  AuthenticationService::loginWithFacebook(host);
}

void SocialSignIn::appleLoginButtonTapped(const std::shared_ptr<kit::ViewController>& host) {
  auto signIn = providers().appleSignIn ? providers().appleSignIn : standInAppleSignIn;
  // Unlike the Google path, the host is held weakly. If it closes before the answer arrives,
  // nothing happens: no sign-in and no alert.
  std::weak_ptr<kit::ViewController> weakHost = host;
  signIn(host, [weakHost](std::optional<kit::AppleIDCredential> credential,
                          std::optional<SocialSignInError> error) {
    auto host = weakHost.lock();
    if (!host)
      return;
    if (credential)
      appleDidComplete(host, *credential);
    else
      appleDidFail(host, error.value_or(SocialSignInError{kAppleUnknownCode, ""}));
  });
}

std::optional<std::string> SocialSignIn::fullName(
    const std::optional<kit::PersonNameComponents>& name) {
  // The result depends only on the given name. Given "A" with no family name gives "A", given "A"
  // with family "B" gives "A B", and an empty given name gives none even when a family name is
  // present.
  const std::string given = name ? name->givenName.value_or("") : std::string();
  const std::string family = name ? name->familyName.value_or("") : std::string();
  if (given.empty())
    return std::nullopt;
  if (family.empty())
    return given;
  return given + " " + family;
}

void SocialSignIn::appleDidComplete(const std::shared_ptr<kit::ViewController>& host,
                                    const kit::AppleIDCredential& credential) {
  // The identifier acts as a credential at the service and the address is personal: neither is
  // written out.
  AuthenticationService::signInWithAppleUser(credential.user, credential.email,
                                             fullName(credential.fullName),
                                             credential.identityToken, host);
}

void SocialSignIn::appleDidFail(const std::shared_ptr<kit::ViewController>& host,
                                const SocialSignInError& error) {
  UIUtil::hideProgress();
  kelbrin::Log::log("Sign in with Apple errored: " + error.localizedDescription,
                    kelbrin::Log::Level::trace, "apple-login");
  // The unknown code always gets its own fixed text. Any other error uses its description, falling
  // back to the shared social-failure text.
  const std::string message =
      error.code == kAppleUnknownCode
          ? std::string(kAppleUnknownText)
          : kelbrin::AlertStore::messageOr(error.localizedDescription,
                                           AuthenticationService::kSocialFailureText);
  kelbrin::AlertStore::okayAlertWithTitle("Error", message, host.get());
}

void SocialSignIn::presentSignUpWithSheet(const std::shared_ptr<kit::ViewController>& host,
                                          std::function<void()> emailSignUp) {
  auto sheet =
      kit::AlertController::make(kSheetTitle, std::nullopt, kit::AlertControllerStyle::actionSheet);
  std::weak_ptr<kit::ViewController> weakHost = host;
  // onHost turns a route function into an action handler that looks the host up only at tap time.
  // If the host is gone by then, the tap does nothing.
  auto onHost = [weakHost](void (*route)(const std::shared_ptr<kit::ViewController>&)) {
    return [weakHost, route](kit::AlertAction&) {
      if (auto host = weakHost.lock())
        route(host);
    };
  };
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Facebook Account", kit::AlertActionStyle::default_, onHost(&facebookLoginButtonTapped)));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Google Account", kit::AlertActionStyle::default_, onHost(&googleLoginButtonTapped)));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Apple Account", kit::AlertActionStyle::default_, onHost(&appleLoginButtonTapped)));
  sheet->addAction(std::make_shared<kit::AlertAction>(
      "Email Address", kit::AlertActionStyle::default_,
      [emailSignUp = std::move(emailSignUp)](kit::AlertAction&) {
        // An empty callback leaves the Email choice doing nothing beyond closing the sheet.
        if (emailSignUp)
          emailSignUp();
      }));
  // Cancel has no handler, so choosing it only dismisses the sheet.
  sheet->addAction(
      std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel));
  host->present(sheet, true);
}

}  // namespace tavlin
