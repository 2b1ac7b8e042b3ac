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
// (Renderer::Mode::reference). A failure writes both pictures and their difference.
//
// Every channel of every pixel must match within kReferenceRounding steps of 255. Pixman keeps
// premultiplied channels in 8 bits and divides by 255, rounding, at each OVER (and DEST_OVER):
// a kept layer laid over what is below, or a shadow put beneath what a raster holds, composites
// the same colours in another order than painting each view in turn, and where a shadow, a
// translucent view and what lies below meet in one pixel the two orders' roundings add up to two
// steps.
//
// A pixel an edge crosses may in addition differ by 1/kEdgeShare of the contrast across it (the
// widest spread of a channel among it and its eight neighbours in the reference picture). There
// the normal way's result depends on where it paints, not only on what:
// - cairo samples the partly covered rows of a shape 15 times a pixel when several boxes of the
//   clip meet it (a cover cut out of the clip beside it, a background filled around the
//   subviews that cover it), and takes a rectangle's partly covered rows exactly when one box
//   holds it: a row half covered is 119 or 128 of 255;
// - pixman places a resampled picture's samples by a 16.16 fixed-point transform that cairo fits
//   to the raster's origin and to the middle of what is painted, so that a picture drawn into a
//   layer, a kept rendition or a piece resampled ahead samples a bilinear weight step (1/128)
//   apart from one drawn straight onto the frame;
// - where a clip cuts a pixel partly, a layer composited through the clip has its own coverage
//   of that pixel multiplied by the clip's, where a rectangle painted straight through the clip
//   covers their overlap; a translucent subtree painted through a group is cut by the clip
//   inside the group and again as the group is laid down; a background left out under a subview
//   that covers it is missing where the clip's partly covered edge would show it.
// A difference over a plain colour or a soft gradient (a view passed over, a stale layer, a
// shadow moved by a pixel) is held to kReferenceRounding.
constexpr int kReferenceRounding = 2;
constexpr int kEdgeShare = 8;
// How far the normal way's pixel (x, y) may be from the reference way's.
int referenceTolerance(const kit::Surface& reference, int x, int y);
Comparison compareWithReference(const kit::Surface& normal,
                                const kit::Surface& reference,
                                const std::string& name);

}  // namespace rendertest
