// Image surfaces whose memory may come from mapped blocks: whatever their size, they come blank,
// of the size and format asked for, and can be written and let go (the sanitized build checks
// that nothing leaks and nothing is written out of bounds).

#include "platform/render/RasterMemory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

TEST(RasterMemoryTest, ImageSurfacesComeBlankOfTheirSizeWhereverTheirMemoryComesFrom) {
  struct Case {
    const char* what;
    cairo_format_t format;
    int width, height;
    bool mapped;  // 1 MB or more
  };
  const Case cases[] = {
      {"a small mask", CAIRO_FORMAT_A8, 300, 200, false},
      {"a picture just under 1 MB", CAIRO_FORMAT_ARGB32, 511, 512, false},
      {"a big picture", CAIRO_FORMAT_ARGB32, 1500, 1100, true},
      {"a big mask", CAIRO_FORMAT_A8, 1300, 1000, true},
  };
  for (int round = 0; round < 2; ++round) {  // the second round may take blocks made ready
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      cairo_surface_t* surface = kit::newImageSurface(c.format, c.width, c.height);
      ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
      EXPECT_EQ(cairo_image_surface_get_format(surface), c.format);
      EXPECT_EQ(cairo_image_surface_get_width(surface), c.width);
      EXPECT_EQ(cairo_image_surface_get_height(surface), c.height);
      const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                         static_cast<std::size_t>(c.height);
      EXPECT_EQ(kit::mappedBytesFor(bytes) != 0, c.mapped);
      cairo_surface_flush(surface);
      unsigned char* data = cairo_image_surface_get_data(surface);
      std::size_t set = 0;
      for (std::size_t i = 0; i < bytes; ++i)
        set += data[i] != 0;
      EXPECT_EQ(set, 0u);
      std::memset(data, 0x5a, bytes);  // dirty it, as a picture drawn into it would
      cairo_surface_mark_dirty(surface);
      cairo_surface_destroy(surface);
    }
  }
}

}  // namespace
