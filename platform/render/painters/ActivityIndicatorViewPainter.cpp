// Spinners: eight spokes turning a step every twelfth of a second of the main queue's clock, so
// a snapshot taken on a virtual clock is always the same frame. Painted every frame.

#include <cmath>

#include "platform/foundation/MainQueue.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"

namespace kit {

namespace {

constexpr Color kSpinnerColor{0.55, 0.55, 0.57, 1};

double spinnerSize(const ActivityIndicatorView& spinner) {
  return spinner.style() == ActivityIndicatorView::Style::large ? 37 : 20;
}

class ActivityIndicatorViewPainter final : public PainterOf<ActivityIndicatorView> {
 public:
  std::string_view name() const override { return "ActivityIndicatorView"; }
  bool paintsEveryFrame() const override { return true; }

 protected:
  std::optional<Rect> reach(ActivityIndicatorView& spinner) const override {
    const Rect b = shown(spinner).bounds;
    const double size = spinnerSize(spinner);
    return Rect(b.midX() - size / 2, b.midY() - size / 2, size, size);
  }

  std::optional<Rect> inkBeyondBounds(ActivityIndicatorView&, double) const override {
    return std::nullopt;
  }

  void paintContent(cairo_t* cr, ActivityIndicatorView& spinner, double) const override {
    const Rect b = shown(spinner).bounds;
    const double size = spinnerSize(spinner);
    const int spokes = 8;
    const int frame = spinner.isAnimating()
                          ? static_cast<int>(std::fmod(MainQueue::main().now() * 12, spokes))
                          : 0;
    const Color c = spinner.color.value_or(kSpinnerColor);
    cairo_save(cr);
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.1);
    for (int i = 0; i < spokes; ++i) {
      // The spoke the frame points at is the darkest; those behind it fade.
      const int age = ((frame - i) % spokes + spokes) % spokes;
      setPainterColor(cr, c, 1.0 - 0.8 * age / (spokes - 1));
      const double angle = -M_PI / 2 + i * 2 * M_PI / spokes;
      cairo_move_to(cr, std::cos(angle) * size * 0.24, std::sin(angle) * size * 0.24);
      cairo_line_to(cr, std::cos(angle) * size * 0.45, std::sin(angle) * size * 0.45);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
};

}  // namespace

const KindPainter& activityIndicatorViewPainter() {
  static const ActivityIndicatorViewPainter painter;
  return painter;
}

}  // namespace kit
