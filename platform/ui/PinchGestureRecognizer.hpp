#pragma once
// Recognizes two fingers moving apart or together: begins once their distance changed by 8
// points; scale is the distance now over the distance at touch-down (times whatever scale a
// handler set meanwhile); velocity is the change of scale per second.

#include "platform/ui/GestureRecognizer.hpp"

namespace kit {

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  static constexpr double kHysteresis = 8;

  double scale() const { return scale_; }
  // Handlers often reset it to 1 to read changes step by step.
  void setScale(double scale);
  double velocity() const { return velocity_; }

  const char* kindName() const override { return "pinch"; }

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 protected:
  void reset() override;

 private:
  double span() const;

  double startSpan_ = 0;
  double baseSpan_ = 0;
  double baseScale_ = 1;
  double scale_ = 1;
  double velocity_ = 0;
  double lastTime_ = 0;
};

}  // namespace kit
