#include "src/app/MainTabBC.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<MainTabBC> currentMainTabBC;

namespace {

const bool registered = kit::registerReset([] { currentMainTabBC.reset(); });

}  // namespace

}  // namespace tavlin
