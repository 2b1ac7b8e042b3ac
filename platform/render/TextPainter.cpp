/*
 * Gets one layout for a TextRequest from the shared shaper and measures at most maxLines of its
 * lines. It then paints those lines and turns UTF-16 indices into caret and selection rectangles
 * in the same box. All three use top() for the block's vertical place and lineX() for each line's
 * left edge, so carets and selections line up with the painted glyphs.
 */
#include "platform/render/TextPainter.hpp"

#include <algorithm>

#include "platform/ui/TextLayout.hpp"

namespace kit {

namespace {

double pangoPoints(int units) {
  // PANGO_SCALE units make one point, so 15360 units are 15 points at its value of 1024.
  return static_cast<double>(units) / PANGO_SCALE;
}

}  // namespace

TextPainter::TextPainter(const TextRequest& request)
    : request_(request),
      text_(request.attributed ? std::string_view(request.attributed->string()) : request.text),
      layout_(TextShaper::shared().layout(request)) {
  const int count = pango_layout_get_line_count(layout_.get());
  // A positive maxLines caps the lines counted and painted. Empty text counts none, though Pango
  // still reports one line for it.
  lines_ = request.maxLines > 0 ? std::min(count, request.maxLines) : count;
  if (text_.empty())
    lines_ = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
  for (int n = 0; n < lines_; ++n) {
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    // Overwritten on every pass, height ends as the bottom of the last counted line, measured from
    // the layout's top.
    height_ = pangoPoints(y1);
    width_ = std::max(width_, pangoPoints(logical.width));
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
}

double TextPainter::top(const Rect& box, bool centred) const {
  if (!centred)
    return box.minY();
  // A block taller than its box starts at the top, as a label does.
  return box.minY() + (box.height() - std::min(height_, box.height())) / 2;
}

double TextPainter::lineX(int, const PangoRectangle& logical, const Rect& box) const {
  // A layout with a width aligns its lines itself; one without is aligned here: one measured
  // without the request's width exactly as Pango would have in that width.
  if (pango_layout_get_width(layout_.get()) > 0)
    return box.minX() + pangoPoints(logical.x);
  if (const auto offset = TextShaper::measuredLineOffset(request_, logical.width))
    return box.minX() + pangoPoints(*offset + logical.x);
  const TextAlignment alignment =
      TextLayout::drawnAlignment(request_.attributed, request_.alignment);
  // Otherwise the line is aligned here across the box's width, with the alignment a paragraph
  // style may set.
  return box.minX() + TextLayout::lineOffset(pangoPoints(logical.width), box.width(), alignment);
}

void TextPainter::paint(cairo_t* cr,
                        const Rect& box,
                        const Color& color,
                        bool centred,
                        double shiftX) const {
  if (lines_ == 0)
    return;
  const double y = top(box, centred);
  cairo_save(cr);
  // save and restore keep this colour and the current point from leaking to the caller. Runs with
  // their own foreground attribute override the colour.
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
  for (int n = 0; n < lines_; ++n) {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    const double baseline = pangoPoints(pango_layout_iter_get_baseline(iter));
    // The iterator's baseline counts from the layout's top. pango_cairo_show_layout_line draws
    // with its baseline at the current point.
    cairo_move_to(cr, lineX(n, logical, box) - shiftX, y + baseline);
    pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  cairo_restore(cr);
}

Rect TextPainter::caretRect(std::size_t index, const Rect& box, bool centred, double shiftX) const {
  const double lineHeight = TextLayout::lineHeight(request_.font);
  // Empty text gets a 2-wide caret one line tall, placed where a zero-width line would align and
  // centred as a one-line block.
  if (text_.empty()) {
    const double x = box.minX() + TextLayout::lineOffset(0, box.width(), request_.alignment);
    const double y = centred ? box.minY() + (box.height() - lineHeight) / 2 : box.minY();
    return Rect(x - shiftX, y, 2, lineHeight);
  }
  // The UTF-16 index becomes a byte index and Pango's strong cursor for it.
  const int byte = TextShaper::byteIndex(text_, index);
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout_.get(), byte, &strong, nullptr);
  int line = 0;
  int x = 0;
  pango_layout_index_to_line_x(layout_.get(), byte, FALSE, &line, &x);
  PangoRectangle logical{};
  if (PangoLayoutLine* l = pango_layout_get_line_readonly(layout_.get(), line))
    pango_layout_line_get_extents(l, nullptr, &logical);
  // strong.x counts from the layout's left edge. Where Pango aligned the lines itself, that
  // already holds the line's offset, so the origin is the box's left edge. Otherwise lineX's place
  // for the line is taken back by its logical.x, which strong.x already holds.
  double originX = lineX(line, logical, box);
  if (pango_layout_get_width(layout_.get()) > 0)
    originX = box.minX();
  else
    originX -= pangoPoints(logical.x);
  return Rect(originX + pangoPoints(strong.x) - shiftX, top(box, centred) + pangoPoints(strong.y),
              2, pangoPoints(strong.height));
}

std::vector<Rect> TextPainter::selectionRects(std::size_t from,
                                              std::size_t to,
                                              const Rect& box,
                                              bool centred,
                                              double shiftX) const {
  std::vector<Rect> rects;
  // An empty or reversed range, or no painted lines, gives no rectangles.
  if (from >= to || lines_ == 0)
    return rects;
  const int start = TextShaper::byteIndex(text_, from);
  const int end = TextShaper::byteIndex(text_, to);
  const double y0 = top(box, centred);
  PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
  for (int n = 0; n < lines_; ++n) {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    const int lineStart = line->start_index;
    const int lineEnd = line->start_index + line->length;
    const int a = std::max(start, lineStart);
    const int b = std::min(end, lineEnd);
    // A line gets a rectangle where the range overlaps its bytes. It also gets one where the range
    // clamps to an empty span at its end and runs past it. For bytes 0..5 and a selection of 5..8,
    // a = b = 5, 5 <= 5 and 8 > 5, so a zero-width rectangle marks the selected line break.
    if (a < b || (a == b && start <= lineEnd && end > lineEnd)) {
      int ya = 0;
      int yb = 0;
      pango_layout_iter_get_line_yrange(iter, &ya, &yb);
      PangoRectangle logical;
      pango_layout_iter_get_line_extents(iter, nullptr, &logical);
      int xa = 0;
      int xb = 0;
      // min and abs keep the width positive when xb lies left of xa, as in right-to-left text.
      pango_layout_line_index_to_x(line, a, FALSE, &xa);
      pango_layout_line_index_to_x(line, b, FALSE, &xb);
      // Offsets along a line count from the line's own left edge.
      const double origin = lineX(n, logical, box);
      rects.emplace_back(origin + pangoPoints(std::min(xa, xb)) - shiftX, y0 + pangoPoints(ya),
                         pangoPoints(std::abs(xb - xa)), pangoPoints(yb - ya));
    }
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  return rects;
}

}  // namespace kit
