// Text fields: their text (dotted when secure) or placeholder on one line, and while edited the
// caret or selection, the text scrolled so that the caret stays in view. The caret does not
// blink: an edited field paints from its text and selection alone.

#include <algorithm>
#include <string>

#include "platform/render/TextPainter.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/TextField.hpp"

namespace kit {

namespace {

constexpr Color kPlaceholderColor{0.78, 0.78, 0.80, 1};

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
  }

  // Its text is cut to its bounds (below), also when it paints beyond them.

  void paintContent(cairo_t* cr, TextField& field, double) const override {
    const Rect box = field.bounds();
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
  }
};

}  // namespace

const KindPainter& textFieldPainter() {
  static const TextFieldPainter painter;
  return painter;
}

}  // namespace kit
