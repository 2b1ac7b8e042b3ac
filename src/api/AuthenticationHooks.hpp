#pragma once
// What the authentication service has done to screens, done by the app layer: the service never
// includes or calls a screen. The app installs these at start (AppHooks::install in src/app); a
// hook left empty does nothing, so the service also runs without any screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

// A provider's account that the service does not know yet: what the sign-up screen starts from.
struct SocialSignUp {
  enum class Provider { google, facebook, apple };
  Provider provider = Provider::google;
  std::string id;
  std::optional<std::string> fullName;
  std::optional<std::string> email;
  std::optional<std::string> profileImageURL;
  // The provider's identity token, sent with the sign-up for the service to verify.
  std::optional<std::string> identityToken;
};

struct AuthenticationHooks {
  // The progress overlay over a view, and taking it away.
  std::function<void(const std::shared_ptr<kit::View>& view)> showProgress;
  std::function<void()> hideProgress;
  // Presents the sign-up screen for `account` on `presenter`.
  std::function<void(const std::shared_ptr<kit::ViewController>& presenter,
                     const SocialSignUp& account)>
      presentSignUp;
  // Makes the main page the root once a user has signed in.
  std::function<void()> showMainPage;
  // Makes the signed-out root, showing `page`, once the user has signed out.
  std::function<void(int page)> showIntroPage;
  // At sign-out: lets go of what screens keep for the user (screens held in globals, drafts).
  std::function<void()> forgetScreensOfUser;

  // The installed hooks; emptied with the other globals.
  static AuthenticationHooks& shared();
};

}  // namespace tavlin
