#pragma once
// A colour as views, labels and the renderer use it: red, green, blue and alpha, each from 0 to 1
// (sRGB). A plain value; the app's accent and tint colours are Colors.

namespace kit {

struct Color {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;

  static constexpr Color black() { return {0.0, 0.0, 0.0, 1.0}; }
  static constexpr Color white() { return {1.0, 1.0, 1.0, 1.0}; }
  static constexpr Color clear() { return {0.0, 0.0, 0.0, 0.0}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace kit
