#include "platform/net/LogRedaction.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace kit {

bool isSecretForLog(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string_view key = lower;
  return key.find("password") != key.npos || key.find("secret") != key.npos ||
         key.ends_with("token") || key == "authorization" || key == "proxy-authorization" ||
         key == "cookie" || key == "set-cookie";
}

nlohmann::json redactedForLog(const nlohmann::json& value) {
  if (value.is_object()) {
    nlohmann::json copy = nlohmann::json::object();
    for (const auto& [key, item] : value.items()) {
      copy[key] = isSecretForLog(key) ? nlohmann::json(kRedactedForLog) : redactedForLog(item);
    }
    return copy;
  }
  if (value.is_array()) {
    nlohmann::json copy = nlohmann::json::array();
    for (const auto& item : value)
      copy.push_back(redactedForLog(item));
    return copy;
  }
  return value;
}

HttpHeaders redactedForLog(const HttpHeaders& headers) {
  HttpHeaders copy;
  for (const auto& [name, value] : headers) {
    copy[name] = isSecretForLog(name) ? std::string(kRedactedForLog) : value;
  }
  return copy;
}

}  // namespace kit
