#pragma once
// The app's asset catalogue: the named pictures its screens ask for by name (the tab bar's icons,
// the swipe decks' grid / cards toggle), drawn once at start-up and registered with
// kit::Image::named. A name asked for that nobody registered is logged once, as a warning.

namespace tavlin {

// Registers every named picture and the log of unregistered names; later calls do nothing more.
void registerAppAssets();

}  // namespace tavlin
