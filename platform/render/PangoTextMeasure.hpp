#pragma once
// The text measure of the app, the window and the snapshots: lines, widths and heights of text
// shaped by TextShaper, the same shaping the renderer paints, so that labels sized by layout show
// all of their text. Installed with TextMeasure::install.

#include "platform/ui/TextLayout.hpp"
#include "platform/ui/TextMeasure.hpp"

namespace kit {

class PangoTextMeasure final : public TextMeasure {
 public:
  TextLayout layOut(const AttributedString* attributed,
                    std::string_view text,
                    const Font& font,
                    double maxWidth,
                    int maxLines,
                    LineBreakMode mode) const override;
  FontMetrics metrics(const Font& font) const override;

  // Makes this measure the installed one.
  static void install();
};

}  // namespace kit
