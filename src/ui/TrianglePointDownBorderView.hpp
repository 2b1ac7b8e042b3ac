#pragma once
// A thin grey line along the top of the view with a small downward notch in its middle, marking
// the section a title belongs to (the home screen's section titles).

#include <cstdint>

#include "platform/ui/View.hpp"

namespace tavlin {

class TrianglePointDownBorderView : public kit::View {
 public:
  using kit::View::View;

  // Half the notch's width and its depth (12.5 x tan 28 degrees).
  static constexpr double kNotchHalfWidth = 12.5;
  static constexpr double kNotchDepth = 6.646367895768485;
  static constexpr std::uint32_t kLineColor = 0xC8C7CC;

  void draw(kit::GraphicsContext& context, const kit::Rect& rect) override;
  // What it draws follows from its bounds alone.
  bool addDrawnState(kit::DrawingFingerprint&) const override { return true; }
  std::string kindName() const override { return "TrianglePointDownBorderView"; }
};

}  // namespace tavlin
