/*
 * Looks the key up and returns its text when it is stored as a std::string or as a non-null const
 * char*; anything else gives none.
 */
#include "platform/foundation/Notification.hpp"

namespace kit {

std::optional<std::string> Notification::userInfoString(const std::string& key) const {
  auto found = userInfo.find(key);
  if (found == userInfo.end())
    return std::nullopt;
  if (auto text = std::any_cast<std::string>(&found->second))
    return *text;
  if (auto literal = std::any_cast<const char*>(&found->second)) {
    if (*literal)
      return std::string(*literal);
  }
  return std::nullopt;
}

}  // namespace kit
