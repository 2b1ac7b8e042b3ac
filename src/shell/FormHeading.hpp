#pragma once
// The heading of a form: the word over sign-up and its extras, password reset and a new post,
// and the wordmark over sign-in. Every form stands its heading on one line of the window, a set
// distance under its top-left control, in one face, so that going from one form to the next the
// heading stays where it was. The forms call it when they lay out their heading.

#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Rect.hpp"

namespace tavlin {

class FormHeading {
 public:
  // The heading's face: bold, 22 points.
  static constexpr double kFontSize = 22;
  static constexpr double kHeight = 36;

  static kit::Font font();
  // Where a heading `height` points high lies in the form's view, centred on the line across
  // `width` points from `left`; a sheet starts lower in the window than a form over all of it.
  static kit::Rect frame(bool inSheet, double left, double width, double height = kHeight);
  // Gives `heading` the face, centres its text and lays it on the line across the form's width.
  static void apply(kit::Label& heading, bool inSheet, double left, double width);
};

}  // namespace tavlin
