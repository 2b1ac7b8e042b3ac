#pragma once
// Small in-house checks and texts: whether a text looks like an e-mail address, whether a text
// holds only allowed characters, and counts written short ("1.2K") for profiles and rows.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelbrin {

class Util {
 public:
  // name@domain.tld: a name of letters, digits and . _ % + -, a domain of letters, digits, . and
  // -, and a final part of 2 to 64 letters. Callers trim the text first.
  static bool isValidEmail(std::string_view text);
  // Whether every character of `text` is one of `allowed` (an empty text passes).
  static bool check(std::string_view text, std::string_view allowed);
  // Below `threshold` the number in full, with thousands separators when asked ("12,345");
  // from it on, shortened to K, M or B with one decimal cut off, not rounded ("1.2K", "15K",
  // "999.9K", "2.5M").
  static std::string formatNumber(std::int64_t number,
                                  std::int64_t threshold = 1000,
                                  bool useSeparator = true);
};

}  // namespace kelbrin
