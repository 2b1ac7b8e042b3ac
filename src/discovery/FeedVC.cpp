#include "src/discovery/FeedVC.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<FeedVC> currentFeedVC;

namespace {

const bool registered = kit::registerReset([] { currentFeedVC.reset(); });

}  // namespace

}  // namespace tavlin
