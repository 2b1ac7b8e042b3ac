#pragma once
// Text laid out in lines: what labels, buttons and text fields size themselves with and what taps
// on text find their character with. The constructors ask the installed TextMeasure; the
// deterministic measure (every character 0.5 x its font size wide, a line 1.2 x the largest font
// size on it high) is built here, the renderer's measure of real glyphs in platform/render.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ParagraphStyle.hpp"
#include "platform/ui/Point.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/Utf16.hpp"

namespace kit {

class TextLayout {
 public:
  static constexpr double kGlyphWidthFactor = 0.5;
  static constexpr double kLineHeightFactor = 1.2;

  // One character (code point) as laid out: its UTF-16 place and its advance.
  struct Glyph {
    char32_t codePoint;
    std::size_t index;  // UTF-16
    std::size_t units;
    double width;
    double height;
  };

  struct Line {
    TextRange range;  // UTF-16, including a trailing line break or spaces
    double y = 0;
    double width = 0;  // without trailing spaces and line breaks
    double height = 0;
  };

  // Lays text out in lines no wider than `maxWidth` (0: no limit), breaking after spaces (or
  // anywhere with character wrapping, or nowhere with clipping and truncation modes, which keep
  // one line per paragraph), at line breaks, and keeping at most `maxLines` lines (0: all).
  TextLayout(std::string_view text,
             const Font& font,
             double maxWidth = 0,
             int maxLines = 0,
             LineBreakMode mode = LineBreakMode::byWordWrapping);
  TextLayout(const AttributedString& text,
             const Font& defaultFont,
             double maxWidth = 0,
             int maxLines = 0,
             LineBreakMode mode = LineBreakMode::byWordWrapping);

  // The deterministic measure's layout of `attributed` (when given) or `text`, whatever measure is
  // installed.
  static TextLayout deterministic(const AttributedString* attributed,
                                  std::string_view text,
                                  const Font& font,
                                  double maxWidth,
                                  int maxLines,
                                  LineBreakMode mode);
  // A layout another measure made: every glyph in text order, the lines, the size of all lines
  // and whether anything was cut.
  static TextLayout measured(std::vector<Glyph> glyphs,
                             std::vector<Line> lines,
                             Size size,
                             bool truncated);

  static double lineHeight(const Font& font) { return font.size * kLineHeightFactor; }
  static double glyphWidth(const Font& font) { return font.size * kGlyphWidthFactor; }

  const std::vector<Line>& lines() const { return lines_; }
  // The width of the widest line and the height of all lines.
  Size size() const { return size_; }
  // Whether lines were dropped or cut for `maxLines` or `maxWidth`.
  bool isTruncated() const { return truncated_; }

  // Where a line starts horizontally in a box `boxWidth` wide.
  static double lineOffset(double lineWidth, double boxWidth, TextAlignment alignment);
  // The alignment text is drawn with: an attributed text's own paragraph alignment (that of its
  // first character) wins over the view's, as the renderer applies it.
  static TextAlignment drawnAlignment(const AttributedString* text, TextAlignment viewAlignment);
  // The UTF-16 index of the character under `p` (text laid out from the box's top-left corner in
  // a box `boxWidth` wide); none between or outside the glyphs. A line wider than the box starts
  // at its left edge, where a cut or ellipsized line is drawn.
  std::optional<std::size_t> characterIndex(Point p,
                                            double boxWidth,
                                            TextAlignment alignment) const;

 private:
  TextLayout() = default;
  void layout(std::vector<Glyph> glyphs,
              double defaultHeight,
              double maxWidth,
              int maxLines,
              LineBreakMode mode);

  std::vector<Glyph> glyphs_;
  std::vector<Line> lines_;
  Size size_;
  bool truncated_ = false;
};

}  // namespace kit
