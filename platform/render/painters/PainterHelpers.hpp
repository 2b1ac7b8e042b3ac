#pragma once
// What several painters of kinds of view share: setting a colour, adding text's state to a
// fingerprint, and the hairline that parts a bar from the content.

#include <cairo.h>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/DrawingFingerprint.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/Utf16.hpp"
#include "platform/ui/View.hpp"

namespace kit {

inline void setPainterColor(cairo_t* cr, const Color& c, double alpha = 1) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

void addFontState(DrawingFingerprint& f, const Font& font);
void addAttributedStringState(DrawingFingerprint& f, const AttributedString& text);
// The caret or selection an edited text shows, in the tint.
void addEditingState(DrawingFingerprint& f, bool editing, TextRange selection, const Color& tint);

// A hairline parts a bar from the content: under a navigation bar (`below`), above a tab bar;
// just outside it when the bar paints beyond its bounds (as bars do), else along its edge. It
// follows the bar's bounds alone.
void paintBarEdge(cairo_t* cr, View& bar, bool below, double scale);
// Where a bar and its hairline paint when it paints beyond its bounds.
Rect barInkBeyondBounds(View& bar, double scale);

}  // namespace kit
