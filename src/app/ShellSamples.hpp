#pragma once
// The app shell's screens for `scripts/snapshot` and the golden-image tests: the splash screen
// ("splash") and the main tab bar on its first tab ("main-tab-bar").

namespace tavlin {

void registerShellSamples();

}  // namespace tavlin
