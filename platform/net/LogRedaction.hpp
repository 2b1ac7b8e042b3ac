#pragma once
// Masks secrets before a request or a reply goes to a trace: the API token header and passwords
// and tokens inside JSON bodies. The HTTP client's debug descriptions use it, and so does any code
// that dumps a reply.

#include <nlohmann/json.hpp>

#include <string_view>

#include "platform/net/HttpMethod.hpp"

namespace kit {

// What stands in a trace where a secret was.
inline constexpr std::string_view kRedactedForLog = "<redacted>";

// Whether a JSON key or header name names a secret: any name containing "password" or "secret",
// ending in "token" (token, id_token, device_token, access_token, GlobalToken, ...), and the
// authorization and cookie headers. Case is ignored.
bool isSecretForLog(std::string_view name);

// A copy of `value` in which the value of every secret key, at any depth, is replaced.
nlohmann::json redactedForLog(const nlohmann::json& value);
HttpHeaders redactedForLog(const HttpHeaders& headers);

}  // namespace kit
