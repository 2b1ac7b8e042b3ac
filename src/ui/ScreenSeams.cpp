/*
 * Keeps one process-wide seam registry, which the reset registered with the platform sets back to
 * all-empty makers.
 */
#include "src/ui/ScreenSeams.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

namespace {

const bool screenSeamsResetRegistered = kit::registerReset([] { ScreenSeams::shared() = {}; });

}  // namespace

ScreenSeams& ScreenSeams::shared() {
  static ScreenSeams seams;
  return seams;
}

}  // namespace tavlin
