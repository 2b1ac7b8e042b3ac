/*
 * Builds two kinds of home-grid cells: the featured category tile, whose cover picture and name
 * come from configure, and the see-more card, whose words are fixed. Each constructor makes and
 * styles its subviews once. layoutSubviews then sizes them to the content area on every layout
 * pass, so the frames follow any cell size.
 */
#include "src/discovery/FeaturedCollectionCell.hpp"

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/ui/WebAddress.hpp"
#include "src/model/FeaturedCategory.hpp"

namespace tavlin {

namespace {

// Height of the name strip laid over the bottom of the picture.
constexpr double kTitleHeight = 30;

}  // namespace

FeaturedCollectionCell::FeaturedCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(kit::Color::white());
  contentView()->setClipsToBounds(true);
  imageView_ = std::make_shared<kit::ImageView>();
  imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  imageView_->setClipsToBounds(true);
  // Light grey shows while no picture is set.
  imageView_->setBackgroundColor(kit::Color{0.93, 0.93, 0.93, 1});
  contentView()->addSubview(imageView_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 14));
  titleLabel_->setTextColor(kit::Color::white());
  // Translucent black behind the white text keeps the name readable over any picture.
  titleLabel_->setBackgroundColor(kit::Color{0, 0, 0, 0.35});
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  contentView()->addSubview(titleLabel_);
}

void FeaturedCollectionCell::configure(const std::shared_ptr<FeaturedCategory>& category) {
  featuredCategory_ = category;
  // Usable means there is a category and a cover address, and that address passes isWebAddress.
  const bool usable = category && category->coverImageURL && isWebAddress(*category->coverImageURL);
  // Through the cache even without an address: that also drops a late picture of the last use.
  kit::ImageCache::shared().setImage(imageView_, usable ? category->coverImageURL : std::nullopt);
  // A missing category or name sets empty text, so a reused cell drops its last name.
  titleLabel_->setText(category && category->name ? *category->name : std::string());
}

void FeaturedCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const auto area = contentView()->bounds();
  imageView_->setFrame(area);
  // The picture fills the cell and the strip sits on its bottom edge: a 160 by 200 area puts the
  // strip at (0, 170, 160, 30).
  titleLabel_->setFrame({0, area.height() - kTitleHeight, area.width(), kTitleHeight});
}

SeeMoreCollectionCell::SeeMoreCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  contentView()->setBackgroundColor(kit::Color::white());
  label_ = std::make_shared<kit::Label>();
  label_->setText(kText);
  label_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  label_->setTextColor(kit::Color::black());
  label_->setTextAlignment(kit::TextAlignment::center);
  contentView()->addSubview(label_);
}

void SeeMoreCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  // The label covers the whole cell, so its centred words sit in the middle.
  label_->setFrame(contentView()->bounds());
}

}  // namespace tavlin
