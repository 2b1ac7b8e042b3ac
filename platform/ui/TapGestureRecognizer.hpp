#pragma once
// Recognizes one or more taps with one or more fingers: each finger lifts within 10 points of
// where it landed, and successive taps follow within 0.35 seconds (on the main queue's clock) and
// 45 points. Discrete: its targets run once, in the recognized (ended) state.

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace kit {

class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;

  static constexpr double kAllowableMovement = 10;

  int numberOfTapsRequired = 1;
  int numberOfTouchesRequired = 1;
  // The tap on what lies around an overlay that closes it (a popover's backdrop, an alert's
  // cover, the centre beside an open side menu): the escape key does what this tap does.
  bool closesOverlay = false;

  // Recognizes a tap without touches (the escape key standing for it); false when no tap can
  // begin now (disabled, tracking touches, or refused).
  bool recognizeWithoutTouches();

  const char* kindName() const override { return "tap"; }

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 protected:
  void reset() override;

 private:
  int taps_ = 0;
  int lifted_ = 0;
  Point tapStart_;
  Point firstTapStart_;
  TaskHandle timeout_;
};

}  // namespace kit
