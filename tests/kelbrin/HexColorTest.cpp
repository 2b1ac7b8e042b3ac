/*
 * Checks how kelbrin::HexColor turns text and integers into kit::Color. Each two-digit channel is
 * divided by 255. A leading '#' and surrounding whitespace are accepted. Any text that is not
 * three, six or eight hex digits gives opaque black.
 */
#include "kelbrin/HexColor.hpp"

#include <gtest/gtest.h>

namespace {

using kelbrin::HexColor;
using kit::Color;

TEST(HexColorTest, ReadsThreeSixAndEightDigitTexts) {
  const std::vector<std::pair<std::string, Color>> cases{
      {"#FF0000", {1.0, 0.0, 0.0, 1.0}},
      {"00ff00", {0.0, 1.0, 0.0, 1.0}},
      {" #0000Ff\n", {0.0, 0.0, 1.0, 1.0}},
      {"#F80", {1.0, 0x88 / 255.0, 0.0, 1.0}},
      {"#33669980", {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0x80 / 255.0}},
      {"#000000", Color::black()},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(HexColor::fromHexString(text), expected) << text;
  }
}

TEST(HexColorTest, MalformedTextsGiveOpaqueBlack) {
  // "#00_00_00" is the app's stored default accent colour.
  for (const std::string text : {"#00_00_00", "#FF_FF_FF", "", "#", "#12345", "#1234567", "#GG0000",
                                 "##FF0000", "0xFF0000", "#FF 000", "red"}) {
    EXPECT_EQ(HexColor::fromHexString(text), Color::black()) << text;
  }
}

TEST(HexColorTest, ReadsTheLowest24BitsOfAnInteger) {
  EXPECT_EQ(HexColor::fromHex(0x336699), (Color{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1.0}));
  // The top byte is dropped, leaving 0x00FF00, which is pure green with full alpha.
  EXPECT_EQ(HexColor::fromHex(0xFF00FF00), (Color{0.0, 1.0, 0.0, 1.0}));
  EXPECT_EQ(HexColor::fromHex(0xFFFFFF), Color::white());
}

}  // namespace
