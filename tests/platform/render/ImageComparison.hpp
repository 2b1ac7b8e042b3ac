#pragma once
// Compares a rendered picture with an expected one pixel by pixel, with a tolerance for the small
// differences font hinting and rounding make on another machine. A failed comparison writes the
// actual picture and a difference picture (changed pixels red over a faded copy) into
// golden-failures/ beside the test program's build output.

#include <filesystem>
#include <string>

#include "platform/render/Surface.hpp"

namespace rendertest {

struct Comparison {
  bool matches = false;
  // What was wrong, for the test's message.
  std::string message;
};

// A pixel differs when any channel differs by more than `channelTolerance` (of 255); the pictures
// match when at most `pixelFraction` of the pixels differ.
Comparison compare(const kit::Surface& actual,
                   const kit::Surface& expected,
                   const std::string& name,
                   int channelTolerance = 40,
                   double pixelFraction = 0.004);

// Compares with the golden PNG `goldens/NAME.png` beside the tests.
Comparison compareWithGolden(const kit::Surface& actual, const std::string& name);

// Renders the snapshot sample `name` at `scale` and compares it with its golden.
Comparison compareSampleWithGolden(const std::string& name, int scale = 2);

std::filesystem::path goldenPath(const std::string& name);

// Compares a frame painted the normal way with the same frame painted the reference way
// (Renderer::Mode::reference). They match when no channel of any pixel differs by more than
// kReferenceRounding: a layer composited over what is below rounds a partly covered pixel once
// more than painting straight onto it, and blending in another order rounds the other way, by
// one step of 255 at most. A failure writes both pictures and their difference.
constexpr int kReferenceRounding = 5;
Comparison compareWithReference(const kit::Surface& normal,
                                const kit::Surface& reference,
                                const std::string& name);

}  // namespace rendertest
