#pragma once
// Options of View::animate, as bit flags. Curves and transitions only shape the motion on
// screen; repeat keeps the animation running until it is removed.

#include <cstdint>

namespace kit {

enum class AnimationOptions : std::uint32_t {
  none = 0,
  layoutSubviews = 1u << 0,
  allowUserInteraction = 1u << 1,
  beginFromCurrentState = 1u << 2,
  repeat = 1u << 3,
  autoreverse = 1u << 4,
  curveEaseInOut = 0,
  curveEaseIn = 1u << 16,
  curveEaseOut = 2u << 16,
  curveLinear = 3u << 16,
  transitionCrossDissolve = 5u << 20,
};

constexpr AnimationOptions operator|(AnimationOptions a, AnimationOptions b) {
  return static_cast<AnimationOptions>(static_cast<std::uint32_t>(a) |
                                       static_cast<std::uint32_t>(b));
}
constexpr bool hasOption(AnimationOptions set, AnimationOptions option) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(option)) ==
             static_cast<std::uint32_t>(option) &&
         static_cast<std::uint32_t>(option) != 0;
}

}  // namespace kit
