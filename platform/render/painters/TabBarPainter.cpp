// Tab bars: their tabs are subviews; a hairline above the bar parts it from the content.

#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/TabBar.hpp"

namespace kit {

namespace {

class TabBarPainter final : public PainterOf<TabBar> {
 public:
  std::string_view name() const override { return "TabBar"; }

 protected:
  std::optional<Rect> inkBeyondBounds(TabBar& bar, double scale) const override {
    return barInkBeyondBounds(bar, scale);
  }

  void paintOverlay(cairo_t* cr, TabBar& bar, double scale) const override {
    paintBarEdge(cr, bar, false, scale);
  }
};

}  // namespace

const KindPainter& tabBarPainter() {
  static const TabBarPainter painter;
  return painter;
}

}  // namespace kit
