// Text views: their text wrapped by word inside the container inset, scrolling with the bounds'
// origin, and while edited the caret or selection. The caret does not blink.

#include <algorithm>

#include "platform/render/PaintGeometry.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/TextView.hpp"

namespace kit {

namespace {

class TextViewPainter final : public PainterOf<TextView> {
 public:
  std::string_view name() const override { return "TextView"; }

 protected:
  // The insets and the content height go in because they set the box the text is laid out in.
  void addState(TextView& view, DrawingFingerprint& f) const override {
    const auto& attributed = view.attributedText();
    f.add(attributed.has_value());
    if (attributed)
      addAttributedStringState(f, *attributed);
    f.add(std::string_view(view.text()));
    addFontState(f, view.font());
    f.add(view.textColor());
    f.add(static_cast<int>(view.textAlignment()));
    const EdgeInsets inset = view.textContainerInset();
    f.add(inset.top);
    f.add(inset.left);
    f.add(inset.bottom);
    f.add(inset.right);
    f.add(view.contentSize().height);
    addEditingState(f, view.isEditing(), view.selectedRange(), view.tintColor());
  }

  // Its text runs on below its bounds.
  std::optional<Rect> reach(TextView&) const override { return std::nullopt; }

  // When it clips, the ink is exactly its bounds; otherwise none is given, since the text may run
  // past its bottom.
  std::optional<Rect> inkBeyondBounds(TextView& view, double) const override {
    // Unless they cut it, as a scroll view's do.
    if (view.clipsToBounds())
      return shown(view).bounds;
    return std::nullopt;
  }

  void paintContent(cairo_t* cr, TextView& view, double) const override {
    const EdgeInsets inset = view.textContainerInset();
    const Rect b = shown(view).bounds;
    // Content coordinates: the text scrolls with the bounds' origin.
    const double width = std::max(0.0, b.width() - inset.left - inset.right);
    // The box starts at the inset in content coordinates, not at the bounds' origin, so scrolling
    // moves the bounds over a fixed layout. Its height is the larger of the bounds' maxY and the
    // content height. Example: bounds at y 200 that are 300 tall reach 500; with a content height
    // of 800 the box is 800 tall.
    const Rect box(inset.left, inset.top, width, std::max(b.maxY(), view.contentSize().height));
    TextRequest request;
    request.attributed = view.attributedText() ? &*view.attributedText() : nullptr;
    request.text = view.text();
    request.font = view.font();
    request.width = width;
    request.mode = LineBreakMode::byWordWrapping;
    request.alignment = view.textAlignment();
    const TextPainter painter(request);
    const TextRange selection = view.selectedRange();
    const Color tint = view.tintColor();
    // The selection is filled first, at a quarter of the tint's alpha, so the text paints over it.
    if (view.isEditing() && selection.length > 0) {
      setPainterColor(cr, tint, 0.25);
      for (const Rect& r : painter.selectionRects(selection.location, selection.end(), box, false))
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
      cairo_fill(cr);
    }
    painter.paint(cr, box, view.textColor(), false);
    // The caret shows only when nothing is selected, 2 points wide at the selection's location.
    if (view.isEditing() && selection.length == 0) {
      const Rect caret = painter.caretRect(selection.location, box, false);
      setPainterColor(cr, tint);
      cairo_rectangle(cr, caret.minX(), caret.minY(), 2, caret.height());
      cairo_fill(cr);
    }
  }
};

}  // namespace

const KindPainter& textViewPainter() {
  static const TextViewPainter painter;
  return painter;
}

}  // namespace kit
