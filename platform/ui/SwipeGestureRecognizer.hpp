#pragma once
// Recognizes a quick stroke in one of its allowed directions: the finger travels at least 50
// points, mostly along one axis (the other axis at most half as far), within 0.5 seconds of
// landing. Discrete: its targets run once, when the stroke is long enough.

#include <cstdint>

#include "platform/ui/GestureRecognizer.hpp"

namespace kit {

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  enum class Direction : std::uint32_t { right = 1, left = 2, up = 4, down = 8 };

  using GestureRecognizer::GestureRecognizer;

  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;

  // A bit set of Direction values.
  std::uint32_t direction = static_cast<std::uint32_t>(Direction::right);
  int numberOfTouchesRequired = 1;

  void setDirection(Direction d) { direction = static_cast<std::uint32_t>(d); }

  const char* kindName() const override { return "swipe"; }

  void touchesBegan(const Touches& touches) override;
  void touchesMoved(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;
  void touchesCancelled(const Touches& touches) override;

 private:
  Point start_;
  double startTime_ = 0;
};

}  // namespace kit
