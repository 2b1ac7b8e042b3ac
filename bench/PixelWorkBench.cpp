// The pixel work a screen's first frame does before anything is cached: blurring a shadow's
// coverage and shrinking a big picture by whole blocks. Each is timed on fresh input every
// iteration (a shrunk copy is kept with its picture, so the cache is emptied each time).
//
// Shadows: an item cell's coverage at scale 2 with the small blur cells use (377 x 569, sigma 1)
// and a larger one (sigma 4), a spotlight card (722 x 1250, sigma 2) and a side menu's edge
// (68 x 1688, sigma 6); from sigma 4 on, rows are summed from running totals. Pictures: a 2000 x 2000 photo shrunk by 3 and by
// 7 (a room's pictures, a lookbook's tiles).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/ui/Image.hpp"

namespace {

// A card's coverage: an opaque picture over the top two thirds, lines of text below.
std::vector<unsigned char> cardCoverage(int width, int height) {
  std::vector<unsigned char> plane(static_cast<std::size_t>(width) * height);
  const int margin = 6;
  for (int y = margin; y < height - margin; ++y) {
    for (int x = margin; x < width - margin; ++x) {
      const bool picture = y < height * 2 / 3;
      const bool text = (y / 6) % 4 != 0 && ((x * 7 + y * 3) % 11) < 5;
      plane[static_cast<std::size_t>(y) * width + x] = picture ? 255 : (text ? 200 : 0);
    }
  }
  return plane;
}

void shadowBlur(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const double sigma = static_cast<double>(state.range(2));
  const std::vector<unsigned char> coverage = cardCoverage(width, height);
  std::vector<unsigned char> plane;
  std::vector<unsigned char> scratch;
  for (auto _ : state) {
    plane = coverage;
    kit::blurAlpha(plane.data(), width, height, width, sigma, scratch);
    benchmark::DoNotOptimize(plane.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(shadowBlur)
    ->Args({377, 569, 1})
    ->Args({377, 569, 4})
    ->Args({722, 1250, 2})
    ->Args({68, 1688, 6})
    ->Args({377, 569, 12})
    ->Unit(benchmark::kMicrosecond);

std::shared_ptr<kit::Image> photo(int width, int height) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      argb[static_cast<std::size_t>(y) * width + x] =
          0xff000000u | static_cast<std::uint32_t>((x * 5) & 0xff) << 16 |
          static_cast<std::uint32_t>((y * 3) & 0xff) << 8 |
          (static_cast<std::uint32_t>(x ^ y) & 0xff);
  return std::make_shared<kit::Image>(kit::Image::PremultipliedTag{}, width, height,
                                      std::move(argb));
}

void shrinkPicture(benchmark::State& state) {
  const auto image = photo(2000, 2000);
  const int factor = static_cast<int>(state.range(0));
  for (auto _ : state) {
    kit::ImageSurfaces::clear();
    benchmark::DoNotOptimize(kit::ImageSurfaces::shrunkOf(*image, factor, factor));
  }
  kit::ImageSurfaces::clear();
  state.SetItemsProcessed(state.iterations() * 2000 * 2000);
}
BENCHMARK(shrinkPicture)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace
