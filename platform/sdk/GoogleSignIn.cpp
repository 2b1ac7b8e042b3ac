#include "platform/sdk/GoogleSignIn.hpp"

#include "platform/foundation/Resets.hpp"
#include "platform/sdk/SdkCallLog.hpp"

namespace kit {

std::optional<std::string> GoogleProfile::imageURL(unsigned dimension) const {
  if (!imageBaseURL)
    return std::nullopt;
  // The size goes in as a new query, or as one more parameter: "pic" with 96 gives "pic?sz=96",
  // and "pic?a=1" gives "pic?a=1&sz=96".
  const char separator = imageBaseURL->find('?') == std::string::npos ? '?' : '&';
  return *imageBaseURL + separator + "sz=" + std::to_string(dimension);
}

GoogleSignIn& GoogleSignIn::sharedInstance() {
  static GoogleSignIn* instance = new GoogleSignIn();
  static const bool registered = registerReset([] { *instance = GoogleSignIn(); });
  (void)registered;
  return *instance;
}

void GoogleSignIn::disconnect() {
  ++disconnects_;
}

void GoogleSignIn::signOut() {
  ++signOuts_;
  currentUser_.reset();
}

}  // namespace kit

namespace kit {

bool GoogleSignIn::handle(const std::string& url) {
  SdkCallLog::record("GoogleSignIn.handle");
  handledURLs_.push_back(url);
  return handleAnswer_;
}

}  // namespace kit
