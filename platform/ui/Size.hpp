#pragma once
// A width and a height in points: view sizes, content sizes, image sizes in points.

namespace kit {

struct Size {
  double width = 0;
  double height = 0;

  bool operator==(const Size&) const = default;
  Size operator*(double f) const { return {width * f, height * f}; }
};

}  // namespace kit
