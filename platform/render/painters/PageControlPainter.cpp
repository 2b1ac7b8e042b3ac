// Page dots: one a page, centred, the current one in its own tint.

#include <algorithm>
#include <cmath>

#include "platform/render/PaintGeometry.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/PageControl.hpp"

namespace kit {

namespace {

// The row of dots, centred.
Rect pageDotsRect(const PageControl& control) {
  // The row is numberOfPages times kDotSpacing wide, plus one point on each side, and 9 points
  // tall around the middle, so the 7-point dots fit. A negative page count is clamped to zero,
  // which leaves a 2-point-wide rect.
  const Rect b = shown(control).bounds;
  const double total = std::max(0, control.numberOfPages()) * PageControl::kDotSpacing;
  return Rect(b.midX() - total / 2 - 1, b.midY() - 4.5, total + 2, 9);
}

class PageControlPainter final : public PainterOf<PageControl> {
 public:
  std::string_view name() const override { return "PageControl"; }

 protected:
  // The control's own values that paintContent reads; its bounds are not among them.
  void addState(PageControl& control, DrawingFingerprint& f) const override {
    f.add(control.showsDots());
    f.add(control.numberOfPages());
    f.add(control.currentPage());
    f.add(control.pageIndicatorTintColor);
    f.add(control.currentPageIndicatorTintColor);
  }

  std::optional<Rect> reach(PageControl& control) const override { return pageDotsRect(control); }

  // The union counts the dots even where more pages than fit make the row wider than the control.
  std::optional<Rect> inkBeyondBounds(PageControl& control, double) const override {
    return shown(control).bounds.unionWith(pageDotsRect(control));
  }

  void paintContent(cairo_t* cr, PageControl& control, double) const override {
    if (!control.showsDots() || control.numberOfPages() <= 0)
      return;
    const Rect b = shown(control).bounds;
    const double diameter = 7;
    const double spacing = PageControl::kDotSpacing;
    const double total = control.numberOfPages() * spacing;
    for (int i = 0; i < control.numberOfPages(); ++i) {
      // Each dot sits in the middle of its own slot. With 2 pages the centres fall at midX - s/2
      // and midX + s/2, where s is kDotSpacing.
      const double cx = b.midX() - total / 2 + spacing * (i + 0.5);
      // A currentPage outside 0 to pages - 1 matches no dot, so every dot shows the page tint.
      // Unset tints fall back to white and to white at 35%.
      const Color c = i == control.currentPage()
                          ? control.currentPageIndicatorTintColor.value_or(Color::white())
                          : control.pageIndicatorTintColor.value_or(Color::white(1, 0.35));
      setPainterColor(cr, c);
      cairo_arc(cr, cx, b.midY(), diameter / 2, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
};

}  // namespace

const KindPainter& pageControlPainter() {
  static const PageControlPainter painter;
  return painter;
}

}  // namespace kit
