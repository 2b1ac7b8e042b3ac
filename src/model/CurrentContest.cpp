/*
 * Defines the shared current contest and registers a reset that clears it.
 */
#include "src/model/CurrentContest.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<Contest> currentContest;

namespace {

const bool currentContestResetRegistered = kit::registerReset([] { currentContest.reset(); });

}  // namespace

}  // namespace tavlin
