#pragma once
// Stand-in for the Google sign-in SDK: the shared instance with the signed-in Google account,
// disconnect and sign-out. It never reaches the network: what a finished Google sign-in left
// behind (the current user) is set by the sign-in screens, the app's settings or tests.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// What the Google profile gives the app: name, e-mail and a picture at a requested size.
struct GoogleProfile {
  std::string name{};
  std::string email{};
  // The picture's address without a size; none when the account has no picture.
  std::optional<std::string> imageBaseURL{};

  // The picture's address for a square of `dimension` pixels; none without a picture.
  std::optional<std::string> imageURL(unsigned dimension) const;
};

struct GoogleUser {
  std::optional<std::string> userID{};
  std::optional<GoogleProfile> profile{};
  // The identity token the provider issued for this sign-in, for the service to verify.
  std::optional<std::string> idToken{};
};

class GoogleSignIn {
 public:
  static GoogleSignIn& sharedInstance();

  std::shared_ptr<const GoogleUser> currentUser() const { return currentUser_; }
  // Revokes the app's access to the account; the stand-in counts the calls.
  void disconnect();
  // Forgets the current user.
  void signOut();
  // A URL handed to the app after a sign-in in the browser; answers whether it was the SDK's (the
  // chosen answer, true by default).
  bool handle(const std::string& url);

  // --- Chosen by the sign-in screens, the app's settings or tests ---
  void setCurrentUser(std::shared_ptr<const GoogleUser> user) { currentUser_ = std::move(user); }
  int disconnectCount() const { return disconnects_; }
  int signOutCount() const { return signOuts_; }
  void setHandleURLAnswer(bool handled) { handleAnswer_ = handled; }
  const std::vector<std::string>& handledURLs() const { return handledURLs_; }

 private:
  GoogleSignIn() = default;

  std::shared_ptr<const GoogleUser> currentUser_{};
  int disconnects_ = 0;
  int signOuts_ = 0;
  bool handleAnswer_ = true;
  std::vector<std::string> handledURLs_{};
};

}  // namespace kit
