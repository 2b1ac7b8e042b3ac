/*
 * Shows a category row: the name comes from the base one-label layout, and a caption label sits at
 * the trailing edge. show fills both texts and asks for a new layout. layoutSubviews lets the base
 * class place the name first, then narrows the name so it ends 8 points before a non-empty
 * caption.
 */
#include "src/shop/GenderCategoryCell.hpp"

#include <algorithm>

#include "platform/ui/Font.hpp"
#include "src/model/GenderItemSubCategory.hpp"
#include "src/shop/CachedCategories.hpp"

namespace tavlin {

namespace {

// Fixed caption width. On a 320-point content view the caption spans x 248 to 312, leaving 8
// points at the right; a name starting at x 16 is cut to 248 - 8 - 16 = 224 points.
constexpr double kGenderLabelWidth = 64;

}  // namespace

GenderCategoryCell::GenderCategoryCell(std::string reuseIdentifier)
    : OneLabelRowCell(std::move(reuseIdentifier)), genderLabel_(std::make_shared<kit::Label>()) {
  genderLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 11));
  genderLabel_->setTextColor(kit::Color::lightGray());
  genderLabel_->setTextAlignment(kit::TextAlignment::right);
  contentView()->addSubview(genderLabel_);
}

void GenderCategoryCell::show(const GenderItemSubCategory& category,
                              const CachedCategories& cached) {
  nameLabel()->setText(category.name);
  genderLabel_->setText(cached.captionOf(category.id));
  setNeedsLayout();
}

void GenderCategoryCell::layoutSubviews() {
  OneLabelRowCell::layoutSubviews();
  const kit::Rect b = contentView()->bounds();
  genderLabel_->setFrame(
      {std::max(0.0, b.width() - 8 - kGenderLabelWidth), 0, kGenderLabelWidth, b.height()});
  // The name stops short of the caption when there is one.
  if (!genderLabel_->text().empty()) {
    auto frame = nameLabel()->frame();
    frame.size.width = std::max(0.0, genderLabel_->frame().minX() - 8 - frame.minX());
    nameLabel()->setFrame(frame);
  }
}

}  // namespace tavlin
