// The memory of rasters let go serves the next ones, blank where they are not written whole; a
// raster still held elsewhere keeps its memory; the pool lets go of what it kept too long.

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/render/CairoHandles.hpp"
#include "platform/render/RasterPool.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::CairoSurfacePtr;
using kit::RasterPool;

class RasterPoolTest : public support::TestEnvironment {};

// Fills every pixel of `raster` with `pixel`.
void rasterPoolFill(cairo_surface_t* raster, std::uint32_t pixel) {
  cairo_surface_flush(raster);
  unsigned char* data = cairo_image_surface_get_data(raster);
  const int stride = cairo_image_surface_get_stride(raster);
  for (int y = 0; y < cairo_image_surface_get_height(raster); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < cairo_image_surface_get_width(raster); ++x)
      row[x] = pixel;
  }
  cairo_surface_mark_dirty(raster);
}

// How many pixels of `raster` in columns [fromX, toX) are not blank.
int rasterPoolInkedPixels(cairo_surface_t* raster, int fromX, int toX) {
  cairo_surface_flush(raster);
  const unsigned char* data = cairo_image_surface_get_data(raster);
  const int stride = cairo_image_surface_get_stride(raster);
  int inked = 0;
  for (int y = 0; y < cairo_image_surface_get_height(raster); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = fromX; x < toX; ++x)
      inked += row[x] != 0;
  }
  return inked;
}

TEST_F(RasterPoolTest, MemoryLetGoServesTheNextRasterBlankedWhereItIsNotWritten) {
  RasterPool pool;
  CairoSurfacePtr first = pool.take(64, 48);
  const unsigned char* memory = cairo_image_surface_get_data(first.get());
  rasterPoolFill(first.get(), 0xff336699);
  pool.giveBack(std::move(first));
  EXPECT_EQ(pool.blockCount(), 1u);

  CairoSurfacePtr again = pool.take(64, 48);
  EXPECT_EQ(cairo_image_surface_get_data(again.get()), memory);
  EXPECT_EQ(pool.blockCount(), 0u);
  EXPECT_EQ(rasterPoolInkedPixels(again.get(), 0, 64), 0);

  // Written whole on its left half, it is blanked on the right half only.
  rasterPoolFill(again.get(), 0xff336699);
  pool.giveBack(std::move(again));
  const cairo_rectangle_int_t leftHalf{0, 0, 32, 48};
  const kit::CairoRegionPtr written(cairo_region_create_rectangle(&leftHalf));
  CairoSurfacePtr half = pool.take(64, 48, true, written.get());
  EXPECT_EQ(cairo_image_surface_get_data(half.get()), memory);
  EXPECT_EQ(rasterPoolInkedPixels(half.get(), 32, 64), 0);
}

TEST_F(RasterPoolTest, OnlyMemoryThatFitsARasterServesIt) {
  RasterPool pool;
  pool.giveBack(pool.take(256, 256));
  // A block more than twice the raster's size would waste what the raster does not need.
  const CairoSurfacePtr small = pool.take(64, 64);
  EXPECT_EQ(pool.blockCount(), 1u);
  const CairoSurfacePtr fitting = pool.take(200, 256);
  EXPECT_EQ(pool.blockCount(), 0u);
  EXPECT_EQ(cairo_image_surface_get_width(fitting.get()), 200);
  EXPECT_EQ(cairo_image_surface_get_stride(fitting.get()), 800);
}

TEST_F(RasterPoolTest, ARasterHeldElsewhereKeepsItsMemory) {
  RasterPool pool;
  CairoSurfacePtr raster = pool.take(32, 32);
  const CairoSurfacePtr held = kit::sharedSurface(raster.get());
  pool.giveBack(std::move(raster));
  EXPECT_EQ(pool.blockCount(), 0u);
  rasterPoolFill(held.get(), 0xff000000);
  const CairoSurfacePtr next = pool.take(32, 32);
  EXPECT_NE(cairo_image_surface_get_data(next.get()), cairo_image_surface_get_data(held.get()));
  EXPECT_EQ(rasterPoolInkedPixels(held.get(), 0, 32), 32 * 32);
}

TEST_F(RasterPoolTest, MemoryIsKeptForALimitedNumberOfFrames) {
  RasterPool pool;
  pool.setFrame(1);
  pool.giveBack(pool.take(32, 32));
  pool.setFrame(1 + RasterPool::kFrames);
  pool.freeStale();
  EXPECT_EQ(pool.blockCount(), 1u);
  pool.setFrame(2 + RasterPool::kFrames);
  pool.freeStale();
  EXPECT_EQ(pool.blockCount(), 0u);
  EXPECT_EQ(pool.bytes(), 0u);
}

TEST_F(RasterPoolTest, WithoutPoolingNothingIsKept) {
  RasterPool pool(false);
  CairoSurfacePtr raster = pool.take(32, 32);
  EXPECT_EQ(cairo_surface_status(raster.get()), CAIRO_STATUS_SUCCESS);
  pool.giveBack(std::move(raster));
  EXPECT_EQ(pool.blockCount(), 0u);
}

#if defined(KIT_CHECKS)
TEST(RasterPoolDeathTest, ARasterOverTooLittleMemoryAborts) {
  std::vector<unsigned char> memory(100 * 4 * 10);
  const kit::RasterBlock block{memory.data(), memory.size()};
  EXPECT_DEATH(RasterPool::rasterOn(block, 100, 100),
               "check failed: a raster's memory holds all its rows");
}
#endif

}  // namespace
