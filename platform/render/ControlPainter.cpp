/*
 * Finds each view's painter with KindPainters::of and passes every request to it, answering itself
 * where a view has none: no content, a state that never changes, and ink no wider than the bounds.
 * paintContent clips to the shown bounds only when the painter cannot show that its reach stays
 * inside them, and contentInk follows the same rule so both agree on where paint can land.
 * imageRect places a picture by content mode. keyboardKeys lays out the keys that paintKeyboard
 * draws, so hit tests against keyboardKeys line up with the painted keys.
 */
#include "platform/render/ControlPainter.hpp"
#include "platform/render/PaintGeometry.hpp"

#include <algorithm>
#include <string>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/painters/KindPainters.hpp"
#include "platform/render/painters/PainterHelpers.hpp"

namespace kit {

namespace {

// Whether `reach` lies within `b`, but for rounding.
bool within(const Rect& reach, const Rect& b) {
  // Tolerance for floating-point rounding, so a reach equal to the bounds apart from a last-bit
  // error still counts as inside.
  constexpr double kSlack = 1e-6;
  return reach.minX() >= b.minX() - kSlack && reach.minY() >= b.minY() - kSlack &&
         reach.maxX() <= b.maxX() + kSlack && reach.maxY() <= b.maxY() + kSlack;
}

}  // namespace

bool ControlPainter::addContentState(View& view, DrawingFingerprint& f) {
  const KindPainter* painter = KindPainters::of(view);
  if (!painter)
    return true;
  // A painter that repaints every frame has no state to fingerprint; false tells the caller to
  // repaint the view each time.
  if (painter->paintsEveryFrame())
    return false;
  painter->addStateOf(view, f);
  return true;
}

bool ControlPainter::paintsNoContent(View& view) {
  return KindPainters::of(view) == nullptr;
}

std::optional<Rect> ControlPainter::contentInk(View& view, double scale) {
  const KindPainter* painter = KindPainters::of(view);
  // With no painter nothing is drawn beyond the layer, so the bounds hold all the view could
  // paint.
  if (!painter)
    return shown(view).bounds;
  // Content is cut at the bounds unless the view paints beyond them (see paintContent).
  if (!view.paintsBeyondBounds()) {
    // Kinds painted every frame are the ones addContentState turns away, and contentInk gives no
    // answer for them.
    if (painter->paintsEveryFrame())
      return std::nullopt;
    return shown(view).bounds;
  }
  return painter->inkBeyondBoundsOf(view, scale);
}

Rect ControlPainter::imageRect(ContentMode mode, Size image, const Rect& b) {
  // An empty or negative image size would divide by zero below, so the image just fills the
  // bounds.
  if (image.width <= 0 || image.height <= 0)
    return b;
  switch (mode) {
    case ContentMode::scaleToFill:
    case ContentMode::redraw:
      return b;
    case ContentMode::scaleAspectFit:
    case ContentMode::scaleAspectFill: {
      const double sx = b.width() / image.width;
      const double sy = b.height() / image.height;
      // Fit takes the smaller scale so the whole image shows; fill takes the larger so no part of
      // the bounds is left bare. Example: a 200x100 image in 100x100 bounds gives sx 0.5 and sy 1,
      // so fit makes 100x50 and fill makes 200x100, both centred.
      const double s = mode == ContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const Size size{image.width * s, image.height * s};
      return Rect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
    }
    default:
      break;
  }
  // The remaining modes keep the image's own size, centred unless the two switches below pin an
  // edge; each corner mode matches one case in each switch.
  double x = b.midX() - image.width / 2;
  double y = b.midY() - image.height / 2;
  switch (mode) {
    case ContentMode::left:
    case ContentMode::topLeft:
    case ContentMode::bottomLeft:
      x = b.minX();
      break;
    case ContentMode::right:
    case ContentMode::topRight:
    case ContentMode::bottomRight:
      x = b.maxX() - image.width;
      break;
    default:
      break;
  }
  switch (mode) {
    case ContentMode::top:
    case ContentMode::topLeft:
    case ContentMode::topRight:
      y = b.minY();
      break;
    case ContentMode::bottom:
    case ContentMode::bottomLeft:
    case ContentMode::bottomRight:
      y = b.maxY() - image.height;
      break;
    default:
      break;
  }
  return Rect(x, y, image.width, image.height);
}

void ControlPainter::paintContent(cairo_t* cr, View& view, double scale) {
  const KindPainter* painter = KindPainters::of(view);
  if (!painter)
    return;
  // A view's own content is cut at its bounds unless it says it paints beyond them (a view that
  // clips has been cut already).
  bool cut = false;
  // A view that clips has already been cut by its own clip, and one that paints beyond its bounds
  // must not be cut. Otherwise the clip is skipped only when the painter states a reach inside the
  // bounds; an unknown reach is cut.
  if (!view.paintsBeyondBounds() && !view.clipsToBounds()) {
    const auto reach = painter->reachOf(view);
    cut = !reach || !within(*reach, shown(view).bounds);
  }
  if (cut) {
    const Rect b = shown(view).bounds;
    // This save is matched by the restore after painting, so the clip ends with this view's
    // content.
    cairo_save(cr);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr);
  }
  painter->paintContentOf(cr, view, scale);
  if (cut)
    cairo_restore(cr);
}

void ControlPainter::paintOverlay(cairo_t* cr, View& view, double scale) {
  if (const KindPainter* painter = KindPainters::of(view))
    painter->paintOverlayOf(cr, view, scale);
}

std::vector<KeyboardKey> ControlPainter::keyboardKeys(const Rect& frame) {
  // Under the suggestion bar, three rows of letters and a row with space and return.
  const double barHeight = 44;
  const double gap = 6;
  const double keyHeight = 42;
  // One key's width plus its gap, sized so that ten keys and ten gaps fill the width less 3
  // points. Example: a width of 320 gives (320-3-60)/10+6 = 31.7.
  const double unit = (frame.width() - 3 - 10 * gap) / 10 + gap;
  std::vector<KeyboardKey> keys;
  const auto add = [&](double x, double y, double w, std::string title, KeyboardKey::Kind kind) {
    keys.push_back({Rect(x, y, w, keyHeight), std::move(title), kind});
  };
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  double y = frame.minY() + barHeight;
  for (int row = 0; row < 3; ++row) {
    const std::string letters = rows[row];
    // The row width leaves out the trailing gap. Each row is centred, so shorter rows start
    // further in.
    const double width = letters.size() * unit - gap;
    double x = frame.midX() - width / 2;
    if (row == 2) {
      // Shift and backspace sit at the two ends of the third row, each 1.3 units wide, on either
      // side of its centred letters.
      add(frame.minX() + 3, y, unit * 1.3, "\u21e7", KeyboardKey::Kind::shift);
      add(frame.maxX() - 3 - unit * 1.3, y, unit * 1.3, "\u232b", KeyboardKey::Kind::backspace);
    }
    for (char c : letters) {
      add(x, y, unit - gap, std::string(1, c), KeyboardKey::Kind::character);
      x += unit;
    }
    y += keyHeight + 12;
  }
  add(frame.minX() + 3, y, unit * 2.4, "123", KeyboardKey::Kind::numbers);
  // Space fills the width left by the two 2.4-unit keys and their gaps.
  add(frame.minX() + 3 + unit * 2.4 + gap, y, frame.width() - 6 - unit * 4.8 - 2 * gap, "space",
      KeyboardKey::Kind::space);
  add(frame.maxX() - 3 - unit * 2.4, y, unit * 2.4, "return", KeyboardKey::Kind::returnKey);
  return keys;
}

void ControlPainter::paintKeyboard(cairo_t* cr, const Rect& frame) {
  cairo_save(cr);
  setPainterColor(cr, Color{0.82, 0.84, 0.86, 1});
  cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
  cairo_fill(cr);
  for (const KeyboardKey& key : keyboardKeys(frame)) {
    const Rect& r = key.frame;
    cairo_save(cr);
    // The key's shape is filled in translucent black one point lower, then the key is drawn over
    // it, leaving a dark lower edge.
    cairo_translate(cr, 0, 1);
    CairoGraphicsContext::roundedRect(cr, r, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    CairoGraphicsContext::roundedRect(cr, r, 5);
    const bool letter =
        key.kind == KeyboardKey::Kind::character || key.kind == KeyboardKey::Kind::space;
    setPainterColor(cr, letter ? Color::white() : Color{0.68, 0.70, 0.74, 1});
    cairo_fill(cr);
    TextRequest request;
    request.text = key.title;
    request.font = Font::systemFont(key.kind == KeyboardKey::Kind::character ? 22 : 16);
    request.width = r.width();
    request.alignment = TextAlignment::center;
    request.mode = LineBreakMode::byClipping;
    TextPainter(request).paint(cr, r, Color::black(), true);
  }
  cairo_restore(cr);
}

}  // namespace kit
