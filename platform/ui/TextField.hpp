#pragma once
// A one-line editable text. A tap makes it the first responder (keyboard focus) after asking its
// delegate; typing, deleting, the return key and the clear button go through the delegate and
// send editing-changed only for the user's edits: text set by code sends nothing. The clear
// button, a circled cross at the right end, shows while the field has text and `clearButtonMode`
// allows it in the field's editing state; a tap on it clears instead of focusing. Headless
// keyboard input comes from insertText/deleteBackward/pressReturn (tests type through the screen
// driver, which calls them character by character).

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Control.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ParagraphStyle.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/TextInputTraits.hpp"

namespace kit {

enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

class TextField : public Control, public TextInputTraits {
 public:
  // Posted with the field as object after each edit by the user.
  static constexpr std::string_view kTextDidChangeNotification =
      "TextFieldTextDidChangeNotification";

  TextField();
  explicit TextField(const Rect& frame);

  const std::string& text() const { return text_; }
  // Replaces the text from code: no delegate call, no event; the caret goes to the end.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  const Font& font() const { return font_; }
  void setFont(Font font) { font_ = std::move(font); }
  const Color& textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
  TextFieldViewMode clearButtonMode = TextFieldViewMode::never;
  // Whether the clear button is shown now: the mode allows it and there is text to clear.
  bool showsClearButton() const;
  // Where the clear button is drawn, in the field's own coordinates (set whether shown or not).
  Rect clearButtonRect() const;
  // Where the text is laid: the bounds, less the clear button's end while it shows.
  Rect textRect() const;

  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

  bool isEditing() const { return isFirstResponder(); }
  // The selection (a caret when empty), in UTF-16 units.
  TextRange selectedRange() const { return selection_; }
  // Out-of-range selections are clamped to the text.
  void setSelectedRange(TextRange range);

  // --- Keyboard input; each does nothing unless the field is the first responder ---
  // Types `text` over the selection, if the delegate allows. Returns whether it went in.
  bool insertText(std::string_view text);
  // Deletes the selection, or the character before the caret.
  bool deleteBackward();
  // The return key: asks the delegate, then sends editing-did-end-on-exit, which ends editing
  // when someone listens for it.
  void pressReturn();
  // The clear button: asks the delegate, then empties the field (an edit by the user). A tap on
  // the shown button calls it.
  bool tapClearButton();

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool takesTextInput() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void touchesBegan(const Touches& touches) override;
  void touchesEnded(const Touches& touches) override;

  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "TextField"; }
  // The text (dots when secure), or the placeholder while empty.
  std::string visibleText() const override;
  std::string stateDescription() const override;

 protected:
  void didTapInside() override;

 private:
  std::weak_ptr<TextFieldDelegate> delegate_;
  // Applies a user's edit after the delegate agreed.
  bool edit(TextRange range, std::string_view replacement);
  // Whether `point` (in the field's coordinates) falls on the shown clear button; its target is
  // wider than the drawn disc, as small a button as it is.
  bool clearButtonContains(Point point) const;

  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::natural;
  TextRange selection_;
  // The touch being tracked went down, and then up, on the clear button.
  bool clearTouch_ = false;
};

}  // namespace kit
