/*
 * Wraps a Cairo ARGB32 image surface together with its pixel size and point scale, and converts
 * between it and Image's straight RGBA bytes. fromImage premultiplies the image row by row.
 * sharing wraps an image's own premultiplied pixels when their layout matches Cairo's, and copies
 * them otherwise. pixel and toImage undo the premultiplying. Reading a row flushes Cairo first;
 * writing through mutableRow needs a flush before and markDirty after, as fromImage does.
 */
#include "platform/render/Surface.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kit {

namespace {

// The result rounds to the nearest value. For example, value 64 at alpha 128 gives (16320 + 64) /
// 128 = 128. A value above its alpha is capped at 255, and alpha 0 gives 0.
std::uint8_t unpremultiply(std::uint32_t value, std::uint32_t alpha) {
  return alpha == 0 ? 0
                    : static_cast<std::uint8_t>(
                          std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
}

// One row of RGBA bytes as premultiplied native-endian ARGB words. Pictures are mostly opaque, so
// a row with no transparency is only rearranged; both loops are vectorized.
void premultiplyRow(const std::uint8_t* __restrict src, std::uint32_t* __restrict row, int width) {
  // `opaque` is the AND of every alpha byte, so it stays 255 only when all pixels are opaque.
  std::uint8_t opaque = 255;
  for (int x = 0; x < width; ++x)
    opaque &= src[4 * x + 3];
  if (opaque == 255) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = src + 4 * x;
      row[x] = 0xff000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return;
  }
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* p = src + 4 * x;
    const std::uint32_t a = p[3];
    const auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    // Each colour byte is scaled by alpha with rounding: c 255 at a 128 gives (32640 + 127) / 255
    // = 128. The RGBA bytes become A<<24 | R<<16 | G<<8 | B.
    row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
  }
}

}  // namespace

// A zero or negative size still makes a valid 1x1 surface, and width_ and height_ then read 1 back
// from it.
Surface::Surface(int pixelWidth, int pixelHeight, double scale)
    : Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                         std::max(pixelWidth, 1),
                                         std::max(pixelHeight, 1)),
              scale) {}

// Takes over the reference the caller holds. The size is read from the surface itself.
Surface::Surface(cairo_surface_t* surface, double scale)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      scale_(scale) {}

std::optional<Surface> Surface::readPng(const std::filesystem::path& path) {
  const CairoSurfacePtr png(cairo_image_surface_create_from_png(path.c_str()));
  // A missing or unreadable file gives an error surface rather than null, so only its status tells
  // failure.
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS)
    return std::nullopt;
  // Whatever format the file had, hand out ARGB32.
  Surface out(cairo_image_surface_get_width(png.get()), cairo_image_surface_get_height(png.get()),
              1);
  {
    const CairoContextPtr cr = contextOn(out.cairo());
    cairo_set_source_surface(cr.get(), png.get(), 0, 0);
    // SOURCE copies the pixels, transparency included, instead of blending them over the blank
    // surface.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(out.cairo());
  return out;
}

Surface Surface::fromImage(const Image& image) {
  Surface out(image.pixelWidth(), image.pixelHeight(), image.scale());
  // Cairo must be flushed before its pixels are written directly, and marked dirty after.
  cairo_surface_flush(out.cairo());
  const auto& rgba = image.rgba();
  for (int y = 0; y < image.pixelHeight(); ++y) {
    // Image rows are tightly packed at width * 4 bytes, while the surface's stride may be wider,
    // hence one row at a time. The size_t cast keeps the offset from overflowing int.
    premultiplyRow(rgba.data() + static_cast<std::size_t>(y) * image.pixelWidth() * 4,
                   out.mutableRow(y), image.pixelWidth());
  }
  out.markDirty();
  return out;
}

Surface Surface::sharing(const Image& image) {
  const std::uint32_t* argb = image.premultiplied();
  const int width = image.pixelWidth(), height = image.pixelHeight();
  // Wrapping works only when there are premultiplied pixels, a non-empty size, and a Cairo stride
  // for this width of exactly width * 4. Otherwise the pixels are converted by copy.
  if (!argb || width <= 0 || height <= 0 ||
      cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != width * 4) {
    return fromImage(image);
  }
  // Cairo only reads a source surface's pixels; the image's stay as they are.
  CairoSurfacePtr surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(argb)), CAIRO_FORMAT_ARGB32,
      width, height, width * 4));
  // The static key's address names the user data. A heap copy of the owner handle lives as long as
  // the surface and is deleted by the callback, which keeps the image's pixels alive. If the
  // surface failed or the data was not attached, no callback owns the copy, so it is deleted here
  // before falling back to a copy.
  static cairo_user_data_key_t ownerKey;
  auto* owner = new std::shared_ptr<const void>(image.pixelOwner());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface.get(), &ownerKey, owner, [](void* p) {
        delete static_cast<std::shared_ptr<const void>*>(p);
      }) != CAIRO_STATUS_SUCCESS) {
    delete owner;
    return fromImage(image);
  }
  // The Surface takes the reference that release hands over.
  return Surface(surface.release(), image.scale());
}

const std::uint32_t* Surface::row(int y) const {
  // The flush puts pending Cairo drawing into memory. Rows are found by Cairo's stride, never by
  // width * 4. `y` is not checked.
  cairo_surface_flush(cairo());
  const unsigned char* data = cairo_image_surface_get_data(cairo());
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                           cairo_image_surface_get_stride(cairo()));
}

std::uint32_t* Surface::mutableRow(int y) {
  unsigned char* data = cairo_image_surface_get_data(cairo());
  return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                     cairo_image_surface_get_stride(cairo()));
}

// Out-of-range coordinates give transparent rather than touching memory.
Color Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    return Color::clear();
  const std::uint32_t p = row(y)[x];
  const std::uint32_t a = p >> 24;
  return {unpremultiply((p >> 16) & 0xff, a) / 255.0, unpremultiply((p >> 8) & 0xff, a) / 255.0,
          unpremultiply(p & 0xff, a) / 255.0, a / 255.0};
}

bool Surface::writePng(const std::filesystem::path& path) const {
  // The flush puts pending drawing into the pixels the file is written from.
  cairo_surface_flush(cairo());
  return cairo_surface_write_to_png(cairo(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<Image> Surface::toImage() const {
  // The output is tightly packed RGBA. Each colour is unpremultiplied and alpha is copied as it
  // is.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * height_ * 4);
  std::uint8_t* out = rgba.data();
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* r = row(y);
    for (int x = 0; x < width_; ++x, out += 4) {
      const std::uint32_t p = r[x];
      const std::uint32_t a = p >> 24;
      out[0] = unpremultiply((p >> 16) & 0xff, a);
      out[1] = unpremultiply((p >> 8) & 0xff, a);
      out[2] = unpremultiply(p & 0xff, a);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return std::make_shared<Image>(width_, height_, std::move(rgba), scale_);
}

}  // namespace kit
