#include "src/model/Globals.hpp"

#include "platform/foundation/Resets.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/UserDefaultsKeys.hpp"

namespace tavlin {

double statusBarHeight = 20;
double bottomSafeAreaInset = 0;
double voteItemSlideHeight = 335.0;

namespace {

const bool registered = kit::registerReset([] {
  statusBarHeight = 20;
  bottomSafeAreaInset = 0;
  voteItemSlideHeight = 335.0;
});

}  // namespace

bool shouldShowContest() {
  if (!defaults().hasValueForKey(UserDefaultsKey::kShouldShowContest))
    return true;
  return defaults().boolForKey(UserDefaultsKey::kShouldShowContest);
}

}  // namespace tavlin
