#pragma once
// A picture the renderer painted: premultiplied 32-bit pixels (Cairo's ARGB32, which is also what
// the desktop window uploads) at a scale that turns pixels into points. Snapshots write it as PNG,
// tests read its pixels, and it converts to an Image for code that composes pictures.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/render/CairoHandles.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"

namespace kit {

class Surface {
 public:
  // A transparent surface of `pixelWidth` x `pixelHeight` pixels.
  Surface(int pixelWidth, int pixelHeight, double scale);
  // Reads a PNG file; none when it is missing or not a PNG.
  static std::optional<Surface> readPng(const std::filesystem::path& path);
  static Surface fromImage(const Image& image);
  // The pixels of `image` for reading only: an image held premultiplied is wrapped as it is (no
  // copy; the surface keeps its pixels alive), any other converted as fromImage does. Never
  // written to, nor through mutableRow.
  static Surface sharing(const Image& image);
  // Takes over `surface`, an ARGB32 image surface made elsewhere, and its reference.
  static Surface adopting(cairo_surface_t* surface, double scale) { return {surface, scale}; }

  Surface(Surface&& other) noexcept = default;
  Surface& operator=(Surface&& other) noexcept = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  cairo_surface_t* cairo() const { return surface_.get(); }
  // Row `y` of premultiplied ARGB pixels (native-endian 32-bit words).
  const std::uint32_t* row(int y) const;
  std::uint32_t* mutableRow(int y);
  // Marks the pixels as changed after writing through mutableRow.
  void markDirty() { cairo_surface_mark_dirty(surface_.get()); }
  // The colour of the pixel at (x, y), not premultiplied; transparent outside.
  Color pixel(int x, int y) const;

  bool writePng(const std::filesystem::path& path) const;
  std::shared_ptr<Image> toImage() const;

 private:
  Surface(cairo_surface_t* surface, double scale);

  CairoSurfacePtr surface_;
  int width_ = 0;
  int height_ = 0;
  double scale_ = 1;
};

}  // namespace kit
