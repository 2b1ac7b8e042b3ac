#pragma once
// The back button of the screens that draw their own bar: a dark-grey "‹" in the regular face at
// 34 points on a plain button. The screen sets its frame and its action.

#include <memory>

#include "platform/ui/Button.hpp"

namespace tavlin {

std::shared_ptr<kit::Button> makeBackButton(const char* identifier);

}  // namespace tavlin
