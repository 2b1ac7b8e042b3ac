/*
 * Sets up one label in the constructor, lets configure change its text and font, and stretches it
 * over the cell in layoutSubviews.
 */
#include "src/discovery/FeedTextCollectionCell.hpp"

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"

namespace tavlin {

namespace {

constexpr double kHorizontalMargin = 12;

}  // namespace

FeedTextCollectionCell::FeedTextCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)),
      label_(std::make_shared<kit::Label>()) {
  setBackgroundColor(kit::Color::white());
  label_->accessibilityIdentifier = kLabelIdentifier;
  label_->setTextAlignment(kit::TextAlignment::center);
  // Zero lines lets long text wrap over as many lines as the height allows.
  label_->setNumberOfLines(0);
  label_->setTextColor(kit::Color::black());
  contentView()->addSubview(label_);
}

void FeedTextCollectionCell::configure(const std::string& text,
                                       const std::string& fontName,
                                       double fontSize) {
  label_->setText(text);
  // The font is set on every configure, so a reused cell never keeps a previous row's font.
  label_->setFont(kit::Font::namedOrSystem(fontName, fontSize));
}

void FeedTextCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  // The label spans the full height with 12 points on each side, e.g. 296 wide in a 320-point
  // cell.
  label_->setFrame({kHorizontalMargin, 0, std::max(0.0, bounds.width() - 2 * kHorizontalMargin),
                    bounds.height()});
}

}  // namespace tavlin
