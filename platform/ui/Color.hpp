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
  static constexpr Color white(double white, double alpha = 1.0) {
    return {white, white, white, alpha};
  }
  static constexpr Color gray() { return {0.5, 0.5, 0.5, 1.0}; }
  static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0}; }
  static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0}; }
  // The platform's default tint of controls.
  static constexpr Color systemBlue() { return {0.0, 122.0 / 255, 1.0, 1.0}; }

  constexpr Color withAlphaComponent(double a) const { return {red, green, blue, a}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace kit
