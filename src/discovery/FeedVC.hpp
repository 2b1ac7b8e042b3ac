#pragma once
// The home feed screen, and the global through which the post composer reaches it: set when the
// screen's view loads, dropped at sign-out. The screen itself comes with item discovery.

#include <memory>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

class FeedVC : public kit::ViewController {};

extern std::shared_ptr<FeedVC> currentFeedVC;

}  // namespace tavlin
