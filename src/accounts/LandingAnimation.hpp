#pragma once
// The landing screen's animation read and decoded ahead, on the background queue, while the splash
// waits: the landing's first frame then shows its picture with its buttons, and holds none of the
// file's work on the main thread. The one read ahead is handed to the first landing that shows;
// later appearances read their own. Main thread.

#include <functional>
#include <memory>

#include "platform/ui/AnimatedImage.hpp"

namespace tavlin::LandingAnimation {

// Starts reading the animation unless it is read or being read already. `ready` runs on the main
// queue once the reading is over (at once when it is), whatever it found.
void readAhead(std::function<void()> ready = {});
// The animation read ahead, handed over once; none while it is still being read, when none was
// read ahead or when the file could not be read.
std::shared_ptr<kit::AnimatedImage> take();

}  // namespace tavlin::LandingAnimation
