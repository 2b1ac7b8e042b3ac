/*
 * Holds text helpers that work on bytes and UTF-8 sequences. isValidEmail checks ASCII rules on
 * the name and domain. check splits both texts into UTF-8 characters and tests membership.
 * formatNumber prints a signed count in full or shortened with K, M or B, using a private
 * thousands-grouping helper.
 */
#include "kelbrin/Util.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kelbrin {

namespace {

// ASCII only, so any non-ASCII byte fails these tests and an address with accented letters is
// rejected.
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The UTF-8 sequences of the characters of `text`; a stray byte counts as one character.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    // The lead byte gives the sequence length: below 0x80 is 1 byte, 0xC0 and up is 2, 0xE0 and up
    // is 3, and 0xF0 and up is 4.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    // A sequence cut off by the end of the text is shortened here, then fails the continuation
    // check.
    length = std::min(length, text.size() - i);
    for (std::size_t k = 1; k < length; ++k) {
      // Every following byte must be a continuation byte (10xxxxxx); otherwise only the lead byte
      // is taken and the scan resumes at the next byte.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 1;
        break;
      }
    }
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string grouped(std::uint64_t value, bool useSeparator) {
  std::string digits = std::to_string(value);
  if (!useSeparator)
    return digits;
  // Commas go in from the right every three digits: "1234567" becomes "1234,567", then
  // "1,234,567".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace

bool Util::isValidEmail(std::string_view text) {
  // The first '@' splits the text, so a second '@' falls into the domain and fails its character
  // check.
  const auto at = text.find('@');
  if (at == std::string_view::npos || at == 0)
    return false;
  const std::string_view name = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  for (char c : name) {
    if (!isLetter(c) && !isDigit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-')
      return false;
  }
  const auto dot = domain.rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return false;
  for (char c : domain.substr(0, dot)) {
    if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-')
      return false;
  }
  const std::string_view top = domain.substr(dot + 1);
  return top.size() >= 2 && top.size() <= 64 && std::all_of(top.begin(), top.end(), isLetter);
}

bool Util::check(std::string_view text, std::string_view allowed) {
  // Characters are compared as whole UTF-8 sequences, so a multibyte allowed character matches
  // only itself. Each character of the text is searched linearly among the allowed ones.
  const auto permitted = characters(allowed);
  for (const auto c : characters(text)) {
    if (std::find(permitted.begin(), permitted.end(), c) == permitted.end())
      return false;
  }
  return true;
}

std::string Util::formatNumber(std::int64_t number, std::int64_t threshold, bool useSeparator) {
  const std::string sign = number < 0 ? "-" : "";
  // The magnitude, without overflow for the most negative number.
  const std::uint64_t value = number < 0 ? static_cast<std::uint64_t>(-(number + 1)) + 1
                                         : static_cast<std::uint64_t>(number);
  // A threshold of 0 or below turns shortening off.
  if (threshold <= 0 || value < static_cast<std::uint64_t>(threshold))
    return sign + grouped(value, useSeparator);
  struct Unit {
    std::uint64_t size;
    const char* suffix;
  };
  static constexpr Unit units[] = {{1'000'000'000, "B"}, {1'000'000, "M"}, {1'000, "K"}};
  for (const Unit& unit : units) {
    // Units are tried largest first, skipping those above the value, but K always applies. So with
    // threshold 500, a value of 750 prints "0.7K".
    if (value < unit.size && unit.size != 1'000)
      continue;
    const std::uint64_t whole = value / unit.size;
    // The tenth is truncated, not rounded: 1250 gives 1 and 250 * 10 / 1000 = 2, so "1.2K"; 999999
    // gives "999.9K".
    const std::uint64_t tenth = value % unit.size * 10 / unit.size;
    std::string text = sign + grouped(whole, useSeparator);
    // A zero tenth is dropped, so 1,000,000 prints "1M", not "1.0M".
    if (tenth > 0)
      text += "." + std::to_string(tenth);
    return text + unit.suffix;
  }
  return sign + grouped(value, useSeparator);
}

}  // namespace kelbrin
