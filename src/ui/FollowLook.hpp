#pragma once
// The one look of a follow control, wherever a person or a designer can be followed: a box of one
// size, corners and letters, its words saying the state. On a white row, FOLLOW is filled with
// the accent and FOLLOWING outlined in ink; on a coloured header every box there (follow, rooms)
// is outlined in white. The rows of people and of designers, the designer's header and a person's
// profile header use it.

#include <string>

#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "src/ui/RoundedButton.hpp"

namespace tavlin::FollowLook {

inline constexpr char kFollowTitle[] = "FOLLOW";
inline constexpr char kFollowingTitle[] = "FOLLOWING";
// Wide enough for "FOLLOWING" with room on both sides.
inline constexpr double kWidth = 108;
inline constexpr double kHeight = 30;
inline constexpr double kCornerRadius = 4;
inline constexpr double kBorderWidth = 1;
// A box on a header: room for "FOLLOWING" and a larger target on the open header.
inline constexpr double kHeaderWidth = 120;
inline constexpr double kHeaderHeight = 34;

kit::Font font();

// A follow control on a white row.
void applyOnRow(RoundedButton& button, bool following);
void applyOnRow(kit::Label& label, bool following);
// A box on a header in the accent colour, with `title` (the follow control's or another's).
void applyOnHeader(RoundedButton& button, const std::string& title);

}  // namespace tavlin::FollowLook
