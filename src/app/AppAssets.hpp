#pragma once
// The app's asset catalogue: the named pictures its screens ask for by name (the tab bar's icons),
// drawn once at start-up and registered with kit::Image::named.

namespace tavlin {

// Registers every named picture; later calls do nothing.
void registerAppAssets();

}  // namespace tavlin
