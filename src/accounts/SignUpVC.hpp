#pragma once
// The sign-up screen. For now what the social sign-in flows need of it: the three initialisers
// that make it in a social style, holding the identifier, name, e-mail and picture address the
// provider gave, for an account the service does not know yet. The form itself comes with the
// accounts screens.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

class SignUpVC : public kit::ViewController {
 public:
  enum class SignUpStyle : int { email = 0, facebook = 1, google = 2, apple = 3 };

  static std::shared_ptr<SignUpVC> initWithFacebookID(std::string facebookID,
                                                      std::optional<std::string> fullName,
                                                      std::optional<std::string> email,
                                                      std::optional<std::string> profileImageURL);
  static std::shared_ptr<SignUpVC> initWithGoogleID(std::string googleID,
                                                    std::optional<std::string> fullName,
                                                    std::optional<std::string> email,
                                                    std::optional<std::string> profileImageURL);
  static std::shared_ptr<SignUpVC> initWithAppleID(std::string appleID,
                                                   std::optional<std::string> fullName,
                                                   std::optional<std::string> email,
                                                   std::optional<std::string> profileImageURL);

  SignUpStyle signUpStyle = SignUpStyle::email;
  // Only the identifier of the style is set.
  std::optional<std::string> facebookID;
  std::optional<std::string> googleID;
  std::optional<std::string> appleID;
  std::optional<std::string> fullName;
  std::optional<std::string> profileImageURL;
  std::optional<std::string> email;

 private:
  static std::shared_ptr<SignUpVC> make(SignUpStyle style,
                                        std::optional<std::string> fullName,
                                        std::optional<std::string> email,
                                        std::optional<std::string> profileImageURL);
};

}  // namespace tavlin
