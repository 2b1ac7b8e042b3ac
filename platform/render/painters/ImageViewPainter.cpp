// Pictures: the image shown, placed by the content mode, tinted when it is a template.

#include <optional>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/ControlPainter.hpp"
#include "platform/render/ImageSurfaces.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/ui/ImageView.hpp"

namespace kit {

namespace {

// Paints the displayed image into the rectangle ControlPainter::imageRect picks from the content
// mode, image size and bounds, passing the template tint when there is one. addState adds the
// pixels id, pixel size, scale, rendering mode, content mode and tint to the fingerprint, so a
// kept layer is repainted when any of them changes; with no image only that absence is added.
// reach is that image rectangle, or the bounds when no image is shown; inkBeyondBounds joins the
// bounds with it. While the view animates, paintContent holds an ImageSurfaces::ShownAgain for the
// paint.
class ImageViewPainter final : public PainterOf<ImageView> {
 public:
  std::string_view name() const override { return "ImageView"; }

 protected:
  void addState(ImageView& view, DrawingFingerprint& f) const override {
    const auto image = view.displayedImage();
    f.add(image != nullptr);
    if (image) {
      f.add(image->pixelsId());
      f.add(image->pixelWidth());
      f.add(image->pixelHeight());
      f.add(image->scale());
      f.add(static_cast<int>(image->renderingMode()));
      f.add(static_cast<int>(view.contentMode()));
      f.add(view.templateTint());
    }
  }

  std::optional<Rect> reach(ImageView& view) const override {
    const auto image = view.displayedImage();
    return image ? ControlPainter::imageRect(view.contentMode(), image->size(), shown(view).bounds)
                 : shown(view).bounds;
  }

  std::optional<Rect> inkBeyondBounds(ImageView& view, double) const override {
    const Rect b = shown(view).bounds;
    const auto image = view.displayedImage();
    if (!image)
      return b;
    return b.unionWith(ControlPainter::imageRect(view.contentMode(), image->size(), b));
  }

  void paintContent(cairo_t* cr, ImageView& view, double) const override {
    const auto image = view.displayedImage();
    if (!image)
      return;
    const Rect rect =
        ControlPainter::imageRect(view.contentMode(), image->size(), shown(view).bounds);
    const auto tint = view.templateTint();
    std::optional<ImageSurfaces::ShownAgain> cycling;
    if (view.isAnimating())
      cycling.emplace();
    CairoGraphicsContext::paintImage(cr, *image, rect, tint ? &*tint : nullptr);
  }
};

}  // namespace

const KindPainter& imageViewPainter() {
  static const ImageViewPainter painter;
  return painter;
}

}  // namespace kit
