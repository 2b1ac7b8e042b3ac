/*
 * Builds one row of a lookbook picker from a radio button, a title label and a red warning label,
 * all placed in the content view. configure fills the texts and decides whether the row takes
 * touches. setSelected keeps the radio image and title colour in step with the base cell's
 * selection. layoutSubviews sets all three frames at fixed offsets.
 */
#include "src/lookbooks/QuickOptionsFolioTableCell.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

QuickOptionsFolioTableCell::QuickOptionsFolioTableCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, std::move(reuseIdentifier)) {
  radioButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  // The button only shows state, so a tap lands on the row and selection goes through the table.
  radioButton_->setUserInteractionEnabled(false);
  radioButton_->setImage(kit::Image::named(kRadioInactiveImageName), kit::ControlState::normal);
  radioButton_->setTintColor(accentColor);
  contentView()->addSubview(radioButton_);
  folioTitleLabel_ = std::make_shared<kit::Label>();
  folioTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  folioTitleLabel_->setTextColor(kit::Color::lightGray());
  contentView()->addSubview(folioTitleLabel_);
  warningMessageLabel_ = std::make_shared<kit::Label>();
  warningMessageLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 11));
  warningMessageLabel_->setTextColor(kit::Color(0.8, 0.2, 0.2, 1));
  contentView()->addSubview(warningMessageLabel_);
}

void QuickOptionsFolioTableCell::configure(const std::string& title,
                                           const std::optional<std::string>& warning) {
  // A row takes touches only when the warning is absent or an empty string.
  setUserInteractionEnabled(!warning || warning->empty());
  folioTitleLabel_->setText(title);
  warningMessageLabel_->setText(warning.value_or(""));
}

void QuickOptionsFolioTableCell::setSelected(bool selected, bool animated) {
  kit::TableViewCell::setSelected(selected, animated);
  radioButton_->setImage(
      kit::Image::named(selected ? kRadioActiveImageName : kRadioInactiveImageName),
      kit::ControlState::normal);
  folioTitleLabel_->setTextColor(selected ? accentColor : kit::Color::lightGray());
}

void QuickOptionsFolioTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  // Centres the 24-point button vertically; a 44-point tall content view puts it at y=10.
  radioButton_->setFrame(kit::Rect(12, (b.height() - 24) / 2, 24, 24));
  // Clamped at zero so a content view narrower than 60 points gives no negative width.
  folioTitleLabel_->setFrame(kit::Rect(48, 6, std::max(0.0, b.width() - 60), 24));
  warningMessageLabel_->setFrame(kit::Rect(48, 30, std::max(0.0, b.width() - 60), 16));
}

}  // namespace tavlin
