#pragma once
// The sides of a DrawerController; `none` when only the centre shows.

namespace kit {

enum class DrawerSide { none = 0, left = 1, right = 2 };

}  // namespace kit
