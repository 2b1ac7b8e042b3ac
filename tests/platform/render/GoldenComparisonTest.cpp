// The comparison with golden images, on real goldens: faults a person would see, planted in them,
// fail it; what another machine's font libraries change in text passes.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "platform/render/Surface.hpp"
#include "tests/platform/render/ImageComparison.hpp"

namespace {

// A rectangle of pixels.
struct Box {
  int x, y, width, height;
};

struct Golden {
  const char* name;
  // The middle of a 64x64-pixel box over something painted (not the white background).
  int paintedX, paintedY;
  // Lines of text on a plain background.
  Box text;
};

const Golden kGoldens[] = {
    {"deck", 375, 812, {0, 1460, 750, 60}},
    {"item-detail", 375, 812, {100, 1420, 650, 100}},
    {"buttons", 375, 812, {0, 110, 750, 330}},
    {"comment-thread-keyboard", 300, 470, {110, 150, 640, 220}},
};

std::uint32_t& at(kit::Surface& picture, int x, int y) {
  return picture.mutableRow(y)[x];
}

// The colour channels of `p` (premultiplied ARGB) each changed by `change(channel)`, kept within
// 0...255; alpha as it was.
std::uint32_t recoloured(std::uint32_t p, const std::function<int(int)>& change) {
  std::uint32_t out = p & 0xff000000u;
  for (int shift : {0, 8, 16}) {
    const int value = std::clamp(change(static_cast<int>((p >> shift) & 0xff)), 0, 255);
    out |= static_cast<std::uint32_t>(value) << shift;
  }
  return out;
}

void fillBox(kit::Surface& picture, int midX, int midY, std::uint32_t colour) {
  for (int y = midY - 32; y < midY + 32; ++y)
    for (int x = midX - 32; x < midX + 32; ++x)
      at(picture, x, y) = colour;
}

// Each pixel of the box takes the colour of the one `dx`, `dy` before it.
void shift(kit::Surface& picture, const Box& box, int dx, int dy) {
  for (int y = box.y + box.height - 1; y >= box.y + dy; --y)
    for (int x = box.x + box.width - 1; x >= box.x + dx; --x)
      at(picture, x, y) = at(picture, x - dx, y - dy);
}

// Text set half a pixel to the right: each pixel the mean of itself and its left neighbour, as a
// rasteriser covering each edge pixel half as much again makes it.
void shiftHalfAPixel(kit::Surface& picture, const Box& box) {
  for (int y = box.y; y < box.y + box.height; ++y) {
    for (int x = box.x + box.width - 1; x > box.x; --x) {
      const std::uint32_t left = at(picture, x - 1, y);
      const std::uint32_t here = at(picture, x, y);
      std::uint32_t mean = 0;
      for (int shift : {0, 8, 16, 24})
        mean |= ((((left >> shift) & 0xff) + ((here >> shift) & 0xff) + 1) / 2) << shift;
      at(picture, x, y) = mean;
    }
  }
}

struct Alteration {
  const char* what;
  bool visible;
  std::function<void(kit::Surface&, const Golden&)> apply;
};

const Alteration kAlterations[] = {
    {"a 64x64 box in the middle blanked to transparent", true,
     [](kit::Surface& p, const Golden&) {
       fillBox(p, p.pixelWidth() / 2, p.pixelHeight() / 2, 0);
     }},
    {"a 64x64 box over what is painted blanked to white", true,
     [](kit::Surface& p, const Golden& g) { fillBox(p, g.paintedX, g.paintedY, 0xffffffffu); }},
    {"every colour raised by 36", true,
     [](kit::Surface& p, const Golden&) {
       for (int y = 0; y < p.pixelHeight(); ++y)
         for (int x = 0; x < p.pixelWidth(); ++x)
           at(p, x, y) = recoloured(at(p, x, y), [](int c) { return c + 36; });
     }},
    {"every colour channel jittered by up to 2", false,
     [](kit::Surface& p, const Golden&) {
       std::minstd_rand random(7);
       std::uniform_int_distribution<int> jitter(-2, 2);
       for (int y = 0; y < p.pixelHeight(); ++y)
         for (int x = 0; x < p.pixelWidth(); ++x)
           at(p, x, y) = recoloured(at(p, x, y), [&](int c) { return c + jitter(random); });
     }},
    {"the text a pixel to the right", false,
     [](kit::Surface& p, const Golden& g) { shift(p, g.text, 1, 0); }},
    {"the text a pixel lower", false,
     [](kit::Surface& p, const Golden& g) { shift(p, g.text, 0, 1); }},
    {"the text half a pixel to the right", false,
     [](kit::Surface& p, const Golden& g) { shiftHalfAPixel(p, g.text); }},
};

std::size_t changedPixels(const kit::Surface& a, const kit::Surface& b) {
  std::size_t changed = 0;
  for (int y = 0; y < a.pixelHeight(); ++y)
    for (int x = 0; x < a.pixelWidth(); ++x)
      changed += a.row(y)[x] != b.row(y)[x];
  return changed;
}

TEST(GoldenComparisonTest, PlantedFaultsFailAndTextDrawnDifferentlyPasses) {
  for (const Golden& golden : kGoldens) {
    const auto expected = kit::Surface::readPng(rendertest::goldenPath(golden.name));
    ASSERT_TRUE(expected) << golden.name;
    for (const Alteration& alteration : kAlterations) {
      SCOPED_TRACE(std::string(golden.name) + ", " + alteration.what);
      auto altered = kit::Surface::readPng(rendertest::goldenPath(golden.name));
      alteration.apply(*altered, golden);
      altered->markDirty();
      ASSERT_GT(changedPixels(*altered, *expected), 0u) << "the alteration changes nothing";
      const auto result = rendertest::compare(*altered, *expected, golden.name);
      EXPECT_EQ(result.matches, !alteration.visible) << result.message;
    }
  }
}

// Updating the goldens rewrites a golden only where the new picture fails the comparison with it:
// one that differs within the tolerance stays byte for byte as it was, one beyond it is rewritten
// with the new picture, and a missing one is written.
TEST(GoldenComparisonTest, UpdatingRewritesOnlyTheGoldensThatNoLongerMatch) {
  char pattern[] = "/tmp/golden-update-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const std::filesystem::path folder = pattern;
  const auto bytesOf = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  // One golden, with every planted alteration: those within the tolerance and those beyond it.
  for (const Golden& golden : {kGoldens[0]}) {
    const auto painted = kit::Surface::readPng(rendertest::goldenPath(golden.name));
    ASSERT_TRUE(painted) << golden.name;
    for (const Alteration& alteration : kAlterations) {
      SCOPED_TRACE(std::string(golden.name) + ", " + alteration.what);
      // The golden as stored is the altered picture; the new painting is the original.
      auto stored = kit::Surface::readPng(rendertest::goldenPath(golden.name));
      alteration.apply(*stored, golden);
      stored->markDirty();
      const auto path = folder / (std::string(golden.name) + ".png");
      ASSERT_TRUE(stored->writePng(path));
      const std::string before = bytesOf(path);
      const auto update = rendertest::updateGolden(*painted, path);
      if (alteration.visible) {
        EXPECT_EQ(update, rendertest::GoldenUpdate::written);
        const auto rewritten = kit::Surface::readPng(path);
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(changedPixels(*rewritten, *painted), 0u) << "rewritten with the new picture";
      } else {
        EXPECT_EQ(update, rendertest::GoldenUpdate::kept);
        EXPECT_EQ(bytesOf(path), before) << "a golden within the tolerance was rewritten";
      }
    }
    const auto missing = folder / (std::string(golden.name) + "-missing.png");
    EXPECT_EQ(rendertest::updateGolden(*painted, missing), rendertest::GoldenUpdate::written);
    EXPECT_TRUE(std::filesystem::exists(missing));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
