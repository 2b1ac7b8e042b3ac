/*
 * Measures text by shaping it through the shared TextShaper into a Pango layout and reading that
 * layout back in UTF-16 terms. metrics shapes a single "x" with the font to get ascent, descent
 * and ink height. layOut walks the kept lines with a layout iterator, giving each line its UTF-16
 * range, top, height and width, and each character one glyph. Utf16Index turns Pango's byte
 * offsets into UTF-16 indices for every range and glyph.
 */
#include "platform/render/PangoTextMeasure.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/TextShaper.hpp"

namespace kit {

namespace {

// Pango units to points: with PANGO_SCALE at 1024, 2048 units give 2.0.
double points(int units) {
  return static_cast<double>(units) / PANGO_SCALE;
}

// UTF-16 index of every byte offset that starts a code point, and the text's UTF-16 length.
struct Utf16Index {
  // One entry per byte plus one for the end; a code point's later bytes share its first byte's
  // index. For "a" then a two-byte "é", units is [0, 1, 1, 2].
  explicit Utf16Index(std::string_view text) : units(text.size() + 1, 0) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t start = i;
      const char32_t c = Utf16::decode(text, i);
      for (std::size_t b = start; b < i; ++b)
        units[b] = index;
      index += Utf16::unitsOf(c);
    }
    units[text.size()] = index;
  }
  // A negative byte reads index 0, and one past the end reads the text's UTF-16 length.
  std::size_t at(int byte) const {
    return units[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(byte, 0)), 0,
                                         units.size() - 1)];
  }
  std::vector<std::size_t> units;
};

}  // namespace

void PangoTextMeasure::install() {
  TextMeasure::install(std::make_shared<const PangoTextMeasure>());
}

TextMeasure::FontMetrics PangoTextMeasure::metrics(const Font& font) const {
  // The line drawText paints, so that text placed on a baseline lands on it.
  TextRequest request;
  request.text = "x";
  request.font = font;
  request.mode = LineBreakMode::byClipping;
  const PangoLayoutPtr layout = TextShaper::shared().layout(request);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), &ink, &logical);
  // The ascent runs from the top of the logical box down to the baseline, and the descent is the
  // rest of the logical height.
  const double ascent = points(pango_layout_get_baseline(layout.get()) - logical.y);
  return {ascent, points(logical.height) - ascent, points(ink.height)};
}

TextLayout PangoTextMeasure::layOut(const AttributedString* attributed,
                                    std::string_view text,
                                    const Font& font,
                                    double maxWidth,
                                    int maxLines,
                                    LineBreakMode mode) const {
  const std::string_view s = attributed ? std::string_view(attributed->string()) : text;
  // Empty text is not shaped: it gives no lines, no glyphs, a zero size and no truncation.
  if (s.empty())
    return TextLayout::measured({}, {}, {}, false);
  TextRequest request;
  request.attributed = attributed;
  request.text = text;
  request.font = font;
  request.width = maxWidth;
  request.maxLines = maxLines;
  request.mode = mode;
  const PangoLayoutPtr layout = TextShaper::shared().layout(request);
  const Utf16Index index(s);

  const int count = pango_layout_get_line_count(layout.get());
  // A maxLines of zero or less keeps every line. Lines past the kept ones, or ellipsizing by
  // Pango, mark the text truncated.
  const int kept = maxLines > 0 ? std::min(count, maxLines) : count;
  bool truncated = count > kept || pango_layout_is_ellipsized(layout.get());

  std::vector<TextLayout::Line> lines;
  std::vector<TextLayout::Glyph> glyphs;
  double widest = 0;
  double bottom = 0;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  for (int n = 0; n < kept; ++n) {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    // A line's range runs to the start of the next line, or to the end of the text, so it takes in
    // the break characters that the line swallowed.
    const int nextStart = n + 1 < count
                              ? pango_layout_get_line_readonly(layout.get(), n + 1)->start_index
                              : static_cast<int>(s.size());
    TextLayout::Line out;
    out.range.location = index.at(line->start_index);
    out.range.length = index.at(nextStart) - out.range.location;
    out.y = points(y0);
    out.height = points(y1 - y0);
    out.width = points(logical.width);
    // A line wider than maxWidth, beyond a tolerance of 1e-9, is reported at maxWidth and marks
    // the text truncated.
    if (maxWidth > 0 && out.width > maxWidth + 1e-9) {
      out.width = maxWidth;
      truncated = true;
    }
    widest = std::max(widest, out.width);
    // Lines come top to bottom, so the last kept line sets the bottom.
    bottom = out.y + out.height;
    lines.push_back(out);

    // One glyph per character: a cluster's advance goes to its first character.
    const int lineEnd = line->start_index + line->length;
    std::size_t lastIndex = out.range.location;
    for (int byte = line->start_index; byte < lineEnd;) {
      std::size_t offset = static_cast<std::size_t>(byte);
      const char32_t c = Utf16::decode(s, offset);
      PangoRectangle pos;
      pango_layout_index_to_pos(layout.get(), byte, &pos);
      // The absolute value is taken because right-to-left text reports negative widths.
      const int width = std::abs(pos.width);
      lastIndex = index.at(byte);
      glyphs.push_back({c, lastIndex, Utf16::unitsOf(c), points(width), out.height});
      // decode moves offset past the code point, so each step covers a whole code point.
      byte = static_cast<int>(offset);
    }
    // Characters the line break swallowed (the paragraph separator) take no room.
    for (int byte = lineEnd; byte < nextStart;) {
      std::size_t offset = static_cast<std::size_t>(byte);
      const char32_t c = Utf16::decode(s, offset);
      glyphs.push_back({c, index.at(byte), Utf16::unitsOf(c), 0, out.height});
      byte = static_cast<int>(offset);
    }
    pango_layout_iter_next_line(iter);
  }
  pango_layout_iter_free(iter);
  return TextLayout::measured(std::move(glyphs), std::move(lines), {widest, bottom}, truncated);
}

}  // namespace kit
