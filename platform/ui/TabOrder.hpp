#pragma once
// The order the tab key walks a screen's text fields in: those a person can see and use (no
// hidden or transparent view above them, enabled), top to bottom, then left to right.

#include <memory>
#include <vector>

namespace kit {

class TextField;
class View;
class Window;

std::vector<std::shared_ptr<TextField>> textFieldsInTabOrder(const View& screen);

// Gives the focus to the text field after (or before) the window's first responder on its front
// screen, going round at the ends; the first (or last) one when no field has it. True when the
// screen has a field to take it.
bool moveFocusAmongTextFields(Window& window, bool forward);

}  // namespace kit
