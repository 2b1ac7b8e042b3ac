#pragma once
// The app's text view: a text view with a placeholder shown while it is empty, and corner,
// border and placeholder settings that each screen's layout code sets. The feedback screen, the
// comment fields, the post caption and the profile biography use it.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextView.hpp"
#include "src/ui/Outlined.hpp"

namespace tavlin {

class KelbrinTextView : public Outlined<kit::TextView> {
 public:
  static constexpr kit::Color kDefaultPlaceholderColor{0.475635, 0.475647, 0.47564, 1};
  static constexpr char kItalicSystemFontName[] = "System-Italic";
  static constexpr double kPlaceholderX = 5;

  KelbrinTextView();
  explicit KelbrinTextView(const kit::Rect& frame);

  const std::shared_ptr<kit::Label>& placeholderLabel() const { return placeholderLabel_; }
  // When true, each change of the text hides the placeholder while there is text.
  bool autoHidePlaceholderOnTextChanged = true;
  bool textChangedNotificationAdded() const { return observer_.has_value(); }

  const kit::Color& phTextColor() const { return phTextColor_; }
  void setPhTextColor(kit::Color color);
  double phFontSize() const { return phFontSize_; }
  // Resizes the placeholder's font, keeping its face, and the label to fit.
  void setPhFontSize(double size);
  const std::string& phFontName() const { return phFontName_; }
  // The placeholder's face at phFontSize; a name of no known face changes nothing.
  void setPhFontName(std::string name);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  // Builds the placeholder: the text, the face (or the italic system face), at x 5 and half the
  // text's point size down, hidden while there is text.
  void setPlaceholder(std::optional<std::string> placeholder);

  // Shows the placeholder when the new text is empty and hides it otherwise.
  void setText(std::string text) override;

  std::string kindName() const override { return "KelbrinTextView"; }

 private:
  void textDidChange();

  std::shared_ptr<kit::Label> placeholderLabel_;
  kit::Color phTextColor_ = kDefaultPlaceholderColor;
  double phFontSize_ = 12;
  std::string phFontName_;
  std::optional<std::string> placeholder_;
  std::optional<kit::ObserverToken> observer_;
};

}  // namespace tavlin
