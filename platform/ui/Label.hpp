#pragma once
// Read-only text: plain or attributed (attributes over UTF-16 ranges), in a font, colour,
// alignment and number of lines. Sizes itself with the deterministic text measure of TextLayout.
// Takes no touches unless a screen turns user interaction on (to put a tap recognizer on it).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ParagraphStyle.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);

  const std::string& text() const { return text_; }
  // Plain text; drops attributed text.
  void setText(std::string text);
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  // Attributed text; the plain text becomes its string.
  void setAttributedText(std::optional<AttributedString> text);

  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = std::move(font); }
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  // 0: as many lines as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines) { numberOfLines_ = lines < 0 ? 0 : lines; }
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Where the text is laid out and drawn within the bounds; kinds with inner margins narrow it.
  virtual Rect textRect() const { return bounds(); }
  // The text laid out in a box `width` wide (the text rectangle's width when none is given).
  TextLayout textLayout(std::optional<double> width = std::nullopt) const;
  // Where the text's lines are drawn, in the label's coordinates, as the renderer paints them:
  // laid out in the text rectangle, each line aligned across it, the block centred from top to
  // bottom (a block taller than the rectangle starts at its top). Taps on text go by these.
  std::vector<Rect> lineRects() const;
  // The UTF-16 index of the character drawn under `point` (the label's coordinates); none
  // between or beside the characters.
  std::optional<std::size_t> characterIndex(Point point) const;
  // The text's size for a box of `size`: single-line labels do not wrap.
  Size sizeThatFits(Size size) const override;
  // The narrowest width, `widest` at most, at which the text takes as many lines as it does
  // `widest` wide: a text that wraps gets lines of even length, its last no orphan of a word or
  // two. A text that fits one line gets `widest`.
  double balancedWrapWidth(double widest) const;

  std::string kindName() const override { return "Label"; }
  std::string visibleText() const override { return text_; }

 private:
  // The top-left corner, in the label's coordinates, of the box `layout` is drawn from.
  Point textOrigin(const TextLayout& layout) const;

  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::natural;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
  bool enabled_ = true;
};

}  // namespace kit
