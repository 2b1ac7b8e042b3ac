#include "platform/foundation/Pasteboard.hpp"

#include "platform/foundation/Resets.hpp"

namespace kit {

namespace {

const bool registered = registerReset([] { Pasteboard::general().clear(); });

}  // namespace

Pasteboard& Pasteboard::general() {
  (void)registered;
  static Pasteboard pasteboard;
  return pasteboard;
}

}  // namespace kit
