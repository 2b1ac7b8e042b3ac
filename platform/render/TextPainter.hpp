#pragma once
// Paints shaped text into a box as labels, fields and text views show it: lines at the shaper's
// breaks, aligned in the box, the block centred from top to bottom when asked (labels, fields),
// and finds where a caret or a selection sits in it.

#include <cairo.h>

#include "platform/render/TextShaper.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class TextPainter {
 public:
  explicit TextPainter(const TextRequest& request);

  // The height of the lines painted (at most the request's line count).
  double height() const { return height_; }
  // The widest painted line.
  double width() const { return width_; }
  // Paints into `box` in `color` (runs with their own colour keep it); `centred` places the block
  // in the middle of the box's height. `shiftX` moves the text left (a field scrolled to its
  // caret).
  void paint(cairo_t* cr,
             const Rect& box,
             const Color& color,
             bool centred,
             double shiftX = 0) const;
  // The caret's rectangle for UTF-16 index `index` in the same box as paint.
  Rect caretRect(std::size_t index, const Rect& box, bool centred, double shiftX = 0) const;
  // The rectangles a selection from `from` to `to` (UTF-16) covers, one per line.
  std::vector<Rect> selectionRects(std::size_t from,
                                   std::size_t to,
                                   const Rect& box,
                                   bool centred,
                                   double shiftX = 0) const;

 private:
  double top(const Rect& box, bool centred) const;
  double lineX(int line, const PangoRectangle& logical, const Rect& box) const;

  TextRequest request_;
  std::string_view text_;
  PangoLayoutPtr layout_;
  int lines_ = 0;
  double height_ = 0;
  double width_ = 0;
};

}  // namespace kit
