/*
 * Reads hex digits into a number, then chooses by digit count how to split it into channels. Three
 * digits are widened to six, six give an opaque colour, and eight carry alpha in the last byte.
 * Any other count, or any non-hex character, gives black.
 */
#include "kelbrin/HexColor.hpp"

#include <optional>
#include <string>

#include "platform/foundation/Text.hpp"

namespace kelbrin {

namespace {

// An empty text yields 0 here, but its size of 0 then falls to black.
std::optional<std::uint32_t> hexValue(std::string_view digits) {
  std::uint32_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return value;
}

// Only the lowest byte counts, so callers shift the wanted byte down first: 0x80 gives 128/255,
// about 0.502.
double channel(std::uint32_t byte) {
  return static_cast<double>(byte & 0xFF) / 255.0;
}

}  // namespace

kit::Color HexColor::fromHex(std::uint32_t hex) {
  return {channel(hex >> 16), channel(hex >> 8), channel(hex), 1.0};
}

kit::Color HexColor::fromHexString(std::string_view text) {
  const std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(text);
  std::string_view digits = trimmed;
  if (digits.starts_with('#'))
    digits.remove_prefix(1);
  const auto value = hexValue(digits);
  if (!value)
    return kit::Color::black();
  switch (digits.size()) {
    case 3: {
      // Each digit stands for itself twice: "F80" is "FF8800".
      const std::uint32_t r = (*value >> 8) & 0xF, g = (*value >> 4) & 0xF, b = *value & 0xF;
      // For "F80": 0xF*0x110000 = 0xFF0000, 8*0x1100 = 0x8800 and 0*0x11 = 0, which OR to
      // 0xFF8800.
      return fromHex(r * 0x110000 | g * 0x1100 | b * 0x11);
    }
    case 6:
      return fromHex(*value);
    case 8:
      // Alpha is the last byte, so "#00000080" is black at 128/255 opacity.
      return {channel(*value >> 24), channel(*value >> 16), channel(*value >> 8), channel(*value)};
    default:
      return kit::Color::black();
  }
}

}  // namespace kelbrin
