// The shadow blur gives exactly three plain box blurs (rows, then columns, each average rounded
// down, nothing past the edges), however its rows and columns are summed; a shadow put beneath a
// raster gives exactly what cairo gives.

#include "platform/render/ShadowBlur.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Three box blurs written out plainly, one pixel at a time.
std::vector<unsigned char> shadowBlurReference(std::vector<unsigned char> plane,
                                               int width,
                                               int height,
                                               double sigma) {
  const int radius = std::max(1, static_cast<int>(std::lround(sigma * 0.93)));
  const int window = 2 * radius + 1;
  const auto at = [&](const std::vector<unsigned char>& p, int x, int y) -> unsigned {
    return x < 0 || y < 0 || x >= width || y >= height ? 0u : p[y * width + x];
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char> across(plane.size());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned sum = 0;
        for (int i = -radius; i <= radius; ++i)
          sum += at(plane, x + i, y);
        across[y * width + x] = static_cast<unsigned char>(sum / window);
      }
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        unsigned sum = 0;
        for (int i = -radius; i <= radius; ++i)
          sum += at(across, x, y + i);
        plane[y * width + x] = static_cast<unsigned char>(sum / window);
      }
    }
  }
  return plane;
}

TEST(ShadowBlurTest, EqualsThreePlainBoxBlurs) {
  struct Case {
    const char* what;
    int width, height;
    double sigma;
    // 0: a card, 1: a stroke along the right edge, 2: scattered dots, 3: noise, 4: runs of
    // equal rows, of every length from 1 to 9 (a picture's rows over lines of text)
    int pattern;
  };
  std::vector<Case> cases = {
      {"a card, a small blur", 60, 40, 1, 0},
      {"a card, a wide blur", 90, 70, 9, 0},
      {"a stroke at the right edge", 50, 30, 3, 1},
      {"a window wider than the plane", 12, 9, 20, 2},
      {"scattered dots", 80, 50, 4, 2},
      {"noise everywhere", 64, 33, 2.5, 3},
      {"a one-pixel plane", 1, 1, 2, 3},
      {"runs of equal rows, a small blur", 40, 90, 1, 4},
      {"runs of equal rows, a wider blur", 40, 90, 3, 4},
      {"runs of equal rows, a window of 11", 40, 90, 5.4, 4},
      {"runs of equal rows, a short plane", 30, 4, 2, 4},
  };
  // Noise at every window from 3 to 81 pixels wide: windows are summed and divided in more than
  // one way, each of which must give every average exactly.
  for (int radius = 1; radius <= 40; ++radius)
    cases.push_back({"noise, one window after another", 70, 24, (radius + 0.2) / 0.93, 3});
  std::mt19937 random(7);
  for (const Case& c : cases) {
    std::vector<unsigned char> runRow(static_cast<std::size_t>(c.width));
    int runLeft = 0;
    int runLength = 0;
    SCOPED_TRACE(::testing::Message() << c.what << ", sigma " << c.sigma);
    const int stride = c.width + 5;  // rows padded, as a cairo surface's are
    std::vector<unsigned char> plane(static_cast<std::size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y) {
      if (c.pattern == 4 && runLeft-- == 0) {
        // A new run: solid, blank or noise, alternately.
        runLength = runLength % 9 + 1;
        runLeft = runLength - 1;
        for (unsigned char& p : runRow)
          p = runLength % 3 == 0   ? 255
              : runLength % 3 == 1 ? static_cast<unsigned char>(random())
                                   : 0;
      }
      for (int x = 0; x < c.width; ++x) {
        unsigned char& p = plane[y * c.width + x];
        switch (c.pattern) {
          case 0:
            p = x >= c.width / 4 && x < 3 * c.width / 4 && y >= c.height / 4 && y < 3 * c.height / 4
                    ? 255
                    : 0;
            break;
          case 1:
            p = x >= c.width - 2 ? 255 : 0;
            break;
          case 2:
            p = random() % 11 == 0 ? static_cast<unsigned char>(random() % 256) : 0;
            break;
          case 4:
            p = runRow[static_cast<std::size_t>(x)];
            break;
          default:
            p = static_cast<unsigned char>(random() % 256);
        }
      }
    }
    std::vector<unsigned char> padded(static_cast<std::size_t>(stride) * c.height, 0xab);
    for (int y = 0; y < c.height; ++y)
      std::copy_n(plane.begin() + y * c.width, c.width, padded.begin() + y * stride);
    std::vector<unsigned char> scratch;
    kit::blurAlpha(padded.data(), c.width, c.height, stride, c.sigma, scratch);
    const std::vector<unsigned char> expected =
        shadowBlurReference(plane, c.width, c.height, c.sigma);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x)
        wrong += padded[y * stride + x] != expected[y * c.width + x];
      for (int x = c.width; x < stride; ++x)
        wrong += padded[y * stride + x] != 0xab;  // the padding is left alone
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ShadowBlurTest, ShadowPutBeneathARasterIsCairosDestinationOver) {
  // Rasters of every kind of pixel (blank, opaque, partly covered, alone and in runs), masks of
  // every value, and the shadow in several colours and strengths, moved every way: the result is
  // cairo's, painting the colour through the mask beneath the raster outside an opaque box, to the
  // bit (the colour's pixel is the one cairo paints it as).
  struct Case {
    const char* what;
    int width, height;
    int dx, dy;
    double red, green, blue, alpha;
  };
  const Case cases[] = {
      {"black, in place", 37, 29, 0, 0, 0, 0, 0, 0.35},
      {"black, moved down", 40, 33, 0, 2, 0, 0, 0, 0.6},
      {"a colour, moved up and left", 31, 40, -3, -5, 0.8, 0.2, 0.4, 0.9},
      {"opaque white, moved right", 45, 21, 4, 1, 1, 1, 1, 1},
      {"faint, moved past the raster", 20, 20, 30, 0, 0.1, 0.5, 0.9, 0.05},
  };
  std::mt19937 random(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, c.width, c.height);
    const int stride = cairo_image_surface_get_stride(expected);
    const int maskStride = cairo_image_surface_get_stride(mask);
    cairo_surface_flush(expected);
    cairo_surface_flush(mask);
    unsigned char* pixels = cairo_image_surface_get_data(expected);
    unsigned char* masks = cairo_image_surface_get_data(mask);
    // An opaque box, as a picture in a card makes.
    const int boxLeft = c.width / 4;
    const int boxTop = c.height / 3;
    const int boxRight = c.width / 2;
    const int boxBottom = c.height * 2 / 3;
    for (int y = 0; y < c.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
      for (int x = 0; x < c.width; ++x) {
        const bool inBox = x >= boxLeft && x < boxRight && y >= boxTop && y < boxBottom;
        // Each pixel of its own kind on even rows, runs of six of one kind on odd ones.
        const std::uint32_t kind =
            y % 2 == 0 ? random() % 4 : static_cast<std::uint32_t>(x / 6 + y) % 4;
        const std::uint32_t alpha = inBox || kind == 1 ? 255 : kind == 0 ? 0 : random() % 256;
        std::uint32_t pixel = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8)
          pixel |= (alpha == 0 ? 0 : random() % (alpha + 1)) << shift;
        row[x] = pixel;
        const std::uint32_t m = random() % 3;
        masks[y * maskStride + x] = static_cast<unsigned char>(m == 0   ? 0
                                                               : m == 1 ? 255
                                                                        : random() % 256);
      }
    }
    cairo_surface_mark_dirty(expected);
    cairo_surface_mark_dirty(mask);
    std::vector<unsigned char> actual(pixels, pixels + stride * c.height);

    cairo_t* cr = cairo_create(expected);
    cairo_rectangle(cr, -1, -1, c.width + 2, c.height + 2);
    cairo_rectangle(cr, boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_mask_surface(cr, mask, c.dx, c.dy);
    cairo_destroy(cr);
    cairo_surface_flush(expected);

    kit::putShadowBeneath({actual.data(), stride, c.width, c.height},
                          {masks, maskStride, c.width, c.height}, c.dx, c.dy,
                          kit::premultipliedPixelOf(c.red, c.green, c.blue, c.alpha),
                          {boxLeft, boxTop, boxRight, boxBottom});
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width * 4; ++x)
        wrong += actual[y * stride + x] != pixels[y * stride + x];
    }
    EXPECT_EQ(wrong, 0);
    cairo_surface_destroy(expected);
    cairo_surface_destroy(mask);
  }
}

}  // namespace
