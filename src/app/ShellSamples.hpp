#pragma once
// The app shell's screens for `scripts/snapshot` and the golden-image tests: the splash screen
// ("splash"), the main tab bar on its first tab ("main-tab-bar") and the main root with its
// side menu open ("main-tab-bar-menu").

namespace tavlin {

void registerShellSamples();

}  // namespace tavlin
