#pragma once
// Where the app's remote service lives and the token it expects: the service address, the second
// address that serves guest sign-in, and the API token sent in the `GlobalToken` header. All three
// are settings ("api.service_url", "api.guest_service_url", "api.token") with defaults, so a
// settings file or the environment can point the app elsewhere. Read by the request pattern.

#include <string>
#include <string_view>

namespace tavlin {

class ApiConfig {
 public:
  static constexpr char kServiceURLSetting[] = "api.service_url";
  static constexpr char kGuestServiceURLSetting[] = "api.guest_service_url";
  static constexpr char kTokenSetting[] = "api.token";

  // The service address followed by `path` ("/apis/signin").
  static std::string serviceURL(std::string_view path);
  // The guest service address followed by `path` ("/apis/guestSignin").
  static std::string guestServiceURL(std::string_view path);
  // The API token. Never log it.
  static std::string token();
};

}  // namespace tavlin
