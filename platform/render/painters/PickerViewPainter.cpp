// Picker wheels: the selection band, each column's rows fading with their distance from it, and
// with focus a ring round the band of the column the arrows turn. Painted every frame, from the
// data source.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/TextPainter.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/PickerView.hpp"

namespace kit {

namespace {

constexpr Color kWheelBandColor{0.46, 0.46, 0.50, 0.12};
constexpr double kWheelRowHeight = PickerView::kRowHeight;

void paintWheelBand(cairo_t* cr, const Rect& b) {
  CairoGraphicsContext::roundedRect(
      cr, Rect(b.minX() + 8, b.midY() - kWheelRowHeight / 2, b.width() - 16, kWheelRowHeight), 8);
  setPainterColor(cr, kWheelBandColor);
  cairo_fill(cr);
}

void paintWheelText(cairo_t* cr, const std::string& text, const Rect& row, double alpha) {
  TextRequest request;
  request.text = text;
  request.font = Font::systemFont(20);
  request.width = row.width();
  request.maxLines = 1;
  request.mode = LineBreakMode::byTruncatingTail;
  request.alignment = TextAlignment::center;
  request.ellipsize = true;
  TextPainter(request).paint(cr, row, Color::white(0, alpha), true);
}

class PickerViewPainter final : public PainterOf<PickerView> {
 public:
  std::string_view name() const override { return "PickerView"; }
  bool paintsEveryFrame() const override { return true; }

 protected:
  // Its wheels are cut to its bounds (below), also when it paints beyond them.

  void paintContent(cairo_t* cr, PickerView& picker, double) const override {
    const Rect b = shown(picker).bounds;
    // The wheels show only the rows inside the picker's frame.
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr);
    paintWheelBand(cr, b);
    const int components = picker.numberOfComponents();
    if (components <= 0)
      return;
    const Rect band = picker.selectionBand();
    const int reach = static_cast<int>(std::ceil(b.height() / 2 / kWheelRowHeight)) + 1;
    for (int c = 0; c < components; ++c) {
      const Rect column = picker.columnRect(c);
      const int rows = picker.numberOfRows(c);
      const double position = picker.wheelPosition(c);
      const int centre = static_cast<int>(std::lround(position));
      for (int r = std::max(0, centre - reach); r < std::min(rows, centre + reach + 1); ++r) {
        // The row in the band is drawn full; the others fade with their distance from it.
        const double distance = std::abs(r - position);
        const double alpha =
            distance < 1 ? 1 - 0.55 * distance : std::max(0.15, 0.45 - 0.1 * (distance - 1));
        paintWheelText(cr, picker.titleForRow(r, c).value_or("?"),
                       Rect(column.minX() + 4, band.minY() + (r - position) * kWheelRowHeight,
                            column.width() - 8, kWheelRowHeight),
                       alpha);
      }
    }
    // With focus, a ring round the band of the column the arrows turn.
    if (picker.isFirstResponder()) {
      const Rect column = picker.columnRect(picker.focusedComponent());
      const double left = std::max(column.minX() + 2, b.minX() + 9);
      const double right = std::min(column.maxX() - 2, b.maxX() - 9);
      CairoGraphicsContext::roundedRect(
          cr, Rect(left, band.minY() + 1, right - left, band.height() - 2), 7);
      setPainterColor(cr, picker.tintColor());
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  }
};

}  // namespace

const KindPainter& pickerViewPainter() {
  static const PickerViewPainter painter;
  return painter;
}

}  // namespace kit
