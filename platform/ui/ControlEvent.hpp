/*
 * Each control event and each control state is one bit, so sets of them combine with | and are
 * tested with intersects() or contains().
 */
#pragma once
// The events controls send to their targets, and the states their looks depend on; both are bit
// sets.

#include <cstdint>

namespace kit {

enum class ControlEvent : std::uint32_t {
  touchDown = 1u << 0,
  touchDownRepeat = 1u << 1,
  touchDragInside = 1u << 2,
  touchDragOutside = 1u << 3,
  touchDragEnter = 1u << 4,
  touchDragExit = 1u << 5,
  touchUpInside = 1u << 6,
  touchUpOutside = 1u << 7,
  touchCancel = 1u << 8,
  valueChanged = 1u << 12,
  editingDidBegin = 1u << 16,
  editingChanged = 1u << 17,
  editingDidEnd = 1u << 18,
  editingDidEndOnExit = 1u << 19,
  // allTouchEvents covers bits 0 to 11, which take in the nine touch events, and allEditingEvents
  // covers bits 16 to 19, the four editing ones; valueChanged at bit 12 falls in neither.
  allTouchEvents = 0x0FFFu,
  allEditingEvents = 0x000F0000u,
  allEvents = 0xFFFFFFFFu,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// Whether the two sets share an event.
constexpr bool intersects(ControlEvent a, ControlEvent b) {
  return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

enum class ControlState : std::uint32_t {
  normal = 0,
  highlighted = 1u << 0,
  disabled = 1u << 1,
  selected = 1u << 2,
  focused = 1u << 3,
};

constexpr ControlState operator|(ControlState a, ControlState b) {
  return static_cast<ControlState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// Unlike intersects(), this needs every bit of state to be in set; for normal, which is 0, it is
// always true.
constexpr bool contains(ControlState set, ControlState state) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(state)) ==
         static_cast<std::uint32_t>(state);
}

}  // namespace kit
