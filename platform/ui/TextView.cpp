/*
 * Implements a scrolling text view. Setting the text, attributed text, font or insets remeasures
 * and resets the content size; setting text also collapses the caret at the end. `textLayout`,
 * `characterIndex` and `caretLineRect` each lay the text out again from the current bounds.
 * Beginning to edit asks the delegate, puts the caret at the end and scrolls it into view.
 * `insertText` and `deleteBackward` go through `edit`, which asks the delegate, replaces the text,
 * drops any attributed text, scrolls, posts the notification and then tells the delegate.
 */
#include "platform/ui/TextView.hpp"

#include <algorithm>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

TextView::TextView() {
  // Only the default constructor turns vertical bounce off.
  alwaysBounceVertical = false;
}

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

void TextView::setText(std::string text) {
  text_ = std::move(text);
  attributed_.reset();
  // The caret is collapsed after the last UTF-16 unit, so "héllo" puts it at 5.
  selection_ = {Utf16::length(text_), 0};
  updateContentSize();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  // The plain text mirrors the attributed string, so selection and edits work on it.
  text_ = attributed_ ? attributed_->string() : std::string();
  selection_ = {Utf16::length(text_), 0};
  updateContentSize();
}

void TextView::setFont(Font font) {
  font_ = std::move(font);
  updateContentSize();
}

void TextView::setTextContainerInset(EdgeInsets insets) {
  containerInset_ = insets;
  updateContentSize();
}

void TextView::setSelectedRange(TextRange range) {
  // Clamping keeps later edits and backward deletion within the text.
  selection_ = Utf16::clamped(text_, range);
}

TextLayout TextView::textLayout() const {
  // Insets wider than the bounds give a width of 0, not a negative one.
  const double width =
      std::max(0.0, bounds().size.width - containerInset_.left - containerInset_.right);
  if (attributed_)
    return TextLayout(*attributed_, font_, width, 0);
  return TextLayout(text_, font_, width, 0);
}

std::optional<std::size_t> TextView::characterIndex(Point point) const {
  const double width =
      std::max(0.0, bounds().size.width - containerInset_.left - containerInset_.right);
  // The point is moved by the insets into the layout's own coordinates.
  return textLayout().characterIndex(
      {point.x - containerInset_.left, point.y - containerInset_.top}, width,
      TextLayout::drawnAlignment(attributed_ ? &*attributed_ : nullptr, alignment_));
}

Rect TextView::caretLineRect() const {
  const TextLayout layout = textLayout();
  const std::size_t caret = selection_.end();
  double top = 0;
  // With no lines, or a zero-height line, the font's line height is used.
  double height = TextLayout::lineHeight(font_);
  // The caret belongs to the last line starting at or before it: at a wrap, the next line's start.
  for (const TextLayout::Line& line : layout.lines()) {
    if (line.range.location > caret)
      break;
    top = line.y;
    height = line.height > 0 ? line.height : height;
  }
  const double width =
      std::max(0.0, bounds().size.width - containerInset_.left - containerInset_.right);
  return Rect(containerInset_.left, containerInset_.top + top, width, height);
}

void TextView::scrollCaretToVisible() {
  const Rect line = caretLineRect();
  // The bottom inset stays below the last line, as it does when the text fits.
  scrollRectToVisible(Rect(line.minX(), line.minY() - containerInset_.top, line.width(),
                           line.height() + containerInset_.top + containerInset_.bottom),
                      false);
}

void TextView::updateContentSize() {
  const Size text = textLayout().size();
  // The content is as wide as the bounds, so it only scrolls vertically.
  setContentSize({bounds().size.width, text.height + containerInset_.top + containerInset_.bottom});
}

void TextView::layoutSubviews() {
  // The bounds width may have changed, so the text is remeasured before the scroll view lays out.
  updateContentSize();
  ScrollView::layoutSubviews();
}

Size TextView::sizeThatFits(Size size) const {
  // A non-positive proposed width means the current width.
  const double width = size.width > 0 ? size.width : bounds().size.width;
  const double inner = std::max(0.0, width - containerInset_.left - containerInset_.right);
  const TextLayout layout =
      attributed_ ? TextLayout(*attributed_, font_, inner, 0) : TextLayout(text_, font_, inner, 0);
  // An empty view is still one line high. For example, font 12 gives 14.4 plus insets of 8 and 8,
  // a height of 30.4.
  const double lines = std::max(layout.size().height, TextLayout::lineHeight(font_));
  return {width, lines + containerInset_.top + containerInset_.bottom};
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder())
    return true;
  if (!canBecomeFirstResponder() || !window())
    return false;
  // The shared pointer keeps the view alive while delegate callbacks run, even if they release it.
  const auto keepAlive = sharedAs<TextView>();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this))
    return false;
  // The keyboard announces itself once the delegate knows this view began editing.
  Window::KeyboardAnnouncementHold hold(*window());
  if (!View::becomeFirstResponder())
    return false;
  // Every new editing session moves the caret to the end.
  selection_ = {Utf16::length(text_), 0};
  scrollCaretToVisible();
  if (auto d = delegate())
    d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder())
    return true;
  const auto keepAlive = sharedAs<TextView>();
  const auto w = window();
  // A forced resign skips the delegate's veto, but the delegate is still told that editing ended.
  const bool forced = w && w->isForcingResign();
  if (auto d = delegate(); d && !forced && !d->textViewShouldEndEditing(*this))
    return false;
  View::resignFirstResponder();
  if (auto d = delegate())
    d->textViewDidEndEditing(*this);
  return true;
}

void TextView::touchesEnded(const Touches& touches) {
  // A tap (the scroll recognizer did not take the touch) starts editing.
  if (editable_ && !isFirstResponder() && pointInside(touches.front()->location(this))) {
    becomeFirstResponder();
    return;
  }
  ScrollView::touchesEnded(touches);
}

bool TextView::edit(TextRange range, std::string_view replacement) {
  const auto keepAlive = sharedAs<TextView>();
  const std::string replacementText(replacement);
  // The delegate can veto before anything changes and sees the range in the old text.
  if (auto d = delegate(); d && !d->textViewShouldChangeText(*this, range, replacementText)) {
    return false;
  }
  auto changed = Utf16::replacing(text_, range, replacement);
  // When `replacing` yields nothing, the method returns false with no notification or delegate
  // report.
  if (!changed)
    return false;
  text_ = std::move(*changed);
  // Any edit turns attributed text into plain text.
  attributed_.reset();
  // The caret lands after the inserted text. For example, replacing {2, 3} with "ab" puts it at 4.
  selection_ = {range.location + Utf16::length(replacement), 0};
  updateContentSize();
  scrollCaretToVisible();
  NotificationCenter::defaultCenter().post(std::string(kTextDidChangeNotification),
                                           sharedAs<Object>());
  if (auto d = delegate())
    d->textViewDidChange(*this);
  return true;
}

bool TextView::insertText(std::string_view text) {
  if (!isFirstResponder())
    return false;
  // Typing replaces the whole selection.
  return edit(selection_, text);
}

bool TextView::deleteBackward() {
  if (!isFirstResponder())
    return false;
  const auto range = Utf16::backwardDeletion(text_, selection_);
  // When `backwardDeletion` gives no range, the delegate is not asked and the call returns false.
  return range && edit(*range, "");
}

std::string TextView::stateDescription() const {
  std::string s = ScrollView::stateDescription();
  if (isEditing())
    s += " editing";
  if (!editable_)
    s += " read-only";
  return s;
}

}  // namespace kit
