#pragma once
// Compares a rendered picture with its golden image, allowing for what another machine's font
// and drawing libraries change along edges and nothing else.
//
// Two machines paint the same screen differently along edges: another rasteriser covers a glyph's
// edge pixels a little more or less, places a glyph a fraction of a pixel over, or lands an edge
// one pixel further. An edge pixel is a blend of the colours on its two sides, so such a pixel
// takes another blend of the same two colours, or a colour found next to it. A missing or extra
// piece of a screen, a box painted over or a colour changed by a few percent brings colours that
// are neither, over whole areas. The rule:
//   - a pixel is the same when no channel differs by more than kChannelTolerance steps of 255;
//   - a pixel that is not the same is explained when its colour in each picture is, within that
//     tolerance, one of the colours of the other picture's 3x3 pixels around it, or lies on the
//     line through two of them that differ by kEdgeContrast or more (the two sides of an edge);
//   - the pictures match when no block of kBlockSize x kBlockSize pixels (aligned to the picture)
//     holds more than kBlockAllowance pixels not explained, and at most kPixelFraction of all
//     pixels are not explained.
// A box of 32x32 points (64x64 pixels at scale 2) blanked over something painted covers nine
// whole blocks or more with colours that have nothing like them around, and colours raised by 36
// steps give every flat area a colour it never had, so both fail. All the text of a screen set
// half a pixel or a whole pixel over leaves at most a few pixels of a block unexplained. The blind
// spot: a stroke one or two pixels thin painted in a lighter or darker shade of its colour reads
// as its edges drawn differently.
//
// A failed comparison with a golden writes the actual picture and a difference picture (pixels
// not explained in red, pixels explained as edges drawn differently in orange, over a faded copy
// of the golden) into golden-failures/ beside the test program's build output.

#include <filesystem>
#include <string>

#include "platform/render/Surface.hpp"

namespace rendertest {

struct Comparison {
  bool matches = false;
  // What was wrong, for the test's message.
  std::string message;
};

constexpr int kChannelTolerance = 8;
constexpr int kEdgeContrast = 16;
constexpr int kBlockSize = 16;
constexpr int kBlockAllowance = 12;
constexpr double kPixelFraction = 0.001;

// Compares `actual` with `expected` by the rule above; writes nothing.
Comparison compare(const kit::Surface& actual,
                   const kit::Surface& expected,
                   const std::string& name);

// Compares two pictures that must be the same but for rounding: they match when no channel of
// any pixel differs by more than `channelTolerance`. A failure writes both pictures and their
// difference into golden-failures/.
Comparison compareWithin(const kit::Surface& actual,
                         const kit::Surface& expected,
                         const std::string& name,
                         int channelTolerance);

// Compares with the golden PNG `goldens/NAME.png` beside the tests. With TAVLIN_UPDATE_GOLDENS=1
// in the environment it updates the golden instead (updateGolden(), how scripts/snapshot
// --update-goldens rewrites the goldens) and matches; with TAVLIN_GOLDENS_SEEN naming a file too,
// it adds the golden's path to that file as a line, so that goldens no test paints can be found.
Comparison compareWithGolden(const kit::Surface& actual, const std::string& name);

// What updateGolden() did.
enum class GoldenUpdate { kept, written, failed };
// Writes `actual` as the golden PNG at `path`, unless the picture there already matches it by the
// rule above: a golden that still holds stays byte for byte as it is, so that rewriting the
// goldens after one change rewrites only those the change shows in.
GoldenUpdate updateGolden(const kit::Surface& actual, const std::filesystem::path& path);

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

// The largest difference of one channel of one pixel between two pictures of one size (0 to
// 255), or 256 when their sizes differ.
int largestChannelDifference(const kit::Surface& a, const kit::Surface& b);

}  // namespace rendertest
