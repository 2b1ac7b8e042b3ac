#pragma once
// Masks secrets and e-mail addresses before a request or a reply goes to a trace: the API token
// header, passwords, tokens and e-mail fields inside JSON bodies and query strings, and any
// e-mail address standing in a text. The HTTP client's debug descriptions use it, and so does any
// code that dumps a reply.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "platform/net/HttpMethod.hpp"

namespace kit {

// What stands in a trace where a secret was.
inline constexpr std::string_view kRedactedForLog = "<redacted>";

// Whether a JSON key, form field, query parameter or header name names a secret or an e-mail
// address: any name containing "password", "secret" or "email" ("e-mail", "e_mail"), ending in
// "token" (token, id_token, device_token, access_token, GlobalToken, ...), and the authorization
// and cookie headers. Case is ignored.
bool isSecretForLog(std::string_view name);

// A copy of `value` in which the value of every secret key, at any depth, is replaced, and so is
// every e-mail address inside a text.
nlohmann::json redactedForLog(const nlohmann::json& value);
// Whether redactedForLog would change anything in `value`: when not, the value itself can be
// dumped, without the copy.
bool needsRedactionForLog(const nlohmann::json& value);
HttpHeaders redactedForLog(const HttpHeaders& headers);
// `text` with every e-mail address in it (name@domain.tld) replaced.
std::string emailAddressesRedactedForLog(std::string_view text);
// `url` with the value of every secret query parameter, and of every one holding an e-mail
// address (also when percent-encoded), replaced.
std::string urlRedactedForLog(std::string_view url);

}  // namespace kit
