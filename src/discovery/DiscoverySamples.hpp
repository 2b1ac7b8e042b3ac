#pragma once
// Pictures of the swipe deck for people reviewing it and for the golden images of its tests:
// the deck mid-swipe with its stamp, the end card, and the grid.

namespace tavlin {

void registerDiscoverySamples();

}  // namespace tavlin
