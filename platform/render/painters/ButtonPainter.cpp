// Buttons: their title and pictures are subviews; a pressed custom button without a look of its
// own for it is veiled in white above them, as on the phone.

#include "platform/render/CairoGraphicsContext.hpp"
#include "platform/render/PaintGeometry.hpp"
#include "platform/render/painters/KindPainter.hpp"
#include "platform/ui/Button.hpp"

namespace kit {

namespace {

// (A state without a value of its own falls back to the normal one.)
bool showsPressedVeil(const Button& button) {
  return button.buttonType() == ButtonType::custom && button.isHighlighted() &&
         button.titleColor(ControlState::highlighted) == button.titleColor(ControlState::normal) &&
         button.image(ControlState::highlighted) == button.image(ControlState::normal) &&
         button.backgroundImage(ControlState::highlighted) ==
             button.backgroundImage(ControlState::normal);
}

class ButtonPainter final : public PainterOf<Button> {
 public:
  std::string_view name() const override { return "Button"; }

 protected:
  void addState(Button& button, DrawingFingerprint& f) const override {
    f.add(showsPressedVeil(button));
    f.add(button.layer().cornerRadius);
  }

  void paintOverlay(cairo_t* cr, Button& button, double) const override {
    if (!showsPressedVeil(button))
      return;
    const Rect b = shown(button).bounds;
    cairo_save(cr);
    CairoGraphicsContext::roundedRect(cr, b, button.layer().cornerRadius);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
  }
};

}  // namespace

const KindPainter& buttonPainter() {
  static const ButtonPainter painter;
  return painter;
}

}  // namespace kit
