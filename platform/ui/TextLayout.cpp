/*
 * Lays text out in lines and maps points back to characters. The two constructors hand the work to
 * the installed TextMeasure. `deterministic` turns each code point into a glyph whose size comes
 * from its font alone, then passes the glyphs to `layout`. `layout` splits them into line spans,
 * drops lines beyond `maxLines`, clamps overwide lines and records each line's UTF-16 range, top,
 * width and height. `characterIndex` uses `lineOffset` and the stored lines and glyphs to find the
 * UTF-16 index under a point.
 */
#include "platform/ui/TextLayout.hpp"

#include <algorithm>

#include "platform/ui/TextMeasure.hpp"

namespace kit {

namespace {

// Only space and tab count as break opportunities and as trailing blanks; other whitespace is laid
// out like any other character.
bool isSpace(char32_t c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// The installed measure's result is assigned over the default members, so the layout is exactly
// what that measure returns.
TextLayout::TextLayout(std::string_view text,
                       const Font& font,
                       double maxWidth,
                       int maxLines,
                       LineBreakMode mode) {
  *this = TextMeasure::current().layOut(nullptr, text, font, maxWidth, maxLines, mode);
}

TextLayout::TextLayout(const AttributedString& text,
                       const Font& defaultFont,
                       double maxWidth,
                       int maxLines,
                       LineBreakMode mode) {
  *this =
      TextMeasure::current().layOut(&text, text.string(), defaultFont, maxWidth, maxLines, mode);
}

TextLayout TextLayout::deterministic(const AttributedString* attributed,
                                     std::string_view text,
                                     const Font& font,
                                     double maxWidth,
                                     int maxLines,
                                     LineBreakMode mode) {
  TextLayout result;
  std::vector<Glyph> glyphs;
  std::size_t index = 0;
  const std::string_view s = attributed ? std::string_view(attributed->string()) : text;
  // The loop has no increment, so `decode` must move `i` past the code point. `index` counts
  // UTF-16 units separately, so it stays in step with the `TextRange` values callers pass.
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = Utf16::decode(s, i);
    const std::size_t units = Utf16::unitsOf(c);
    // Each glyph takes the font attribute at its own UTF-16 index, falling back to `font`. With
    // size 12, a glyph is 6 wide and 14.4 high.
    const Font glyphFont =
        attributed ? attributed->attribute<Font>(TextAttribute::font, index).value_or(font) : font;
    glyphs.push_back({c, index, units, glyphWidth(glyphFont), lineHeight(glyphFont)});
    index += units;
  }
  // The base font's line height goes to lines that have no glyph height, such as the empty line
  // after a final break.
  result.layout(std::move(glyphs), lineHeight(font), maxWidth, maxLines, mode);
  return result;
}

TextLayout TextLayout::measured(std::vector<Glyph> glyphs,
                                std::vector<Line> lines,
                                Size size,
                                bool truncated) {
  TextLayout result;
  result.glyphs_ = std::move(glyphs);
  result.lines_ = std::move(lines);
  result.size_ = size;
  result.truncated_ = truncated;
  return result;
}

void TextLayout::layout(std::vector<Glyph> glyphs,
                        double defaultHeight,
                        double maxWidth,
                        int maxLines,
                        LineBreakMode mode) {
  glyphs_ = std::move(glyphs);
  // Only a positive `maxWidth` with a wrapping mode breaks lines at width. Other modes break only
  // at line breaks and rely on the width clamp further down.
  const bool wraps = maxWidth > 0 && (mode == LineBreakMode::byWordWrapping ||
                                      mode == LineBreakMode::byCharWrapping);
  // Split into lines of glyph positions [begin, end).
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t begin = 0;
  double width = 0;
  std::optional<std::size_t> lastBreak;  // position after the last space of the line
  for (std::size_t k = 0; k < glyphs_.size(); ++k) {
    const Glyph& g = glyphs_[k];
    // A line break closes its line and belongs to it, so the line's range includes the break.
    if (g.codePoint == '\n') {
      spans.push_back({begin, k + 1});
      begin = k + 1;
      width = 0;
      lastBreak.reset();
      continue;
    }
    // A space never wraps. It is added to the width and marks the position after it as the last
    // word break.
    if (isSpace(g.codePoint)) {
      // Spaces at the end of a line hang past the margin instead of wrapping.
      width += g.width;
      lastBreak = k + 1;
      continue;
    }
    // `k > begin` keeps at least one glyph per line, so a glyph wider than `maxWidth` still gets a
    // line. The 1e-9 keeps rounding from forcing a wrap. For example, with glyphs 5 wide,
    // `maxWidth` 20 and the text "ab cd": when `d` would reach 25, the cut goes to 3 (after the
    // space), giving lines "ab " and "cd".
    if (wraps && width + g.width > maxWidth + 1e-9 && k > begin) {
      std::size_t cut = k;
      if (mode == LineBreakMode::byWordWrapping && lastBreak && *lastBreak > begin)
        cut = *lastBreak;
      spans.push_back({begin, cut});
      begin = cut;
      width = 0;
      // The glyphs between the cut and `k` move to the new line, so their widths start it.
      for (std::size_t j = begin; j < k; ++j)
        width += glyphs_[j].width;
      lastBreak.reset();
    }
    width += g.width;
  }
  if (begin < glyphs_.size())
    spans.push_back({begin, glyphs_.size()});
  // A final line break opens an empty last line (where the caret goes).
  const bool emptyLastLine = !glyphs_.empty() && glyphs_.back().codePoint == '\n';

  // Spans past `maxLines` are dropped and the layout reports truncation.
  if (maxLines > 0 && spans.size() > static_cast<std::size_t>(maxLines)) {
    spans.resize(static_cast<std::size_t>(maxLines));
    truncated_ = true;
  }

  double y = 0;
  double widest = 0;
  for (const auto& [from, to] : spans) {
    Line line;
    line.range.location = glyphs_[from].index;
    // The range runs to the end of the last glyph's UTF-16 units, so it includes trailing spaces
    // and the break.
    line.range.length = glyphs_[to - 1].index + glyphs_[to - 1].units - line.range.location;
    std::size_t visibleEnd = to;
    // Trailing spaces and breaks are left out of the width but still count toward the height.
    while (visibleEnd > from && (isSpace(glyphs_[visibleEnd - 1].codePoint) ||
                                 glyphs_[visibleEnd - 1].codePoint == '\n')) {
      --visibleEnd;
    }
    double lineWidth = 0;
    double height = 0;
    for (std::size_t j = from; j < to; ++j) {
      if (j < visibleEnd)
        lineWidth += glyphs_[j].width;
      height = std::max(height, glyphs_[j].height);
    }
    line.y = y;
    line.height = height > 0 ? height : defaultHeight;
    // An overwide line is cut to `maxWidth`. This happens in non-wrapping modes or with a single
    // wide glyph, and it marks the layout truncated.
    if (maxWidth > 0 && lineWidth > maxWidth + 1e-9) {
      lineWidth = maxWidth;
      truncated_ = true;
    }
    line.width = lineWidth;
    y += line.height;
    widest = std::max(widest, lineWidth);
    lines_.push_back(line);
  }
  // The caret's empty last line is added only while there is room under `maxLines`. It starts one
  // unit after the final break.
  if (emptyLastLine && (maxLines <= 0 || lines_.size() < static_cast<std::size_t>(maxLines))) {
    Line line;
    line.range = {glyphs_.back().index + 1, 0};
    line.y = y;
    line.height = defaultHeight;
    y += line.height;
    lines_.push_back(line);
  }
  size_ = {widest, y};
}

// For example, a 30-wide line in a 100-wide box starts at 35 when centered and at 70 when
// right-aligned. Every other alignment starts at 0.
double TextLayout::lineOffset(double lineWidth, double boxWidth, TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::center:
      return (boxWidth - lineWidth) / 2;
    case TextAlignment::right:
      return boxWidth - lineWidth;
    default:
      return 0;
  }
}

// Only the first character's paragraph style is consulted. A `natural` alignment there defers to
// the view.
TextAlignment TextLayout::drawnAlignment(const AttributedString* text,
                                         TextAlignment viewAlignment) {
  if (text) {
    if (auto style = text->attribute<ParagraphStyle>(TextAttribute::paragraphStyle, 0);
        style && style->alignment != TextAlignment::natural) {
      return style->alignment;
    }
  }
  return viewAlignment;
}

std::optional<std::size_t> TextLayout::characterIndex(Point p,
                                                      double boxWidth,
                                                      TextAlignment alignment) const {
  for (const Line& line : lines_) {
    // Line tops are inclusive and bottoms exclusive, so a point on a boundary belongs to the lower
    // line.
    if (p.y < line.y || p.y >= line.y + line.height)
      continue;
    // An overwide line is treated as exactly the box width, so a right-aligned 120-wide line in a
    // 100 box starts at 0, not -20.
    const double shown = boxWidth > 0 ? std::min(line.width, boxWidth) : line.width;
    double x = lineOffset(shown, boxWidth, alignment);
    // Every glyph is scanned, and only those inside the line's UTF-16 range are used. A break
    // stops the search, so a point past a line's last glyph finds nothing.
    for (const Glyph& g : glyphs_) {
      if (g.index < line.range.location || g.index >= line.range.end())
        continue;
      if (g.codePoint == '\n')
        break;
      if (p.x >= x && p.x < x + g.width)
        return g.index;
      x += g.width;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kit
