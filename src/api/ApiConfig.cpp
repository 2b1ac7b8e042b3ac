#include "src/api/ApiConfig.hpp"

#include "platform/foundation/Settings.hpp"

namespace tavlin {

namespace {

// A placeholder of the token's form (41 letters and digits); a deployment sets the real one.
constexpr std::string_view kPlaceholderToken = "TavlinPlaceholderApiToken0000000000000000";
static_assert(kPlaceholderToken.size() == 41);

bool registerDefaults() {
  auto& settings = kit::Settings::shared();
  settings.registerDefault(ApiConfig::kServiceURLSetting, "https://api.tavlin.example");
  settings.registerDefault(ApiConfig::kGuestServiceURLSetting, "https://guest.tavlin.example");
  settings.registerDefault(ApiConfig::kTokenSetting, std::string(kPlaceholderToken));
  return true;
}

std::string setting(std::string_view key) {
  static const bool registered = registerDefaults();
  (void)registered;
  return kit::Settings::shared().string(key);
}

// An address written with a trailing slash still joins the path with a single one.
std::string join(std::string base, std::string_view path) {
  while (!base.empty() && base.back() == '/')
    base.pop_back();
  return base + std::string(path);
}

}  // namespace

std::string ApiConfig::serviceURL(std::string_view path) {
  return join(setting(kServiceURLSetting), path);
}

std::string ApiConfig::guestServiceURL(std::string_view path) {
  return join(setting(kGuestServiceURLSetting), path);
}

std::string ApiConfig::token() {
  return setting(kTokenSetting);
}

}  // namespace tavlin
