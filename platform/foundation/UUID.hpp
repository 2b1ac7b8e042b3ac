#pragma once
// Random identifiers (version 4). Records restored without an identifier get one, and uploads
// name their files with them. Text form: 36 characters, upper case, as
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".

#include <array>
#include <cstdint>
#include <string>

namespace kit {

class UUID {
 public:
  // A fresh random identifier from the system's random source.
  UUID();

  std::string uuidString() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  friend bool operator==(const UUID&, const UUID&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_;
};

}  // namespace kit
