/*
 * Sets up and lays out one category filter row. The constructor builds a name label and a
 * check-mark button that takes no touches. `configure` fills the label from a category, and
 * `setCurrent` switches the colour and shows or hides the check. The category is held weakly, so
 * `category()` returns null once its owner lets it go.
 */
#include "src/discovery/CategoryFilterTableCell.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "src/model/ClothItemCategory.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

namespace {

constexpr double kSideInset = 16;
constexpr double kCheckSide = 24;
constexpr kit::Color kLightGray{0.67, 0.67, 0.67, 1};

}  // namespace

CategoryFilterTableCell::CategoryFilterTableCell(std::string reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, std::move(reuseIdentifier)) {
  categoryNameLabel_ = std::make_shared<kit::Label>();
  categoryNameLabel_->accessibilityIdentifier = kNameLabelIdentifier;
  categoryNameLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  contentView()->addSubview(categoryNameLabel_);
  rightButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  rightButton_->accessibilityIdentifier = kRightButtonIdentifier;
  rightButton_->setImage(kit::TableViewCell::checkmark(), kit::ControlState::normal);
  rightButton_->setTintColor(accentColor);
  // The check is only a marker, so touches on it fall through to the row.
  rightButton_->setUserInteractionEnabled(false);
  contentView()->addSubview(rightButton_);
}

void CategoryFilterTableCell::configure(const std::shared_ptr<ClothItemCategory>& category) {
  category_ = category;
  // A null category clears the weak reference but leaves the label's previous text.
  if (!category)
    return;
  categoryNameLabel_->setText(kit::Text::uppercased(category->name) + " (" +
                              std::to_string(category->itemCountInCollection) + ")");
}

void CategoryFilterTableCell::setCurrent(bool current) {
  categoryNameLabel_->setTextColor(current ? accentColor : kLightGray);
  rightButton_->setAlpha(current ? 1 : 0);
}

void CategoryFilterTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  // The label gets the width left after both insets and the check. A 320-wide row gives 320 - 32 -
  // 24 = 264, and max keeps a very narrow row from going negative.
  categoryNameLabel_->setFrame(
      kit::Rect(kSideInset, 0, std::max(0.0, b.width() - 2 * kSideInset - kCheckSide), b.height()));
  // The check sits one inset from the right edge and is centred vertically, so in a 40-high row it
  // spans y 8 to 32.
  rightButton_->setFrame(kit::Rect(b.width() - kSideInset - kCheckSide,
                                   (b.height() - kCheckSide) / 2, kCheckSide, kCheckSide));
}

}  // namespace tavlin
