#pragma once
// Capital letters, digits and a little punctuation drawn as strokes with Cairo: the words on the
// service's drawn pictures (offers, logos, initials). The letters are the service's own shapes,
// so a picture is the same on every machine and no system font is looked for or loaded.

#include <cairo.h>

#include <string_view>

namespace demo {

enum class TextAlign { left, centre, right };

// The width of `text` written with capitals `capHeight` tall. Lower-case letters are written as
// capitals, accented ones with their accent; other characters take a blank's width.
double strokeTextWidth(std::string_view text, double capHeight);

// Writes `text` in the current source colour, its capitals `capHeight` tall, with their foot on
// `baseline`; `x` is where the text starts, is centred or ends, as `align` says.
void drawStrokeText(cairo_t* cr,
                    std::string_view text,
                    double x,
                    double baseline,
                    double capHeight,
                    TextAlign align = TextAlign::left);

// The largest cap height at most `capHeight` with which `text` fits in `width`.
double fittingCapHeight(std::string_view text, double capHeight, double width);

}  // namespace demo
