/*
 * Defines the kept feedback text and registers a reset that empties it again.
 */
#include "src/app/FeedbackVC.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::optional<std::string> savedFeedbackText;

namespace {

const bool registered = kit::registerReset([] { savedFeedbackText.reset(); });

}  // namespace

}  // namespace tavlin
