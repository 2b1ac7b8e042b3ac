// Navigation bars: their items are subviews; a hairline under the bar parts it from the content.

#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/NavigationBar.hpp"

namespace kit {

namespace {

class NavigationBarPainter final : public PainterOf<NavigationBar> {
 public:
  std::string_view name() const override { return "NavigationBar"; }

 protected:
  std::optional<Rect> inkBeyondBounds(NavigationBar& bar, double scale) const override {
    return barInkBeyondBounds(bar, scale);
  }

  void paintOverlay(cairo_t* cr, NavigationBar& bar, double scale) const override {
    paintBarEdge(cr, bar, true, scale);
  }
};

}  // namespace

const KindPainter& navigationBarPainter() {
  static const NavigationBarPainter painter;
  return painter;
}

}  // namespace kit
