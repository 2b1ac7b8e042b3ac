#pragma once
// Keys that type no text, as a window hands them to its first responder.

namespace kit {

enum class Key { up, down, left, right };

}  // namespace kit
