#pragma once
// Where text sizes come from. Labels, buttons, text fields, text views and taps on text all lay
// text out through TextLayout, which asks the installed measure. The default is the deterministic
// measure (every character half its font size wide), which makes layouts the same on every
// machine for tests that want exact numbers; the app, the window and the snapshots install the
// measure of the renderer, which shapes real glyphs in the font it paints with, so that layout and
// painting agree. The reset between tests puts the deterministic one back.

#include <memory>
#include <string_view>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ParagraphStyle.hpp"

namespace kit {

class TextLayout;

class TextMeasure {
 public:
  // The vertical measures of one line of a font as GraphicsContext::drawText paints it: from the
  // line's top to the baseline, from the baseline to the line's bottom, and the height of a
  // lower-case x. Whoever places text on baselines (the HTML view) needs them.
  struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double xHeight = 0;
  };

  virtual ~TextMeasure() = default;

  // Lays out `attributed` when given, else the plain `text` in `font`; the parameters are those
  // of the TextLayout constructors.
  virtual TextLayout layOut(const AttributedString* attributed,
                            std::string_view text,
                            const Font& font,
                            double maxWidth,
                            int maxLines,
                            LineBreakMode mode) const = 0;
  // The deterministic measure's answer: lines of TextLayout::lineHeight, the baseline at four
  // fifths of them, an x half the font size high.
  virtual FontMetrics metrics(const Font& font) const;

  static const TextMeasure& current();
  // Makes `measure` the one every layout uses from now on; null puts the deterministic one back.
  static void install(std::shared_ptr<const TextMeasure> measure);
  static std::shared_ptr<const TextMeasure> deterministic();
};

}  // namespace kit
