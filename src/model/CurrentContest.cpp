#include "src/model/CurrentContest.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<Contest> currentContest;

namespace {

const bool registered = kit::registerReset([] { currentContest.reset(); });

}  // namespace

}  // namespace tavlin
