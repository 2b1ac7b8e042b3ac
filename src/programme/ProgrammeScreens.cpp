/*
 * Fills the screens register with factories that build a new contest, rewards, past-winners,
 * spotlight or spotlight-tab screen on each call. The contest entry reads the global
 * currentContest when it is called, so it returns whatever that holds then, not what it held at
 * registration.
 */
#include "src/programme/ProgrammeScreens.hpp"

#include "src/model/CurrentContest.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/programme/SpotlightTabVC.hpp"
#include "src/programme/SpotlightVC.hpp"

namespace tavlin {

void registerProgrammeScreens(Screens& screens) {
  screens.makeContestVC = [] { return std::make_shared<ContestVC>(); };
  screens.makeRewardsVC = [] { return std::make_shared<RewardsVC>(); };
  screens.makePastWinnersVC = [] { return std::make_shared<PastWinnersVC>(); };
  screens.makeSpotlightVC = [] { return std::make_shared<SpotlightVC>(); };
  screens.currentContest = [] { return currentContest; };
  // The fourth tab of the main tab bar.
  screens.tabs[3] = [] { return std::make_shared<SpotlightTabVC>(); };
}

}  // namespace tavlin
