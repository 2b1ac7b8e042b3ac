#pragma once
// The post feed screen, and the globals that hold its two instances (the normal feed and the one
// opened for the contest): set when their views load, dropped at sign-out. The screen itself
// comes with the posts screens.

#include <memory>

#include "platform/ui/ViewController.hpp"

namespace tavlin {

class MyVrellVC : public kit::ViewController {};

extern std::shared_ptr<MyVrellVC> currentMyVrellVC;
extern std::shared_ptr<MyVrellVC> currentContestMyVrellVC;

}  // namespace tavlin
