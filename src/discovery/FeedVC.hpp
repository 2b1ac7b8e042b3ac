#pragma once
// The home feed screen. For now only the global through which the post composer reaches it: set
// when the screen's view loads, dropped at sign-out.

#include <memory>

namespace tavlin {

class FeedVC;

extern std::shared_ptr<FeedVC> currentFeedVC;

}  // namespace tavlin
