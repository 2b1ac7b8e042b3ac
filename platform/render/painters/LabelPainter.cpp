// Labels: their text (plain or attributed) in their text's box, wrapped and truncated as they
// say, cut two points above and below that box.

#include "platform/render/PaintGeometry.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/Label.hpp"

namespace kit {

namespace {

// Where a label's lines may show: their box, two points taller at the top and the bottom for
// glyphs that reach past their line.
Rect labelLinesBox(const Label& label) {
  const Rect box = label.textRect();
  return Rect(box.minX(), box.minY() - 2, box.width(), box.height() + 4);
}

class LabelPainter final : public PainterOf<Label> {
 public:
  std::string_view name() const override { return "Label"; }

 protected:
  void addState(Label& label, DrawingFingerprint& f) const override {
    const auto& attributed = label.attributedText();
    f.add(attributed.has_value());
    if (attributed)
      addAttributedStringState(f, *attributed);
    f.add(std::string_view(label.text()));
    addFontState(f, label.font());
    f.add(label.textColor());
    f.add(label.textRect());
    f.add(label.numberOfLines());
    f.add(static_cast<int>(label.lineBreakMode()));
    f.add(static_cast<int>(label.textAlignment()));
  }

  std::optional<Rect> inkBeyondBounds(Label& label, double) const override {
    return shown(label).bounds.unionWith(labelLinesBox(label));
  }

  void paintContent(cairo_t* cr, Label& label, double) const override {
    // Text in a fully transparent colour (a card's own texts, hidden where its cell shows
    // others) leaves no pixel, and is not laid out to be painted. Attributed text carries
    // colours of its own.
    if (!label.attributedText() && label.textColor().alpha <= 0)
      return;
    TextRequest request;
    request.attributed = label.attributedText() ? &*label.attributedText() : nullptr;
    request.text = label.text();
    request.font = label.font();
    const Rect box = label.textRect();
    request.width = box.width();
    request.maxLines = label.numberOfLines();
    request.mode = label.lineBreakMode();
    // One line never wraps; more lines wrap by word and the last one shows the label's
    // truncation.
    if (label.numberOfLines() != 1 && (request.mode == LineBreakMode::byClipping))
      request.mode = LineBreakMode::byWordWrapping;
    request.alignment = label.textAlignment();
    request.ellipsize = true;
    // Lines are cut 2 points above and below the text's box, and at the label's bounds unless
    // it paints beyond them.
    const auto clip = label.paintsBeyondBounds()
                          ? std::optional(labelLinesBox(label))
                          : labelLinesBox(label).intersection(shown(label).bounds);
    if (!clip)
      return;
    const TextPainter painter(request);
    cairo_save(cr);
    cairo_rectangle(cr, clip->minX(), clip->minY(), clip->width(), clip->height());
    cairo_clip(cr);
    painter.paint(cr, box, label.textColor(), true);
    cairo_restore(cr);
  }
};

}  // namespace

const KindPainter& labelPainter() {
  static const LabelPainter painter;
  return painter;
}

}  // namespace kit
