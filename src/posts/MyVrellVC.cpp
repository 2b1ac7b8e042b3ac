#include "src/posts/MyVrellVC.hpp"

#include "platform/foundation/Resets.hpp"

namespace tavlin {

std::shared_ptr<MyVrellVC> currentMyVrellVC;
std::shared_ptr<MyVrellVC> currentContestMyVrellVC;

namespace {

const bool registered = kit::registerReset([] {
  currentMyVrellVC.reset();
  currentContestMyVrellVC.reset();
});

}  // namespace

}  // namespace tavlin
