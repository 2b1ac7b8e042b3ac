#pragma once
// Keys that type no text, as a window hands them to its first responder. Tab and back-tab move
// the focus among the front screen's text fields; return and escape go first to an alert or
// action sheet in front.

namespace kit {

enum class Key { up, down, left, right, tab, backTab, returnKey, escape };

}  // namespace kit
