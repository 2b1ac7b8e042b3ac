#include "src/accounts/SignUpVC.hpp"

namespace tavlin {

std::shared_ptr<SignUpVC> SignUpVC::make(SignUpStyle style,
                                         std::optional<std::string> fullName,
                                         std::optional<std::string> email,
                                         std::optional<std::string> profileImageURL) {
  auto screen = std::make_shared<SignUpVC>();
  screen->signUpStyle = style;
  screen->fullName = std::move(fullName);
  screen->email = std::move(email);
  screen->profileImageURL = std::move(profileImageURL);
  return screen;
}

std::shared_ptr<SignUpVC> SignUpVC::initWithFacebookID(std::string facebookID,
                                                       std::optional<std::string> fullName,
                                                       std::optional<std::string> email,
                                                       std::optional<std::string> profileImageURL) {
  auto screen = make(SignUpStyle::facebook, std::move(fullName), std::move(email),
                     std::move(profileImageURL));
  screen->facebookID = std::move(facebookID);
  return screen;
}

std::shared_ptr<SignUpVC> SignUpVC::initWithGoogleID(std::string googleID,
                                                     std::optional<std::string> fullName,
                                                     std::optional<std::string> email,
                                                     std::optional<std::string> profileImageURL) {
  auto screen =
      make(SignUpStyle::google, std::move(fullName), std::move(email), std::move(profileImageURL));
  screen->googleID = std::move(googleID);
  return screen;
}

std::shared_ptr<SignUpVC> SignUpVC::initWithAppleID(std::string appleID,
                                                    std::optional<std::string> fullName,
                                                    std::optional<std::string> email,
                                                    std::optional<std::string> profileImageURL) {
  auto screen =
      make(SignUpStyle::apple, std::move(fullName), std::move(email), std::move(profileImageURL));
  screen->appleID = std::move(appleID);
  return screen;
}

}  // namespace tavlin
