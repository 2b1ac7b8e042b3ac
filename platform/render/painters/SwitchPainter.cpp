// Switches: the track in the on tint or grey, the thumb at its end. Painted every frame.

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/render/painters/PainterHelpers.hpp"
#include "platform/ui/Switch.hpp"

namespace kit {

namespace {

// The on colour is used only when onTintColor is unset. The off track always takes the fixed grey.
constexpr Color kSwitchOnColor{0.20, 0.78, 0.35, 1};
constexpr Color kSwitchOffColor{0.90, 0.90, 0.92, 1};

// The track, centred at its own size (the thumb and its shadow lie inside it).
Rect switchTrack(const Switch& control) {
  // The track always has kSize, centred on the bounds whatever their size.
  const Rect b = shown(control).bounds;
  const Size size = Switch::kSize;
  return Rect(b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height);
}

class SwitchPainter final : public PainterOf<Switch> {
 public:
  std::string_view name() const override { return "Switch"; }
  bool paintsEveryFrame() const override { return true; }

 protected:
  std::optional<Rect> reach(Switch& control) const override { return switchTrack(control); }
  std::optional<Rect> inkBeyondBounds(Switch&, double) const override { return std::nullopt; }

  void paintContent(cairo_t* cr, Switch& control, double) const override {
    const Size size = Switch::kSize;
    const Rect track = switchTrack(control);
    const bool on = control.isOn();
    // Disabling halves the alpha of the track and the shadow; the thumb keeps full strength.
    const double dim = control.isEnabled() ? 1 : 0.5;
    CairoGraphicsContext::roundedRect(cr, track, size.height / 2);
    setPainterColor(cr, on ? control.onTintColor.value_or(kSwitchOnColor) : kSwitchOffColor, dim);
    cairo_fill(cr);
    // The thumb is inset 2 points on every side of the track. If the track were 31 high, the thumb
    // would be 27 across, at track.minX + 2 when off and at track.maxX - 29 when on.
    const double d = size.height - 4;
    const double x = on ? track.maxX() - 2 - d : track.minX() + 2;
    const Rect thumb(x, track.minY() + 2, d, d);
    // The shadow is the thumb's shape moved down 1.5 points. save and restore keep that
    // translation off the thumb drawn after it. Its bottom ends half a point inside the track.
    cairo_save(cr);
    cairo_translate(cr, 0, 1.5);
    CairoGraphicsContext::roundedRect(cr, thumb, d / 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12 * dim);
    cairo_fill(cr);
    cairo_restore(cr);
    CairoGraphicsContext::roundedRect(cr, thumb, d / 2);
    setPainterColor(cr, control.thumbTintColor.value_or(Color::white()));
    cairo_fill(cr);
  }
};

}  // namespace

const KindPainter& switchPainter() {
  static const SwitchPainter painter;
  return painter;
}

}  // namespace kit
