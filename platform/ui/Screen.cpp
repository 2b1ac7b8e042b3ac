/*
 * Keeps the single shared Screen and registers a reset that restores its defaults.
 */
#include "platform/ui/Screen.hpp"

#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

const bool kScreenReset = registerReset([] { Screen::main() = Screen(); });

}  // namespace

Screen& Screen::main() {
  static Screen screen;
  return screen;
}

}  // namespace kit
