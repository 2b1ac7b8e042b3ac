/*
 * Lays out a single-label table row with a disclosure indicator and a full-width separator; the
 * label is repositioned on every layout.
 */
#include "src/ui/OneLabelRowCell.hpp"

#include <algorithm>

#include "platform/ui/Font.hpp"

namespace tavlin {

OneLabelRowCell::OneLabelRowCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, std::move(reuseIdentifier)),
      nameLabel_(std::make_shared<kit::Label>()) {
  separatorInset = {0, 0, 0, 0};
  setAccessoryType(kit::TableViewCellAccessoryType::disclosureIndicator);
  nameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  nameLabel_->setTextColor(kit::Color::darkGray());
  contentView()->addSubview(nameLabel_);
}

void OneLabelRowCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  // The label starts 16 in and leaves 8 on the right; the width is clamped at 0, e.g. a 320-wide
  // content view gives 296.
  nameLabel_->setFrame({16, 0, std::max(0.0, b.width() - 24), b.height()});
}

}  // namespace tavlin
