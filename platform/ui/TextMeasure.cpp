/*
 * Holds the process-wide text measure in a function-local shared pointer that starts as the
 * deterministic measure. `install` replaces it, turning null into the deterministic one, and
 * `current` returns it for every layout. A reset registered here reinstalls the deterministic
 * measure.
 */
#include "platform/ui/TextMeasure.hpp"

#include "platform/foundation/Resets.hpp"
#include "platform/ui/TextLayout.hpp"

namespace kit {

namespace {

class DeterministicMeasure final : public TextMeasure {
 public:
  TextLayout layOut(const AttributedString* attributed,
                    std::string_view text,
                    const Font& font,
                    double maxWidth,
                    int maxLines,
                    LineBreakMode mode) const override {
    return TextLayout::deterministic(attributed, text, font, maxWidth, maxLines, mode);
  }
};

std::shared_ptr<const TextMeasure>& installed() {
  static std::shared_ptr<const TextMeasure> measure = TextMeasure::deterministic();
  return measure;
}

// The registration runs once at static initialization, and `current` reads the flag. The reset
// installs null, which `install` replaces with the deterministic measure.
const bool textMeasureResetRegistered = registerReset([] { TextMeasure::install(nullptr); });

}  // namespace

TextMeasure::FontMetrics TextMeasure::metrics(const Font& font) const {
  const double line = TextLayout::lineHeight(font);
  // For example, size 10 gives a 12-high line, ascent 9.6, descent 2.4 and x-height 5.
  return {line * 0.8, line * 0.2, font.size * 0.5};
}

std::shared_ptr<const TextMeasure> TextMeasure::deterministic() {
  static const auto measure = std::make_shared<const DeterministicMeasure>();
  return measure;
}

const TextMeasure& TextMeasure::current() {
  (void)textMeasureResetRegistered;
  return *installed();
}

void TextMeasure::install(std::shared_ptr<const TextMeasure> measure) {
  installed() = measure ? std::move(measure) : deterministic();
}

}  // namespace kit
