#pragma once
// Which parts of a view's frame stretch when its superview's size changes: the margins to the
// superview's edges, the width and the height. The change is shared among the flexible parts in
// proportion to their sizes; fixed parts keep theirs.

#include <cstdint>

namespace kit {

enum class AutoresizingMask : std::uint8_t {
  none = 0,
  flexibleLeftMargin = 1 << 0,
  flexibleWidth = 1 << 1,
  flexibleRightMargin = 1 << 2,
  flexibleTopMargin = 1 << 3,
  flexibleHeight = 1 << 4,
  flexibleBottomMargin = 1 << 5,
};

constexpr AutoresizingMask operator|(AutoresizingMask a, AutoresizingMask b) {
  return static_cast<AutoresizingMask>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr bool contains(AutoresizingMask mask, AutoresizingMask part) {
  return (static_cast<std::uint8_t>(mask) & static_cast<std::uint8_t>(part)) != 0;
}

}  // namespace kit
