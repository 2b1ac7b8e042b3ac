#pragma once
// Fills the seams with the weekly contest, the rewards, the past winners and the spotlight tab.

namespace tavlin {

void registerProgrammeScreens();

}  // namespace tavlin
