#pragma once
// This week's contest, as the weekly contest screen last received it: none at launch and until
// that screen has loaded one. Only the contest screen writes it; the screens that enter a post or
// a lookbook into the contest read its identifier and refuse the entry while it is none. Main
// thread only; kit::resetAll() returns it to none.

#include <memory>

#include "src/model/Contest.hpp"

namespace tavlin {

extern std::shared_ptr<Contest> currentContest;

}  // namespace tavlin
