// The shadow blur gives exactly three plain box blurs (rows, then columns, each average rounded
// down, nothing past the edges), however its rows and columns are summed.

#include "platform/render/ShadowBlur.hpp"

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

}  // namespace
