/*
 * Builds one settings row: the constructor makes and styles the title label, adds it to the
 * content view and sets a disclosure accessory, and each layout pass stretches that label over the
 * content view.
 */
#include "src/app/SettingsTableCell.hpp"

#include "platform/ui/Font.hpp"

namespace tavlin {

SettingsTableCell::SettingsTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      titleLabel_(std::make_shared<kit::Label>()) {
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 16));
  titleLabel_->setTextColor(kit::Color::darkGray());
  contentView()->addSubview(titleLabel_);
  setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
}

void SettingsTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Size size = contentView()->bounds().size;
  // The label is inset 16 on the left and 8 on the right, at full height: a 320-wide content view
  // gives a 296-wide label.
  titleLabel_->setFrame({16, 0, size.width - 24, size.height});
}

}  // namespace tavlin
