#pragma once
// Colours from hexadecimal numbers and texts: the accent colour the service sends
// ("#1A2B3C"), the colours the app writes as 0xRRGGBB. The app calls these as UIColor(hex:) and
// UIColor(hexString:).

#include <cstdint>
#include <string_view>

#include "platform/ui/Color.hpp"

namespace kelbrin {

struct HexColor {
  // 0xRRGGBB, opaque; bits above the lowest 24 are ignored.
  static kit::Color fromHex(std::uint32_t hex);

  // "RGB", "RRGGBB" or "RRGGBBAA" in hexadecimal digits of either case, with or without a
  // leading '#', white space around it ignored. Any other text ("#00_00_00", "", "#12345")
  // gives opaque black.
  static kit::Color fromHexString(std::string_view text);
};

}  // namespace kelbrin
