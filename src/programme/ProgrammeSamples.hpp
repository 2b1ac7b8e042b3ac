#pragma once
// The contest, rewards and spotlight screens for `scripts/snapshot` and the golden-image tests:
// the weekly contest ("weekly-contest"), the rewards list ("rewards") and a spotlight article
// ("spotlight-article"), each with sample content and drawn pictures in place of downloads.

namespace tavlin {

void registerProgrammeSamples();

}  // namespace tavlin
