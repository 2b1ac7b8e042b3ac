#pragma once
// The post feed screen. For now only the globals that hold its two instances (the normal feed and
// the one opened for the contest): set when their views load, dropped at sign-out.

#include <memory>

namespace tavlin {

class MyVrellVC;

extern std::shared_ptr<MyVrellVC> currentMyVrellVC;
extern std::shared_ptr<MyVrellVC> currentContestMyVrellVC;

}  // namespace tavlin
