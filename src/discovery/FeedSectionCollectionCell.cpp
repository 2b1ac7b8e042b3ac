/*
 * Builds the card once in the constructor, with both labels and the arrow inside one container
 * view, and places them in layoutSubviews from the margins that setCardStyle stores. A tap
 * recognizer on the container forwards finished taps to the weak delegate.
 */
#include "src/discovery/FeedSectionCollectionCell.hpp"

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// The same value in all three channels, used for the content view in both styles and for the card
// itself.
constexpr kit::Color kCardColor{0xF7 / 255.0, 0xF7 / 255.0, 0xF7 / 255.0, 1};
constexpr double kSideMargin = 16;
constexpr double kArrowWidth = 24;

}  // namespace

FeedSectionCollectionCell::FeedSectionCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  container_ = std::make_shared<kit::View>();
  container_->accessibilityIdentifier = kContainerIdentifier;
  container_->setUserInteractionEnabled(true);
  container_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      [this](kit::GestureRecognizer& recognizer) { containerTapped(recognizer); }));
  contentView()->addSubview(container_);

  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  titleLabel_->setTextColor(kit::Color::black());
  container_->addSubview(titleLabel_);
  subtitleLabel_ = std::make_shared<kit::Label>();
  subtitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 14));
  subtitleLabel_->setTextColor(kit::Color::darkGray());
  container_->addSubview(subtitleLabel_);
  disclosureButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  disclosureButton_->setImage(kit::TableViewCell::disclosureChevron(), kit::ControlState::normal);
  disclosureButton_->setTintColor(kit::Color::darkGray());
  // The arrow takes no touches, so a tap on it reaches the container's recognizer.
  disclosureButton_->setUserInteractionEnabled(false);
  container_->addSubview(disclosureButton_);
  setCardStyle(true);
}

void FeedSectionCollectionCell::setCardStyle(bool card) {
  cardStyle_ = card;
  // Set in both styles, so the flat row's clear container shows this color through it.
  contentView()->setBackgroundColor(kCardColor);
  if (card) {
    container_->setBackgroundColor(kCardColor);
    disclosureButton_->setHidden(false);
    containerTop_ = containerBottom_ = kCardMargin;
    UIUtil::addCardShadow(*container_, kCardCornerRadius);
  } else {
    container_->setBackgroundColor(kit::Color::clear());
    disclosureButton_->setHidden(true);
    containerTop_ = containerBottom_ = 0;
  }
  setNeedsLayout();
}

void FeedSectionCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const auto area = contentView()->bounds();
  const double margin = cardStyle_ ? kCardMargin : 0;
  // E.g. a 375 by 100 cell in card style puts the container at 12, 12, 351 wide and 76 high; in
  // flat style it fills the bounds. Both sizes clamp at 0.
  container_->setFrame({margin, containerTop_, std::max(0.0, area.width() - 2 * margin),
                        std::max(0.0, area.height() - containerTop_ - containerBottom_)});
  const auto inner = container_->bounds();
  // Leaves both side margins and the arrow's width: 351 - 32 - 24 = 295 in the example.
  const double textWidth = std::max(0.0, inner.width() - 2 * kSideMargin - kArrowWidth);
  const double half = inner.height() / 2;
  // The title ends at the vertical middle and the subtitle starts there, so the pair stays centred
  // as a whole.
  titleLabel_->setFrame({kSideMargin, half - 24, textWidth, 24});
  subtitleLabel_->setFrame({kSideMargin, half, textWidth, 22});
  disclosureButton_->setFrame({inner.width() - kSideMargin - kArrowWidth, 0, kArrowWidth,
                               inner.height()});
}

void FeedSectionCollectionCell::containerTapped(kit::GestureRecognizer& recognizer) {
  // Only a finished tap reaches the delegate, and nothing happens once the delegate is gone.
  if (recognizer.state() != kit::GestureRecognizer::State::ended) return;
  if (const auto listener = delegate.lock())
    listener->feedSectionCollectionCellDidTapContainer(*this);
}

}  // namespace tavlin
