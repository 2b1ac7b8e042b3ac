/*
 * Implements the carousel tile: a clipped aspect-fill picture over a one-line centred title, where
 * configure refills both on reuse and layoutSubviews splits the content area between them.
 */
#include "src/discovery/SimpleItemCollectionCell.hpp"

#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/ui/WebAddress.hpp"

namespace tavlin {

namespace {

constexpr char kSimpleItemCollectionCellTitleFontName[] = "AvenirNext-Medium";
constexpr double kSimpleItemCollectionCellTitleFontSize = 13;
// Fills the picture area while no image is shown, for instance when the address is not a web
// address.
constexpr kit::Color kPictureBackdrop{0.93, 0.93, 0.93, 1};
constexpr kit::Color kSimpleItemCollectionCellInk{0.13, 0.13, 0.15, 1};

}  // namespace

SimpleItemCollectionCell::SimpleItemCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(kit::Color::white());
  contentView()->setClipsToBounds(true);
  itemImageView_ = std::make_shared<kit::ImageView>();
  itemImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  itemImageView_->setClipsToBounds(true);
  itemImageView_->setBackgroundColor(kPictureBackdrop);
  contentView()->addSubview(itemImageView_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  titleLabel_->setFont(kit::Font::namedOrSystem(kSimpleItemCollectionCellTitleFontName,
                                                kSimpleItemCollectionCellTitleFontSize));
  titleLabel_->setTextColor(kSimpleItemCollectionCellInk);
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  contentView()->addSubview(titleLabel_);
}

void SimpleItemCollectionCell::configure(const std::string& imageURL, const std::string& title) {
  // Through the cache even without an address: that also drops a late picture of the last use.
  kit::ImageCache::shared().setImage(
      itemImageView_, isWebAddress(imageURL) ? std::optional<std::string>(imageURL) : std::nullopt);
  titleLabel_->setText(title);
}

void SimpleItemCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const auto area = contentView()->bounds();
  // The title keeps a fixed 30-point strip at the bottom and the picture takes the rest: a 120 by
  // 150 tile gives a 120-high picture and the title from 120 to 150; under 30 high the picture
  // collapses to zero and the content view's clipping cuts the title.
  const double pictureHeight = std::max(0.0, area.height() - kTitleHeight);
  itemImageView_->setFrame({0, 0, area.width(), pictureHeight});
  titleLabel_->setFrame({0, pictureHeight, area.width(), kTitleHeight});
}

}  // namespace tavlin
