/*
 * Draws text as stroked lines with Cairo, from a built-in table of glyph outlines, so no font is
 * needed. Each character of the UTF-8 text is decoded by forEachCharacter and mapped by letterOf
 * to a base glyph plus an optional accent. glyphPath turns the glyph's small path language into
 * Cairo path calls, and accentPath adds the accent above the cap line. strokeTextWidth walks the
 * same characters with the same spacing rules as drawStrokeText, so the measured width is the
 * drawn width. The whole string becomes one path that is stroked once.
 */
#include "tools/demo-service/StrokeText.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

namespace demo {

namespace {

// Each glyph is drawn on a grid with capitals 6 units tall, y running down from the cap line to
// the baseline at 6. Its path: "M x y" moves, "L x y" draws a line, "C x1 y1 x2 y2 x y" a curve,
// "E cx cy rx ry" an ellipse.
struct Glyph {
  char32_t character;
  // Advance in grid units, not counting kSpacing; 0 for 'I', whose one stroke sits on x 0, so only
  // the stroke's own thickness shows.
  double width;
  const char* path;
};

// Holds capitals, digits and a few punctuation marks only; glyphOf folds ASCII lower case onto
// these, and a character with no entry is drawn as a kBlank gap.
constexpr Glyph kGlyphs[] = {
    {U'A', 4.4, "M0 6 L2.2 0 L4.4 6 M0.8 4 L3.6 4"},
    {U'B', 3.9, "M0 3 L2.4 3 C3.8 3 3.8 0 2.4 0 L0 0 L0 6 L2.6 6 C4.2 6 4.2 3 2.6 3"},
    {U'C', 4.2, "M4.2 1 C3.3 -0.4 0 -0.4 0 3 C0 6.4 3.3 6.4 4.2 5"},
    {U'D', 4.2, "M0 0 L0 6 L1.8 6 C4.6 6 4.6 0 1.8 0 L0 0"},
    {U'E', 3.6, "M3.6 0 L0 0 L0 6 L3.6 6 M0 3 L3 3"},
    {U'F', 3.5, "M3.5 0 L0 0 L0 6 M0 3 L3 3"},
    {U'G', 4.4, "M4.2 1 C3.3 -0.4 0 -0.4 0 3 C0 6.4 3.8 6.4 4.4 4.4 L4.4 3.6 L2.4 3.6"},
    {U'H', 4.0, "M0 0 L0 6 M4 0 L4 6 M0 3 L4 3"},
    {U'I', 0.0, "M0 0 L0 6"},
    {U'J', 3.0, "M3 0 L3 4.4 C3 6.6 0 6.6 0 4.6"},
    {U'K', 3.8, "M0 0 L0 6 M3.8 0 L0 3.6 M1.3 2.4 L3.8 6"},
    {U'L', 3.4, "M0 0 L0 6 L3.4 6"},
    {U'M', 5.0, "M0 6 L0 0 L2.5 4.2 L5 0 L5 6"},
    {U'N', 4.0, "M0 6 L0 0 L4 6 L4 0"},
    {U'O', 4.6, "E2.3 3 2.3 3"},
    {U'P', 3.8, "M0 6 L0 0 L2.4 0 C4.2 0 4.2 3.3 2.4 3.3 L0 3.3"},
    {U'Q', 4.6, "E2.3 3 2.3 3 M2.9 4.5 L4.6 6.4"},
    {U'R', 3.9, "M0 6 L0 0 L2.4 0 C4.2 0 4.2 3.3 2.4 3.3 L0 3.3 M2 3.3 L3.9 6"},
    {U'S', 3.8,
     "M3.7 1 C3.1 -0.3 0.2 -0.3 0.2 1.6 C0.2 3.3 3.8 2.7 3.8 4.4 C3.8 6.4 0.6 6.4 0 5"},
    {U'T', 4.0, "M0 0 L4 0 M2 0 L2 6"},
    {U'U', 4.0, "M0 0 L0 4 C0 6.6 4 6.6 4 4 L4 0"},
    {U'V', 4.2, "M0 0 L2.1 6 L4.2 0"},
    {U'W', 5.8, "M0 0 L1.4 6 L2.9 1.4 L4.4 6 L5.8 0"},
    {U'X', 4.0, "M0 0 L4 6 M4 0 L0 6"},
    {U'Y', 4.2, "M0 0 L2.1 3.2 L4.2 0 M2.1 3.2 L2.1 6"},
    {U'Z', 4.0, "M0 0 L4 0 L0 6 L4 6"},
    {U'0', 3.6, "E1.8 3 1.8 3"},
    {U'1', 2.0, "M0 1.2 L1.6 0 L1.6 6"},
    {U'2', 3.7, "M0.2 1.2 C0.8 -0.4 3.6 -0.3 3.6 1.7 C3.6 3.3 0 4.4 0 6 L3.7 6"},
    {U'3', 3.7,
     "M0.2 0.7 C1.4 -0.4 3.5 -0.1 3.5 1.5 C3.5 2.6 2.5 3 1.5 3 C2.8 3 3.7 3.6 3.7 4.5 C3.7 "
     "6.4 0.8 6.4 0 5.2"},
    {U'4', 3.9, "M3 6 L3 0 L0 4.2 L3.9 4.2"},
    {U'5', 3.7, "M3.5 0 L0.5 0 L0.2 2.8 C1.7 1.8 3.7 2.4 3.7 4.2 C3.7 6.4 0.8 6.4 0 5.2"},
    {U'6', 3.7, "M3.3 0.4 C1.2 -0.6 0 1.5 0 3.8 C0 6.5 3.7 6.5 3.7 4.2 C3.7 2.1 0.6 2 0 3.8"},
    {U'7', 3.7, "M0 0 L3.7 0 L1.4 6"},
    {U'8', 3.8, "E1.9 1.5 1.5 1.5 E1.9 4.4 1.9 1.6"},
    {U'9', 3.7, "M0.4 5.6 C2.5 6.6 3.7 4.5 3.7 2.2 C3.7 -0.5 0 -0.5 0 1.8 C0 3.9 3.1 4 3.7 2.2"},
    {U'%', 4.6, "M0.4 6 L4.2 0 E0.9 1.1 0.9 1.1 E3.7 4.9 0.9 1.1"},
    {U'&', 4.4,
     "M4.4 6 L1.1 2.4 C0.2 1.4 0.6 0 1.8 0 C3 0 3.3 1.3 2.5 2.1 L0.8 3.6 C-0.3 4.7 0.4 6 1.8 "
     "6 C2.9 6 3.8 5.1 4.3 4"},
    {U'.', 0.2, "M0.1 5.8 L0.1 5.9"},
    {U',', 0.6, "M0.5 5.6 L0 7"},
    {U'\'', 0.2, "M0.1 0 L0.1 1.6"},
    {U'-', 2.6, "M0 3.6 L2.6 3.6"},
    {U':', 0.2, "M0.1 2 L0.1 2.1 M0.1 5.8 L0.1 5.9"},
    {U'/', 3.0, "M0 6.4 L3 -0.4"},
    {U'+', 3.6, "M0 3.4 L3.6 3.4 M1.8 1.6 L1.8 5.2"},
    {U'!', 0.2, "M0.1 0 L0.1 4.2 M0.1 5.8 L0.1 5.9"},
};

// Grid units between neighbouring glyphs, added only between characters and never before the
// first.
constexpr double kSpacing = 1.7;
// Advance for a character with no glyph, including the space.
constexpr double kBlank = 3.0;
// Line width in grid units, so the stroke scales with cap height: at cap height 12 the unit is 2
// and the line is 1.44 wide.
constexpr double kStroke = 0.72;

// What a character is drawn as: its capital, and the accent above it.
struct Letter {
  const Glyph* glyph = nullptr;
  enum class Accent { none, acute, grave, circumflex, tilde, diaeresis } accent = Accent::none;
};

// Folds only ASCII a to z to capitals, then scans the table linearly; returns nullptr when nothing
// matches.
const Glyph* glyphOf(char32_t c) {
  if (c >= U'a' && c <= U'z')
    c = c - U'a' + U'A';
  for (const auto& glyph : kGlyphs) {
    if (glyph.character == c)
      return &glyph;
  }
  return nullptr;
}

// Accented Latin-1 letters are drawn as their base capital plus an accent stroke; every other
// character goes through glyphOf with no accent.
Letter letterOf(char32_t c) {
  using Accent = Letter::Accent;
  // Latin-1 letters with an accent: the base letter and the accent.
  struct Accented {
    char32_t from, to;
    char base;
    Accent accent;
  };
  static constexpr Accented accented[] = {
      {U'À', U'À', 'A', Accent::grave},     {U'Á', U'Á', 'A', Accent::acute},
      {U'Â', U'Â', 'A', Accent::circumflex}, {U'Ã', U'Ã', 'A', Accent::tilde},
      {U'Ä', U'Ä', 'A', Accent::diaeresis}, {U'Ç', U'Ç', 'C', Accent::none},
      {U'È', U'È', 'E', Accent::grave},     {U'É', U'É', 'E', Accent::acute},
      {U'Ê', U'Ê', 'E', Accent::circumflex}, {U'Ë', U'Ë', 'E', Accent::diaeresis},
      {U'Ì', U'Ì', 'I', Accent::grave},     {U'Í', U'Í', 'I', Accent::acute},
      {U'Î', U'Î', 'I', Accent::circumflex}, {U'Ï', U'Ï', 'I', Accent::diaeresis},
      {U'Ñ', U'Ñ', 'N', Accent::tilde},     {U'Ò', U'Ò', 'O', Accent::grave},
      {U'Ó', U'Ó', 'O', Accent::acute},     {U'Ô', U'Ô', 'O', Accent::circumflex},
      {U'Õ', U'Õ', 'O', Accent::tilde},     {U'Ö', U'Ö', 'O', Accent::diaeresis},
      {U'Ù', U'Ù', 'U', Accent::grave},     {U'Ú', U'Ú', 'U', Accent::acute},
      {U'Û', U'Û', 'U', Accent::circumflex}, {U'Ü', U'Ü', 'U', Accent::diaeresis},
  };
  // Lower-case Latin-1 letters are 0x20 above their capitals.
  const char32_t capital = (c >= 0xe0 && c <= 0xfe && c != 0xf7) ? c - 0x20 : c;
  // With 'é' (0xE9), capital becomes 0xC9 'É', which matches the E acute entry; 0xF7 is excluded
  // because it is the division sign, not a letter.
  for (const auto& entry : accented) {
    if (capital >= entry.from && capital <= entry.to)
      return {glyphOf(static_cast<char32_t>(entry.base)), entry.accent};
  }
  // Reached for plain letters, digits, punctuation and anything unknown; an unknown character gets
  // a null glyph, which callers treat as a blank.
  return {glyphOf(c), Accent::none};
}

// The characters of UTF-8 text; a malformed byte stands for itself.
template <typename Each>
void forEachCharacter(std::string_view text, Each each) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // The lead byte alone sets the length, and continuation bytes are not checked; a stray
    // continuation byte, or a sequence cut short by the end of the text, is passed on as one
    // character equal to its byte value.
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    if (length == 1 || at + length > text.size()) {
      each(static_cast<char32_t>(byte));
      ++at;
      continue;
    }
    // The lead byte keeps its low 7 − length bits, and each following byte adds 6 bits: for "é"
    // (0xC3 0xA9), 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = byte & (0xff >> (length + 1));
    for (std::size_t n = 1; n < length; ++n)
      c = (c << 6) | (static_cast<unsigned char>(text[at + n]) & 0x3f);
    each(c);
    at += length;
  }
}

// The path of one glyph, its top left at (x, y), scaled by `unit` per grid step.
void glyphPath(cairo_t* cr, const char* path, double x, double y, double unit) {
  // strtod skips leading spaces and moves path past the number, so commands may be written with or
  // without a space before each number.
  auto number = [&path] {
    char* end = nullptr;
    const double value = std::strtod(path, &end);
    path = end;
    return value;
  };
  // Any character that is not a space or one of M, L, C or E is stepped over without drawing
  // anything.
  for (char command; (command = *path) != '\0';) {
    ++path;
    if (command == ' ')
      continue;
    if (command == 'M' || command == 'L') {
      const double px = number(), py = number();
      (command == 'M' ? cairo_move_to : cairo_line_to)(cr, x + px * unit, y + py * unit);
    } else if (command == 'C') {
      double p[6];
      for (double& value : p)
        value = number();
      cairo_curve_to(cr, x + p[0] * unit, y + p[1] * unit, x + p[2] * unit, y + p[3] * unit,
                     x + p[4] * unit, y + p[5] * unit);
    } else if (command == 'E') {
      const double cx = number(), cy = number(), rx = number(), ry = number();
      // Starting a new sub-path keeps the arc from being joined by a line to the previous point.
      cairo_new_sub_path(cr);
      // Cairo fixes arc points when they are added, so restoring the matrix afterwards keeps the
      // ellipse's shape while the stroke width stays uniform.
      cairo_save(cr);
      cairo_translate(cr, x + cx * unit, y + cy * unit);
      cairo_scale(cr, rx * unit, ry * unit);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
    }
  }
}

// Accents sit one unit above the cap line (y = top − unit) and rise upwards from there, all
// centred on `centre`.
void accentPath(cairo_t* cr, Letter::Accent accent, double centre, double top, double unit) {
  using Accent = Letter::Accent;
  const double y = top - 1.0 * unit;
  switch (accent) {
    case Accent::none:
      return;
    case Accent::acute:
      cairo_move_to(cr, centre - 0.5 * unit, y);
      cairo_line_to(cr, centre + 0.6 * unit, y - 1.1 * unit);
      return;
    case Accent::grave:
      cairo_move_to(cr, centre + 0.5 * unit, y);
      cairo_line_to(cr, centre - 0.6 * unit, y - 1.1 * unit);
      return;
    case Accent::circumflex:
      cairo_move_to(cr, centre - 1.0 * unit, y);
      cairo_line_to(cr, centre, y - 1.0 * unit);
      cairo_line_to(cr, centre + 1.0 * unit, y);
      return;
    case Accent::tilde:
      cairo_move_to(cr, centre - 1.1 * unit, y - 0.3 * unit);
      cairo_curve_to(cr, centre - 0.4 * unit, y - 1.4 * unit, centre + 0.4 * unit, y + 0.6 * unit,
                     centre + 1.1 * unit, y - 0.6 * unit);
      return;
    case Accent::diaeresis:
      // Each dot is a 0.1-unit segment, which the round caps set in drawStrokeText widen into a
      // dot; the '.' and ':' glyphs work the same way.
      cairo_move_to(cr, centre - 0.9 * unit, y - 0.4 * unit);
      cairo_line_to(cr, centre - 0.9 * unit, y - 0.3 * unit);
      cairo_move_to(cr, centre + 0.9 * unit, y - 0.4 * unit);
      cairo_line_to(cr, centre + 0.9 * unit, y - 0.3 * unit);
      return;
  }
}

}  // namespace

// For "AB" at cap height 12 the unit is 2, giving 4.4×2 + 1.7×2 + 3.9×2 = 20, plus a stroke of
// 1.44, so 21.44 in all.
double strokeTextWidth(std::string_view text, double capHeight) {
  const double unit = capHeight / 6.0;
  double width = 0;
  bool first = true;
  forEachCharacter(text, [&](char32_t c) {
    const auto letter = letterOf(c);
    if (!first)
      width += kSpacing * unit;
    first = false;
    width += (letter.glyph ? letter.glyph->width : kBlank) * unit;
  });
  // The stroke's round ends reach past the first and last glyph's path.
  return text.empty() ? 0 : width + kStroke * unit;
}

// Width grows in proportion to cap height, so one scaling fits exactly: if the natural width is
// 21.44 at 12 and the limit is 10.72, the result is 6. A zero natural width, as with empty text,
// keeps capHeight and avoids dividing by zero.
double fittingCapHeight(std::string_view text, double capHeight, double width) {
  const double natural = strokeTextWidth(text, capHeight);
  return natural <= width || natural <= 0 ? capHeight : capHeight * width / natural;
}

void drawStrokeText(cairo_t* cr,
                    std::string_view text,
                    double x,
                    double baseline,
                    double capHeight,
                    TextAlign align) {
  const double unit = capHeight / 6.0;
  const double width = strokeTextWidth(text, capHeight);
  double pen = align == TextAlign::left     ? x
               : align == TextAlign::centre ? x - width / 2
                                            : x - width;
  // Moves in by half a stroke so that the first glyph's round cap starts exactly at the aligned
  // edge that strokeTextWidth measured.
  pen += kStroke * unit / 2;
  const double top = baseline - capHeight;
  cairo_save(cr);
  cairo_set_line_width(cr, kStroke * unit);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Clears any path the caller left; every glyph and accent then goes into one path, and the
  // single stroke paints places where strokes overlap only once.
  cairo_new_path(cr);
  bool first = true;
  forEachCharacter(text, [&](char32_t c) {
    const auto letter = letterOf(c);
    if (!first)
      pen += kSpacing * unit;
    first = false;
    if (!letter.glyph) {
      pen += kBlank * unit;
      return;
    }
    glyphPath(cr, letter.glyph->path, pen, top, unit);
    // The accent is centred on the glyph's advance width, which is the middle of the base
    // capital's box.
    accentPath(cr, letter.accent, pen + letter.glyph->width * unit / 2, top, unit);
    pen += letter.glyph->width * unit;
  });
  cairo_stroke(cr);
  // Brings back the caller's line width, cap and join; the path itself was already used up by
  // cairo_stroke.
  cairo_restore(cr);
}

}  // namespace demo
