#pragma once
// Process-wide state (singletons, caches, globals) registers how to return to its initial value.
// The test environment calls resetAll() before every test so that no test sees another's state.

#include <functional>

namespace kit {

// Returns true so it can initialise a static: `static const bool r = kit::registerReset(...);`
bool registerReset(std::function<void()> reset);
void resetAll();

}  // namespace kit
