#pragma once
// The kind of a profile: an ordinary member or a designer. The post list of one person is opened
// with it, and it travels as its raw value.

#include <cstdint>
#include <optional>

namespace tavlin {

enum class UserType : int { tavlinUser = 0, designer = 1 };

// Only 0 and 1 name a kind.
inline std::optional<UserType> userTypeFromRawValue(std::int64_t rawValue) {
  switch (rawValue) {
    case 0:
      return UserType::tavlinUser;
    case 1:
      return UserType::designer;
    default:
      return std::nullopt;
  }
}

}  // namespace tavlin
