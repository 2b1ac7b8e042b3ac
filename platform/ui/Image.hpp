#pragma once
// A decoded bitmap: RGBA pixels (8 bits each, not premultiplied, rows top to bottom) and a scale
// that turns pixels into points. Image views and buttons show it; uploads encode it as JPEG;
// downloads decode PNG or JPEG into it. Immutable once made, so it is shared freely.
//
// An opaque decoded picture is held instead as premultiplied native-endian ARGB words, the
// renderer's own layout, made where it was decoded (the image cache's worker for pictures from
// addresses): the renderer wraps those pixels as they are, with no conversion on the main thread.
// Its RGBA bytes are made from them, exactly, only when some code asks for them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
  // An image held as premultiplied native-endian ARGB words, pixelWidth * pixelHeight of them
  // (padded with transparent ones when shorter). `opaque` tells that every word's alpha is full,
  // as its maker already found; otherwise the words are looked at once to find out.
  struct PremultipliedTag {
    bool opaque = false;
  };
  Image(PremultipliedTag,
        int pixelWidth,
        int pixelHeight,
        std::vector<std::uint32_t> argb,
        double scale = 1);

  // The setting holding the most pixels (width x height) a decoded image may have. Its default,
  // kDefaultMaxPixels, takes a photo from a 48-megapixel phone camera, the largest picture the
  // app shows; a larger one is refused rather than exhausting memory.
  static constexpr const char* kMaxPixelsSetting = "image.max_pixels";
  static constexpr std::uint64_t kDefaultMaxPixels = 50'000'000;
  static std::uint64_t maxPixels();

  // Decodes PNG or JPEG bytes; none when the bytes are neither, are damaged or cut short, or
  // declare more than maxPixels() pixels. Memory for the pixels is taken only once the header is
  // read and the data can hold them (a PNG's chunks must lie within the data and its compressed
  // data be large enough for its size; a JPEG's rows are stored as they are decoded and the
  // codec's own buffers stay within what a picture within the budget needs), so a small file that
  // declares a huge picture costs nothing (but a progressive JPEG's coefficients, which the codec
  // takes at the start). Safe on any thread.
  //
  // With `fitting` (a size in pixels), a larger picture is decoded no larger than it takes to
  // cover that size as a picture scaled to fill it would, keeping its proportions: a JPEG at the
  // codec's nearest eighth above, then its rows shrunk by area averaging as PNG rows are. The
  // scale grows as the pixels shrink, so size() stays the picture's own.
  static std::shared_ptr<Image> decode(std::span<const std::uint8_t> bytes,
                                       double scale = 1,
                                       std::optional<Size> fitting = std::nullopt);
  // Where a picture is read from a piece at a time (a file), so that its bytes are never held
  // whole: decoding it costs no more than the pixels it gives and the codec's own buffers.
  class Source {
   public:
    virtual ~Source() = default;
    // Fills `into` with the bytes from `offset`, as many as there are; how many it read (fewer
    // only at the end), none when they cannot be read (the read is then given up).
    virtual std::optional<std::size_t> read(std::uint64_t offset, std::span<std::uint8_t> into) = 0;
  };
  // As decode() of the bytes `source` holds.
  static std::shared_ptr<Image> decode(Source& source,
                                       double scale = 1,
                                       std::optional<Size> fitting = std::nullopt);
  // The size in pixels decode() gives a width x height picture for `fitting`.
  static std::pair<int, int> coveringPixelSize(int width, int height, std::optional<Size> fitting);
  // One colour over `size` points.
  static std::shared_ptr<Image> filled(Size size, Color color, double scale = 1);

  // Named images of the app's asset catalogue, registered at start-up. A name nobody registered
  // gives none, and is reported once (the first time it is asked for) to the unregistered-name
  // handler.
  static std::shared_ptr<Image> named(std::string_view name);
  static void registerNamed(std::string name, std::shared_ptr<Image> image);
  // Whether a picture is registered as `name`; asking this reports nothing.
  static bool isRegistered(std::string_view name);
  // Told each name asked for that nobody registered, once. None restores the default, a line on
  // standard error.
  using UnregisteredNameHandler = std::function<void(std::string_view name)>;
  static void setUnregisteredNameHandler(UnregisteredNameHandler handler);
  // The names asked for that nobody registered, in the order first asked.
  static std::vector<std::string> unregisteredNamesAsked();

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  double scale() const { return scale_; }
  Size size() const { return {width_ / scale_, height_ / scale_}; }
  // The RGBA bytes; for an image held premultiplied, made on the first call (safe on any thread)
  // and kept while the image lives.
  const std::vector<std::uint8_t>& rgba() const;
  // The premultiplied ARGB words (rows packed, pixelWidth() words each) of an image held that
  // way; null for one held as RGBA bytes. `pixelOwner()` keeps them alive.
  const std::uint32_t* premultiplied() const {
    return pixels_->argb.empty() ? nullptr : pixels_->argb.data();
  }
  std::shared_ptr<const void> pixelOwner() const { return pixels_; }
  // Whether every pixel is known to be opaque (an image held premultiplied whose alpha is all
  // full: every decoded JPEG, most PNGs); false when it is not or is not known.
  bool isOpaque() const { return opaque_; }
  // Names the pixels for caches of what is made from them: images sharing their pixels (one made
  // from another by withRenderingMode) share it, and no two pixel buffers ever get the same one.
  std::uint64_t pixelsId() const { return pixelsId_; }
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
  // One of the two layouts; `rgba` of a premultiplied image is filled once, on demand.
  struct Pixels {
    std::vector<std::uint32_t> argb;
    mutable std::vector<std::uint8_t> rgba;
    mutable std::once_flag rgbaMade;
  };
  std::shared_ptr<const Pixels> pixels_;
  static std::uint64_t nextPixelsId();
  std::uint64_t pixelsId_ = 0;
  bool opaque_ = false;
  RenderingMode mode_ = RenderingMode::automatic;
};

}  // namespace kit
