#include "src/programme/ProgrammeScreens.hpp"

#include "src/programme/ContestVC.hpp"
#include "src/programme/PastWinnersVC.hpp"
#include "src/programme/RewardsVC.hpp"
#include "src/ui/ScreenSeams.hpp"

namespace tavlin {

void registerProgrammeScreens() {
  auto& seams = ScreenSeams::shared();
  seams.makeContestVC = [] { return std::make_shared<ContestVC>(); };
  seams.makeRewardsVC = [] { return std::make_shared<RewardsVC>(); };
  seams.makePastWinnersVC = [] { return std::make_shared<PastWinnersVC>(); };
}

}  // namespace tavlin
