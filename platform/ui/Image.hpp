#pragma once
// A decoded bitmap: RGBA pixels (8 bits each, not premultiplied, rows top to bottom) and a scale
// that turns pixels into points. Image views and buttons show it; uploads encode it as JPEG;
// downloads decode PNG or JPEG into it. Immutable once made, so it is shared freely.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

class Image {
 public:
  // Template images are drawn as a mask in the tint colour of the view that shows them.
  enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

  // `rgba` holds pixelWidth * pixelHeight * 4 bytes; a shorter buffer is padded with transparent
  // pixels so that the image is always whole.
  Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale = 1);

  // Decodes PNG or JPEG bytes; none when the bytes are neither or are damaged.
  static std::shared_ptr<Image> decode(std::span<const std::uint8_t> bytes, double scale = 1);
  // One colour over `size` points.
  static std::shared_ptr<Image> filled(Size size, Color color, double scale = 1);

  // Named images of the app's asset catalogue, registered at start-up.
  static std::shared_ptr<Image> named(std::string_view name);
  static void registerNamed(std::string name, std::shared_ptr<Image> image);

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  Size size() const { return {width_ / scale_, height_ / scale_}; }
  const std::vector<std::uint8_t>& rgba() const { return *pixels_; }
  // The pixel at (x, y); transparent outside the image.
  Color pixel(int x, int y) const;

  RenderingMode renderingMode() const { return mode_; }
  std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;

  // JPEG bytes at `quality` 0..1 (clamped); none when the image is empty or encoding fails.
  // Transparency is flattened onto white, as JPEG has none.
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;
  // PNG bytes; none when the image is empty or encoding fails.
  std::optional<std::vector<std::uint8_t>> pngData() const;

 private:
  int width_;
  int height_;
  double scale_;
  std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
  RenderingMode mode_ = RenderingMode::automatic;
};

}  // namespace kit
