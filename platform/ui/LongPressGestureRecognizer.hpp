#pragma once
// Recognizes fingers held still: begins once they stayed down for the minimum duration (on the
// main queue's clock) without moving more than the allowable distance, then reports moves as
// changed and ends when they lift.

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/GestureRecognizer.hpp"

namespace kit {

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;

  double minimumPressDuration = 0.5;
  double allowableMovement = 10;
  int numberOfTouchesRequired = 1;

  const char* kindName() const override { return "long press"; }

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 protected:
  void reset() override;

 private:
  Point start_;
  TaskHandle timer_;
};

}  // namespace kit
