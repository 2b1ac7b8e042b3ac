#pragma once
// A layer's 4x4 transform. Screens use it for depth scales (a card raised by scaling z); the view
// tree and hit testing use its 2-D part, which is what the screen shows.

#include <array>

#include "platform/ui/AffineTransform.hpp"

namespace kit {

struct Transform3D {
  // Row-major, row vectors: [x y z 1] * m.
  std::array<std::array<double, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

  bool operator==(const Transform3D&) const = default;

  static Transform3D identity() { return {}; }
  static Transform3D scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
  }
  static Transform3D translation(double x, double y, double z) {
    Transform3D t;
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    return t;
  }
  static Transform3D fromAffine(const AffineTransform& a) {
    Transform3D t;
    t.m[0][0] = a.a;
    t.m[0][1] = a.b;
    t.m[1][0] = a.c;
    t.m[1][1] = a.d;
    t.m[3][0] = a.tx;
    t.m[3][1] = a.ty;
    return t;
  }

  bool isIdentity() const { return *this == identity(); }

  // This transform followed by `t`.
  Transform3D concatenating(const Transform3D& t) const {
    Transform3D r;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        double s = 0;
        for (int k = 0; k < 4; ++k)
          s += m[i][k] * t.m[k][j];
        r.m[i][j] = s;
      }
    }
    return r;
  }

  // The part that acts on the screen's plane.
  AffineTransform affine() const { return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]}; }
};

}  // namespace kit
