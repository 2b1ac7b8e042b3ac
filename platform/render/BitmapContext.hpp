#pragma once
// A picture drawn by code: open it at a size in points and a scale, draw into its context (other
// pictures, paths, text), and take the image. Screens compose pictures with it, such as a photo
// with markers drawn on it.

#include <memory>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/CairoHandles.hpp"
#include "platform/render/Surface.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Size.hpp"

namespace kit {

class BitmapContext {
 public:
  // A transparent picture (white when `opaque`) of `size` points at `scale` pixels per point.
  BitmapContext(Size size, bool opaque, double scale);
  BitmapContext(const BitmapContext&) = delete;
  BitmapContext& operator=(const BitmapContext&) = delete;

  GraphicsContext& context() { return *context_; }
  // The picture as drawn so far.
  std::shared_ptr<Image> image() const;

 private:
  Surface surface_;
  CairoContextPtr cr_;
  // Draws through cr_, so goes first.
  std::unique_ptr<CairoGraphicsContext> context_;
};

}  // namespace kit
