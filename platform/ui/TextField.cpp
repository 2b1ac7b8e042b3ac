/*
 * A one-line text field. It tracks text, selection and a clear-button touch, and routes focus,
 * typing and clearing through an optional weak delegate. User edits pass through edit, which asks
 * the delegate, applies the change in UTF-16 units, then sends editing-changed and posts the
 * notification. Focus changes pair a should-question with a did-notice and an event. Methods that
 * call out first hold a shared pointer to the field, so a callback cannot destroy it mid-call.
 */
#include "platform/ui/TextField.hpp"

#include <algorithm>
#include <utility>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

// The drawn disc, its gap to the field's right end, and how far a touch may miss it.
constexpr double kClearButtonSize = 19;
constexpr double kClearButtonInset = 6;
constexpr double kClearButtonSlop = 8;

}  // namespace

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

void TextField::setText(std::string text) {
  text_ = std::move(text);
  // Puts the caret after the last UTF-16 unit.
  selection_ = {Utf16::length(text_), 0};
}

void TextField::setSelectedRange(TextRange range) {
  selection_ = Utf16::clamped(text_, range);
}

bool TextField::becomeFirstResponder() {
  // Already editing succeeds without asking the delegate again.
  if (isFirstResponder())
    return true;
  if (!canBecomeFirstResponder() || !window())
    return false;
  const auto keepAlive = sharedAs<TextField>();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this))
    return false;
  // The keyboard announces itself once the delegate knows this field began editing.
  Window::KeyboardAnnouncementHold hold(*window());
  if (!View::becomeFirstResponder())
    return false;
  // Every new editing session puts the caret at the end.
  selection_ = {Utf16::length(text_), 0};
  if (auto d = delegate_.lock())
    d->textFieldDidBeginEditing(*this);
  sendActions(ControlEvent::editingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder())
    return true;
  const auto keepAlive = sharedAs<TextField>();
  const auto w = window();
  // A resign the window is forcing skips the delegate's veto.
  const bool forced = w && w->isForcingResign();
  if (auto d = delegate_.lock(); d && !forced && !d->textFieldShouldEndEditing(*this)) {
    return false;
  }
  View::resignFirstResponder();
  if (auto d = delegate_.lock())
    d->textFieldDidEndEditing(*this);
  sendActions(ControlEvent::editingDidEnd);
  return true;
}

bool TextField::showsClearButton() const {
  // An empty field never shows the button, whatever the mode.
  if (text_.empty())
    return false;
  switch (clearButtonMode) {
    case TextFieldViewMode::never:
      return false;
    case TextFieldViewMode::whileEditing:
      return isEditing();
    case TextFieldViewMode::unlessEditing:
      return !isEditing();
    case TextFieldViewMode::always:
      return true;
  }
  return false;
}

Rect TextField::clearButtonRect() const {
  const Rect box = bounds();
  // For bounds of 200x30 at the origin, the button is at (175, 5.5), 19 points square.
  return {box.maxX() - kClearButtonInset - kClearButtonSize, box.midY() - kClearButtonSize / 2,
          kClearButtonSize, kClearButtonSize};
}

Rect TextField::textRect() const {
  Rect box = bounds();
  if (showsClearButton())
    box.size.width = std::max(0.0, clearButtonRect().minX() - kClearButtonInset - box.minX());
  return box;
}

bool TextField::clearButtonContains(Point point) const {
  if (!showsClearButton())
    return false;
  const Rect button = clearButtonRect();
  // The target reaches 8 points left of, above and below the disc, and right to the field's edge:
  // x from 167 to 200 and y from -2.5 to 32.5 in the example.
  return point.x >= button.minX() - kClearButtonSlop && point.x <= bounds().maxX() &&
         point.y >= button.minY() - kClearButtonSlop && point.y <= button.maxY() + kClearButtonSlop;
}

void TextField::touchesBegan(const Touches& touches) {
  // A disabled field never records a clear touch; the touch must begin on the button.
  clearTouch_ = isEnabled() && clearButtonContains(touches.front()->location(this));
  Control::touchesBegan(touches);
}

void TextField::touchesEnded(const Touches& touches) {
  // The touch must also end on the button to count.
  clearTouch_ = clearTouch_ && clearButtonContains(touches.front()->location(this));
  Control::touchesEnded(touches);
}

void TextField::didTapInside() {
  // Resets the flag as it reads it, so the next tap starts clean.
  if (std::exchange(clearTouch_, false))
    tapClearButton();
  else
    becomeFirstResponder();
}

bool TextField::edit(TextRange range, std::string_view replacement) {
  const auto keepAlive = sharedAs<TextField>();
  const std::string replacementText(replacement);
  if (auto d = delegate_.lock();
      d && !d->textFieldShouldChangeCharacters(*this, range, replacementText)) {
    return false;
  }
  auto changed = Utf16::replacing(text_, range, replacement);
  // When the replacement yields no text, nothing changes and no event is sent.
  if (!changed)
    return false;
  text_ = std::move(*changed);
  // The caret lands after the inserted text: replacing {2, 3} with "ab" leaves it at 4.
  selection_ = {range.location + Utf16::length(replacement), 0};
  sendActions(ControlEvent::editingChanged);
  NotificationCenter::defaultCenter().post(std::string(kTextDidChangeNotification),
                                           sharedAs<Object>());
  return true;
}

bool TextField::insertText(std::string_view text) {
  if (!isFirstResponder())
    return false;
  return edit(selection_, text);
}

bool TextField::deleteBackward() {
  if (!isFirstResponder())
    return false;
  const auto range = Utf16::backwardDeletion(text_, selection_);
  // False when no deletion range is found, for example at the start with an empty selection.
  return range && edit(*range, "");
}

void TextField::pressReturn() {
  if (!isFirstResponder())
    return;
  const auto keepAlive = sharedAs<TextField>();
  const auto d = delegate_.lock();
  if (d && !d->textFieldShouldReturn(*this))
    return;
  // Without listeners for editing-did-end-on-exit, return does nothing more and the field stays
  // editing.
  if (!hasActions(ControlEvent::editingDidEndOnExit))
    return;
  sendActions(ControlEvent::editingDidEndOnExit);
  resignFirstResponder();
}

bool TextField::tapClearButton() {
  const auto keepAlive = sharedAs<TextField>();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this))
    return false;
  // Clearing focuses the field first; if focusing is refused, the text stays.
  if (!isFirstResponder() && !becomeFirstResponder())
    return false;
  const bool hadText = !text_.empty();
  text_.clear();
  selection_ = {};
  // Clearing an already empty field succeeds silently.
  if (hadText) {
    sendActions(ControlEvent::editingChanged);
    NotificationCenter::defaultCenter().post(std::string(kTextDidChangeNotification),
                                             sharedAs<Object>());
  }
  return true;
}

Size TextField::sizeThatFits(Size) const {
  // Measures the placeholder while the text is empty; the height is always one line of the font.
  const TextLayout layout(text_.empty() ? placeholder_ : text_, font_);
  return {layout.size().width, TextLayout::lineHeight(font_)};
}

std::string TextField::visibleText() const {
  if (text_.empty())
    return placeholder_;
  if (!isSecureTextEntry)
    return text_;
  std::string dots;
  // One dot per UTF-16 unit, so a character outside the basic plane shows as two.
  for (std::size_t i = 0; i < Utf16::length(text_); ++i)
    dots += "\u2022";
  return dots;
}

std::string TextField::stateDescription() const {
  std::string s = Control::stateDescription();
  // Joins state words with single spaces after whatever the control reports.
  const auto add = [&s](const char* word) { s += s.empty() ? word : std::string(" ") + word; };
  if (isEditing())
    add("editing");
  if (isSecureTextEntry)
    add("secure");
  if (text_.empty() && !placeholder_.empty())
    add("placeholder");
  return s;
}

}  // namespace kit
