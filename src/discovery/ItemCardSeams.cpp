/*
 * Keeps the one shared set of seams and puts it back to empty seams whenever the platform resets.
 */
#include "src/discovery/ItemCardSeams.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

ItemCardSeams& ItemCardSeams::shared() {
  static ItemCardSeams seams;
  static const bool registered = kit::registerReset([] { seams = ItemCardSeams{}; });
  (void)registered;
  return seams;
}

}  // namespace tavlin
