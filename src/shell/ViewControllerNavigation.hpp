#pragma once
// The one way back and the one way forward for every screen. goBack leaves a screen the way it
// came: popped off its navigation stack, or dismissed by whoever presented it (a stack's first
// screen takes its whole stack along). It acts on the screen it is asked from or on nothing: a
// screen already popped or dismissed (leaving for the transition's time), or one that a screen
// pushed over it covers, takes no other screen away. pushOrPresent shows a screen from a presenter:
// pushed on the presenter's stack when it has one, presented full screen otherwise.

#include <memory>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

void goBack(kit::ViewController& screen, bool animated);
void pushOrPresent(kit::ViewController& presenter,
                   std::shared_ptr<kit::ViewController> screen,
                   bool animated);

}  // namespace tavlin
