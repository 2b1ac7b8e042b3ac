#pragma once
// The edges, centres and sizes of a view that a layout constraint ties together. Leading and
// trailing are left and right: the app is laid out left to right.

namespace kit {

enum class LayoutAttribute {
  notAnAttribute,
  left,
  right,
  top,
  bottom,
  leading,
  trailing,
  width,
  height,
  centerX,
  centerY,
};

}  // namespace kit
