// Text fields: their text (dotted when secure) or placeholder on one line, and while edited the
// caret or selection, the text scrolled so that the caret stays in view. The caret does not
// blink: an edited field paints from its text and selection alone. The clear button, while it
// shows, is a grey disc with a white cross at the right end, and the text keeps clear of it.

#include <algorithm>
#include <numbers>
#include <string>

#include "platform/render/TextPainter.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/TextField.hpp"

namespace kit {

namespace {

constexpr Color kPlaceholderColor{0.78, 0.78, 0.80, 1};
constexpr Color kClearButtonColor{0.70, 0.70, 0.73, 1};
// The cross's half-arm, as a share of the disc's radius, and its stroke.
constexpr double kClearCrossReach = 0.42;
constexpr double kClearCrossWidth = 1.6;

void paintClearButton(cairo_t* cr, const Rect& disc) {
  const double radius = disc.width() / 2;
  const double arm = radius * kClearCrossReach;
  cairo_save(cr);
  setPainterColor(cr, kClearButtonColor);
  cairo_new_path(cr);
  cairo_arc(cr, disc.midX(), disc.midY(), radius, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  setPainterColor(cr, Color::white());
  cairo_set_line_width(cr, kClearCrossWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, disc.midX() - arm, disc.midY() - arm);
  cairo_line_to(cr, disc.midX() + arm, disc.midY() + arm);
  cairo_move_to(cr, disc.midX() + arm, disc.midY() - arm);
  cairo_line_to(cr, disc.midX() - arm, disc.midY() + arm);
  cairo_stroke(cr);
  cairo_restore(cr);
}

std::string secured(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    Utf16::decode(text, i);
    out += "\u2022";
  }
  return out;
}

class TextFieldPainter final : public PainterOf<TextField> {
 public:
  std::string_view name() const override { return "TextField"; }

 protected:
  void addState(TextField& field, DrawingFingerprint& f) const override {
    f.add(std::string_view(field.text()));
    f.add(std::string_view(field.placeholder()));
    f.add(field.isSecureTextEntry);
    addFontState(f, field.font());
    f.add(field.textColor());
    f.add(static_cast<int>(field.textAlignment()));
    addEditingState(f, field.isEditing(), field.selectedRange(), field.tintColor());
    f.add(field.showsClearButton());
  }

  // Its text is cut to its bounds (below), also when it paints beyond them.

  void paintContent(cairo_t* cr, TextField& field, double) const override {
    const Rect box = field.textRect();
    const bool empty = field.text().empty();
    const std::string shown = field.isSecureTextEntry ? secured(field.text()) : field.text();
    TextRequest request;
    request.text = empty ? std::string_view(field.placeholder()) : std::string_view(shown);
    request.font = field.font();
    request.mode = LineBreakMode::byClipping;
    if (empty) {
      // A placeholder longer than the field ends in an ellipsis, as a one-line label does; typed
      // text stays clipped and scrolls instead.
      request.width = box.width();
      request.maxLines = 1;
      request.mode = LineBreakMode::byTruncatingTail;
      request.ellipsize = true;
    }
    request.alignment = field.textAlignment();
    const TextPainter painter(request);
    const TextRange selection = field.selectedRange();
    // While editing, text wider than the field scrolls so that the caret stays in view.
    double shift = 0;
    if (field.isEditing() && !empty) {
      const Rect caret = painter.caretRect(selection.end(), box, true);
      shift = std::max(0.0, caret.maxX() - box.maxX());
    }
    cairo_save(cr);
    cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
    cairo_clip(cr);
    const Color tint = field.tintColor();
    if (field.isEditing() && !empty && selection.length > 0) {
      setPainterColor(cr, tint, 0.25);
      for (const Rect& r :
           painter.selectionRects(selection.location, selection.end(), box, true, shift))
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
      cairo_fill(cr);
    }
    painter.paint(cr, box, empty ? kPlaceholderColor : field.textColor(), true, shift);
    if (field.isEditing() && selection.length == 0) {
      const Rect caret = empty ? painter.caretRect(0, box, true)
                               : painter.caretRect(selection.location, box, true, shift);
      setPainterColor(cr, tint);
      cairo_rectangle(cr, caret.minX(), caret.minY(), 2, caret.height());
      cairo_fill(cr);
    }
    cairo_restore(cr);
    if (field.showsClearButton())
      paintClearButton(cr, field.clearButtonRect());
  }
};

}  // namespace

const KindPainter& textFieldPainter() {
  static const TextFieldPainter painter;
  return painter;
}

}  // namespace kit
