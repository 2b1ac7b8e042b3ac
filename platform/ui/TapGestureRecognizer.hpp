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
