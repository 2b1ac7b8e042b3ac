#pragma once
// What a view paints its own lines, paths and fills with from View::draw, and what a bitmap
// context hands to code that composes pictures. Coordinates are points in the view's (or the
// bitmap's) own space; the renderer behind it takes care of the screen scale. One path is built
// at a time and used up by fillPath, strokePath or clipToPath.

#include <memory>
#include <string_view>

#include "platform/ui/AffineTransform.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Point.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class Image;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;

  // --- State (saved and restored together: colours, line style, transform, clip) ---
  virtual void saveState() = 0;
  virtual void restoreState() = 0;
  virtual void concatTransform(const AffineTransform& transform) = 0;
  void translate(double x, double y) { concatTransform(AffineTransform::translation(x, y)); }
  void scale(double sx, double sy) { concatTransform(AffineTransform::scale(sx, sy)); }
  void rotate(double radians) { concatTransform(AffineTransform::rotation(radians)); }
  virtual void setFillColor(const Color& color) = 0;
  virtual void setStrokeColor(const Color& color) = 0;
  virtual void setLineWidth(double width) = 0;
  virtual void setLineCap(LineCap cap) = 0;
  virtual void setLineJoin(LineJoin join) = 0;
  // Multiplies everything drawn after it (0 transparent, 1 opaque).
  virtual void setAlpha(double alpha) = 0;

  // --- Path ---
  virtual void beginPath() = 0;
  virtual void moveTo(Point p) = 0;
  virtual void addLineTo(Point p) = 0;
  virtual void addCurveTo(Point control1, Point control2, Point end) = 0;
  // An arc about `center` from `startAngle` to `endAngle` (radians, clockwise on screen).
  virtual void addArc(Point center, double radius, double startAngle, double endAngle) = 0;
  virtual void addRect(const Rect& rect) = 0;
  virtual void addRoundedRect(const Rect& rect, double cornerRadius) = 0;
  virtual void addEllipse(const Rect& rect) = 0;
  virtual void closePath() = 0;
  virtual void fillPath() = 0;
  virtual void strokePath() = 0;
  // Narrows the clip to the path.
  virtual void clipToPath() = 0;

  // --- Shortcuts ---
  void fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
  }
  void strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
  }
  void clipToRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    clipToPath();
  }

  // --- Pictures and text ---
  // Draws the image scaled into `rect`; a template image is drawn as a mask in `tint` (or as it
  // is when no tint is given).
  virtual void drawImage(const Image& image, const Rect& rect, const Color* tint = nullptr) = 0;
  // Draws one line of text with its top-left corner at `origin`.
  virtual void drawText(std::string_view text,
                        Point origin,
                        const Font& font,
                        const Color& color) = 0;
};

}  // namespace kit
