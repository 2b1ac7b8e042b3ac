#pragma once
// The in-house label helpers that taps on text rely on: a copy of a label with its text
// attributes (screens size the copy to its text to learn where the text ends), and whether a
// point of the label lies on its text.

#include <memory>

#include "platform/ui/Label.hpp"
#include "platform/ui/Point.hpp"

namespace kelbrin {

// A new label with the same frame, text (plain or attributed), font, colour, alignment, number
// of lines and line-break mode.
std::shared_ptr<kit::Label> clone(const kit::Label& label);

// Whether `point` (the label's coordinates) lies on the label's text as it is laid out: across a
// line's width where that line is drawn, the text block centred in the label's height. With
// `useTextHeight` false, any height of the label counts.
bool textAreaContains(const kit::Label& label, kit::Point point, bool useTextHeight);

}  // namespace kelbrin
