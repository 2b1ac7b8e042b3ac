/*
 * Hands out the single main-queue pasteboard, created on first use; a static set when the program
 * loads registers the reset that empties it.
 */
#include "platform/foundation/Pasteboard.hpp"

#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

const bool registered = registerReset([] { Pasteboard::general().clear(); });

}  // namespace

Pasteboard& Pasteboard::general() {
  KIT_CHECK_MAIN_QUEUE();
  (void)registered;
  static Pasteboard pasteboard;
  return pasteboard;
}

}  // namespace kit
