#pragma once
// Device orientations a screen supports (a bit set) and the one the status bar is in. The app is
// portrait only; screens still state it, so the values exist.

#include <cstdint>

namespace kit {

enum class InterfaceOrientation {
  unknown = 0,
  portrait = 1,
  portraitUpsideDown = 2,
  landscapeLeft = 4,
  landscapeRight = 3,
};

enum class InterfaceOrientationMask : std::uint32_t {
  portrait = 1u << 1,
  landscapeLeft = 1u << 4,
  landscapeRight = 1u << 3,
  portraitUpsideDown = 1u << 2,
  landscape = (1u << 4) | (1u << 3),
  all = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4),
  allButUpsideDown = (1u << 1) | (1u << 3) | (1u << 4),
};

constexpr InterfaceOrientationMask operator|(InterfaceOrientationMask a,
                                             InterfaceOrientationMask b) {
  return static_cast<InterfaceOrientationMask>(static_cast<std::uint32_t>(a) |
                                               static_cast<std::uint32_t>(b));
}

}  // namespace kit
