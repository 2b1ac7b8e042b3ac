#pragma once
// One in-process announcement: a name, an optional sender object and named values. Posted through
// kit::NotificationCenter when shared data changes; observers read records back with the typed
// accessors below.

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.hpp"

namespace kit {

// Records go in as std::shared_ptr<Derived> or std::shared_ptr<kit::Object>; texts as std::string.
using UserInfo = std::map<std::string, std::any>;

struct Notification {
  std::string name;
  std::shared_ptr<Object> object;
  UserInfo userInfo;

  template <class T>
  std::shared_ptr<T> objectAs() const {
    return std::dynamic_pointer_cast<T>(object);
  }

  // The record under `key` when it is a T: stored as std::shared_ptr<T> itself, or as a
  // std::shared_ptr<kit::Object> (or of T's subclass stored as Object) whose dynamic type is a T.
  // A record stored as std::shared_ptr<Subclass> is found only by asking for Subclass or Object,
  // so posters that expect base-class readers store it as std::shared_ptr<kit::Object>.
  template <class T>
  std::shared_ptr<T> userInfoObject(const std::string& key) const {
    auto found = userInfo.find(key);
    if (found == userInfo.end())
      return nullptr;
    if (auto exact = std::any_cast<std::shared_ptr<T>>(&found->second))
      return *exact;
    if (auto root = std::any_cast<std::shared_ptr<Object>>(&found->second)) {
      return std::dynamic_pointer_cast<T>(*root);
    }
    return nullptr;
  }

  // The text under `key` (a std::string or a string literal); none for anything else.
  std::optional<std::string> userInfoString(const std::string& key) const;
};

}  // namespace kit
