#pragma once
// Recognizes a drag: begins once the fingers moved 10 points from where they landed, reports
// each move as changed and ends when they lift. Translation is measured from touch-down, and a
// finger that joins or lifts does not change it (only fingers that move drag);
// velocity (points per second) comes from the last move, timed on the main queue's clock, and is
// zero when the fingers rested before they lifted. Scroll views drag their content with one.

#include <limits>

#include "platform/ui/GestureRecognizer.hpp"

namespace kit {

class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  static constexpr double kHysteresis = 10;
  // Fingers that lift longer than this (seconds) after their last move lift at rest: a mouse
  // stops reporting motion while it is held still.
  static constexpr double kRestBeforeLift = 0.05;

  int minimumNumberOfTouches = 1;
  int maximumNumberOfTouches = std::numeric_limits<int>::max();

  // The distance moved, in `view`'s coordinates (the window's when null).
  Point translation(const View* view) const;
  // Makes translation(view) read `translation` from here on (handlers often reset it to zero).
  void setTranslation(Point translation, const View* view);
  // Points per second in `view`'s coordinates.
  Point velocity(const View* view) const;

  const char* kindName() const override { return "pan"; }

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 protected:
  void reset() override;

 private:
  // Keeps the translation where it was as `changing` join the gesture or lift from it.
  void follow(const Touches& changing, bool joining);
  void sample();

  Point origin_;  // window coordinates; translation is the centroid's distance from it
  Point lastSample_;
  double lastTime_ = 0;
  Point velocity_;  // window coordinates
  bool tracking_ = false;
};

}  // namespace kit
