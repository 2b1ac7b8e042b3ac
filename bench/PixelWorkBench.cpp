// The pixel work a screen's first frame does before anything is cached: blurring a shadow's
// coverage and shrinking a big picture by whole blocks. Each is timed on fresh input every
// iteration (a shrunk copy is kept with its picture, so the cache is emptied each time).
//
// Shadows: an item cell's coverage at scale 2 with the small blur cells use (377 x 569, sigma 1)
// and a larger one (sigma 4), a spotlight card (722 x 1250, sigma 2) and a side menu's edge
// (68 x 1688, sigma 6); from sigma 4 on, rows are summed from running totals. Pictures: a 2000 x 2000 photo shrunk by 3 and by
// 7 (a room's pictures, a lookbook's tiles). Turned layers: a swipe card's layer at scale 2
// (686 x 900, opaque with a translucent rim) composited over a screen-sized frame turned by a few
// angles, as every step of a drag does; the goal is the frame's, see DeckDragBench.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/ShadowBlur.hpp"
#include "platform/render/TurnedLayer.hpp"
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

// A card's layer: a photo-like ground inside a rim of partly covered pixels, as a card with
// rounded corners is painted.
cairo_surface_t* turnedBenchCard(int width, int height) {
  cairo_surface_t* card = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(card);
  cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(ramp, 0, 0.9, 0.85, 0.8);
  cairo_pattern_add_color_stop_rgb(ramp, 1, 0.3, 0.2, 0.5);
  cairo_set_source(cr, ramp);
  const double r = 24;
  cairo_new_sub_path(cr);
  cairo_arc(cr, width - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, width - r, height - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, height - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(ramp);
  cairo_destroy(cr);
  return card;
}

// The angle, in thousandths of a radian, is the argument.
void compositeTurnedCard(benchmark::State& state) {
  constexpr int kCardWidth = 686;
  constexpr int kCardHeight = 900;
  cairo_surface_t* card = turnedBenchCard(kCardWidth, kCardHeight);
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1624);
  cairo_t* cr = cairo_create(frame);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, 375.3, 700.6);
  cairo_rotate(cr, static_cast<double>(state.range(0)) / 1000);
  cairo_translate(cr, -kCardWidth / 2.0, -kCardHeight / 2.0);
  cairo_matrix_t placed;
  cairo_get_matrix(cr, &placed);
  for (auto _ : state) {
    if (!kit::compositeTurnedLayer(cr, card, placed, 1)) {
      state.SkipWithError("the layer was left to cairo");
      break;
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
  }
  state.SetItemsProcessed(state.iterations() * kCardWidth * kCardHeight);
  cairo_destroy(cr);
  cairo_surface_destroy(frame);
  cairo_surface_destroy(card);
}
BENCHMARK(compositeTurnedCard)->Arg(20)->Arg(120)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
