#include "src/programme/ProgrammeScreens.hpp"

#include "src/app/ShellScreens.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/programme/SpotlightTabVC.hpp"
#include "src/programme/SpotlightVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerProgrammeScreens() {
  auto& seams = ScreenSeams::shared();
  seams.makeContestVC = [] { return std::make_shared<ContestVC>(); };
  seams.makeRewardsVC = [] { return std::make_shared<RewardsVC>(); };
  seams.makePastWinnersVC = [] { return std::make_shared<PastWinnersVC>(); };
  seams.makeSpotlightVC = [] { return std::make_shared<SpotlightVC>(); };
  // The fourth tab of the main tab bar.
  ShellScreens::shared().tabs[3] = [] { return std::make_shared<SpotlightTabVC>(); };
}

}  // namespace tavlin
