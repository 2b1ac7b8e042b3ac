#pragma once
// The feedback screen. For now only the unsent feedback text it keeps between visits, which
// sign-out drops.

#include <optional>
#include <string>

namespace tavlin {

// The text typed on the feedback screen and not sent yet; none when there is none.
extern std::optional<std::string> savedFeedbackText;

}  // namespace tavlin
