#pragma once
// The GraphicsContext that views draw into: a Cairo context whose user space is the view's bounds
// in points. The renderer makes one per frame; bitmap contexts make one over their picture.

#include <cairo.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/ui/GraphicsContext.hpp"

namespace kit {

class CairoGraphicsContext final : public GraphicsContext {
 public:
  explicit CairoGraphicsContext(cairo_t* cr);

  cairo_t* cairo() const { return cr_; }

  void saveState() override;
  void restoreState() override;
  void concatTransform(const AffineTransform& transform) override;
  void setFillColor(const Color& color) override { state_.back().fill = color; }
  void setStrokeColor(const Color& color) override { state_.back().stroke = color; }
  void setLineWidth(double width) override { cairo_set_line_width(cr_, width); }
  void setLineCap(LineCap cap) override;
  void setLineJoin(LineJoin join) override;
  void setAlpha(double alpha) override { state_.back().alpha = alpha; }

  void beginPath() override { cairo_new_path(cr_); }
  void moveTo(Point p) override { cairo_move_to(cr_, p.x, p.y); }
  void addLineTo(Point p) override { cairo_line_to(cr_, p.x, p.y); }
  void addCurveTo(Point c1, Point c2, Point end) override;
  void addArc(Point center, double radius, double startAngle, double endAngle) override;
  void addRect(const Rect& rect) override;
  void addRoundedRect(const Rect& rect, double cornerRadius) override;
  void addEllipse(const Rect& rect) override;
  void closePath() override { cairo_close_path(cr_); }
  void fillPath() override;
  void strokePath() override;
  void clipToPath() override { cairo_clip(cr_); }

  void drawImage(const Image& image, const Rect& rect, const Color* tint = nullptr) override;
  void drawText(std::string_view text, Point origin, const Font& font, const Color& color) override;

  // Adds a rounded rectangle to the path of `cr` (radius clamped to half the shorter side).
  static void roundedRect(cairo_t* cr, const Rect& rect, double radius);
  // Paints `image` into `rect` of `cr` (template images as a mask in `tint` when given).
  static void paintImage(cairo_t* cr,
                         const Image& image,
                         const Rect& rect,
                         const Color* tint,
                         double alpha = 1);
  // The part of the target of `cr` its clip lets through, in device pixels; `cr` maps user space
  // upright.
  static Rect deviceClipExtents(cairo_t* cr);
  // Has `image`, about to be painted into `rect` (user space) by paintImage with `m` mapping user
  // space to the device pixels of an image surface clipped to `clip` (device pixels), resampled
  // now on the worker pool, where paintImage would copy it from a rendition. Where the clip lets
  // through only `shown` of it (rectangles of whole device pixels apart from one another, that a
  // cover over a corner or the middle of it leaves), the piece is drawn only where they meet the
  // picture. False where it would not, or the rendition is not asked for ahead (a picture drawn
  // from a shrunk copy).
  static bool prepareImage(const std::shared_ptr<const Image>& image,
                           const Rect& rect,
                           const cairo_matrix_t& m,
                           const Rect& clip,
                           std::span<const Rect> shown);

 private:
  struct State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1;
  };
  void setSource(const Color& color);

  cairo_t* cr_;
  std::vector<State> state_{State{}};
};

}  // namespace kit
