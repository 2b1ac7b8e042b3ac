#pragma once
// Multi-line text that scrolls, editable or read-only. A tap on an editable one makes it the
// first responder after asking its delegate; the user's edits go through shouldChangeText, then
// didChange and the text-did-change notification. Text set by code reports nothing. The content
// size follows the text, measured with TextLayout inside the text container insets, and while the
// person edits, the view scrolls to keep the caret's line in view (with the bottom inset below it).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextInputTraits.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/TextViewDelegate.hpp"

namespace kit {

class TextView : public ScrollView, public TextInputTraits {
 public:
  // Posted with the view as object after each edit by the user.
  static constexpr std::string_view kTextDidChangeNotification =
      "TextViewTextDidChangeNotification";

  TextView();
  explicit TextView(const Rect& frame);

  const std::string& text() const { return text_; }
  // Replaces the text from code: no delegate call, no notification. Kinds may add to it.
  virtual void setText(std::string text);
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<AttributedString> text);
  const Font& font() const { return font_; }
  void setFont(Font font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  EdgeInsets textContainerInset() const { return containerInset_; }
  void setTextContainerInset(EdgeInsets insets);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable = true;

  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

  bool isEditing() const { return isFirstResponder(); }
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange range);

  // --- Keyboard input; each does nothing unless the view is the first responder ---
  bool insertText(std::string_view text);
  bool deleteBackward();
  // The return key types a line break.
  bool pressReturn() { return insertText("\n"); }

  // The text laid out in the view's width, inside the container insets.
  TextLayout textLayout() const;
  // The UTF-16 index of the character at `point` (the view's coordinates), or none.
  std::optional<std::size_t> characterIndex(Point point) const;
  // The line the caret (the selection's end) is on, in content coordinates, as wide as the text.
  Rect caretLineRect() const;

  bool canBecomeFirstResponder() const override { return editable_; }
  bool takesTextInput() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesEnded(const Touches& touches) override;
  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;

  std::string kindName() const override { return "TextView"; }
  std::string visibleText() const override { return text_; }
  std::string stateDescription() const override;

 protected:
  std::shared_ptr<ScrollViewDelegate> scrollViewDelegate() const override {
    return delegate_.lock();
  }

 private:
  bool edit(TextRange range, std::string_view replacement);
  void updateContentSize();
  void scrollCaretToVisible();

  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::natural;
  EdgeInsets containerInset_{8, 0, 8, 0};
  bool editable_ = true;
  TextRange selection_;
  std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace kit
