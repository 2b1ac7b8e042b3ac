/*
 * Implements the placeholder text view. The label is built in the constructor, and setPlaceholder
 * fills it in, adds it and starts watching for text changes. The placeholder setters keep the
 * label's colour and font in step with stored values. Visibility tracks whether the text is empty,
 * through setText and the change notification.
 */
#include "src/ui/KelbrinTextView.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Font.hpp"

namespace tavlin {

KelbrinTextView::KelbrinTextView() : KelbrinTextView(kit::Rect{}) {}

KelbrinTextView::KelbrinTextView(const kit::Rect& frame)
    : Outlined(frame), placeholderLabel_(std::make_shared<kit::Label>()) {
  placeholderLabel_->accessibilityIdentifier = "KelbrinTextView.placeholder";
}

void KelbrinTextView::setPhTextColor(kit::Color color) {
  phTextColor_ = color;
  placeholderLabel_->setTextColor(color);
}

void KelbrinTextView::setPhFontSize(double size) {
  phFontSize_ = size;
  placeholderLabel_->setFont(placeholderLabel_->font().withSize(size));
  placeholderLabel_->sizeToFit();
}

void KelbrinTextView::setPhFontName(std::string name) {
  phFontName_ = std::move(name);
  if (auto font = kit::Font::named(phFontName_, phFontSize_))
    placeholderLabel_->setFont(*font);
}

void KelbrinTextView::setPlaceholder(std::optional<std::string> placeholder) {
  placeholder_ = std::move(placeholder);
  if (!observer_) {
    // Registered only on the first setPlaceholder call, and only for notifications this view
    // posts.
    observer_ = kit::NotificationCenter::defaultCenter().addObserver(
        std::string(kTextDidChangeNotification), sharedAs<kit::Object>(),
        [this](const kit::Notification&) { textDidChange(); });
  }
  placeholderLabel_->setText(placeholder_.value_or(""));
  // An unknown face name falls back to the italic system font at the placeholder size.
  placeholderLabel_->setFont(kit::Font::named(phFontName_, phFontSize_)
                                 .value_or(kit::Font{kItalicSystemFontName, phFontSize_}));
  placeholderLabel_->sizeToFit();
  addSubview(placeholderLabel_);
  const kit::Size fitted = placeholderLabel_->frame().size;
  // The top is set to half the text font's size, e.g. 16-point text puts the placeholder at y 8.
  placeholderLabel_->setFrame({kPlaceholderX, font().size / 2, fitted.width, fitted.height});
  placeholderLabel_->setTextColor(phTextColor_);
  placeholderLabel_->setHidden(!text().empty());
}

void KelbrinTextView::setText(std::string text) {
  kit::TextView::setText(std::move(text));
  // Applies whether or not autoHidePlaceholderOnTextChanged is set.
  placeholderLabel_->setHidden(!this->text().empty());
}

void KelbrinTextView::textDidChange() {
  if (autoHidePlaceholderOnTextChanged)
    placeholderLabel_->setHidden(!text().empty());
}

}  // namespace tavlin
