#pragma once
// How lines of text sit in their box: alignment, line-break mode and spacing. Labels, text
// fields and attributed text carry it; the text layout and the renderer read it.

namespace kit {

enum class TextAlignment { left, center, right, justified, natural };

enum class LineBreakMode {
  byWordWrapping,
  byCharWrapping,
  byClipping,
  byTruncatingHead,
  byTruncatingTail,
  byTruncatingMiddle,
};

struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::natural;
  LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
  double lineSpacing = 0;

  bool operator==(const ParagraphStyle&) const = default;
};

}  // namespace kit
