/*
 * Lays out a shop row in one of two forms: a banner whose height follows its downloaded picture,
 * or a round logo with a title and chevron. Both pictures load through the shared image cache. The
 * shop tab calls configure or configureHeader for each row; the image callbacks write back a
 * placeholder or the banner height. layoutSubviews turns the stored height into frames and
 * reapplies the logo's rounding.
 */
#include "src/shop/ShopTableCell.hpp"

#include <algorithm>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/ShopCategories.hpp"
#include "src/shop/ShopLinks.hpp"

namespace tavlin {

ShopTableCell::ShopTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      shopImgV_(std::make_shared<kit::ImageView>()),
      headerImageView_(std::make_shared<kit::ImageView>()),
      shopTitleLabel_(std::make_shared<kit::Label>()),
      disclosureImage_(std::make_shared<kit::ImageView>(kit::TableViewCell::disclosureChevron())) {
  shopImgV_->setContentMode(kit::ContentMode::scaleAspectFill);
  shopImgV_->setBackgroundColor(kit::Color{0.95, 0.95, 0.95, 1});
  headerImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  headerImageView_->setClipsToBounds(true);
  shopTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  shopTitleLabel_->setTextColor(kit::Color::black());
  disclosureImage_->setContentMode(kit::ContentMode::center);
  disclosureImage_->setTintColor(kit::Color::lightGray());
  // The banner is added first, so it sits beneath the logo, title and chevron.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           headerImageView_, shopImgV_, shopTitleLabel_, disclosureImage_})
    contentView()->addSubview(view);
  // The frame is still empty here, so the corner radius is 0 until the first layout.
  styleShopImage();
}

void ShopTableCell::styleShopImage() {
  auto& layer = shopImgV_->layer();
  layer.borderWidth = 1;
  layer.borderColor = kit::Color::white();
  // Half the frame height makes the 64-point logo a circle of radius 32; this is recomputed after
  // layout and after every selection change.
  layer.cornerRadius = shopImgV_->frame().size.height / 2;
  shopImgV_->setClipsToBounds(true);
}

void ShopTableCell::setSelected(bool selected, bool animated) {
  kit::TableViewCell::setSelected(selected, animated);
  styleShopImage();
}

void ShopTableCell::configure(const ShopCategories& category) {
  shopImgV_->setHidden(false);
  shopTitleLabel_->setText(category.name);
  // With no image address, or one webAddress turns into nothing, the no_image picture shows at
  // once.
  const auto address = category.imageUrl ? ShopLinks::webAddress(*category.imageUrl) : std::nullopt;
  if (!address) {
    kit::ImageCache::shared().setImage(shopImgV_, std::nullopt, kit::Image::named(kNoImageName));
    return;
  }
  std::weak_ptr<kit::ImageView> logo = shopImgV_;
  kit::ImageCache::shared().setImage(
      shopImgV_, *address, nullptr,
      [logo](std::shared_ptr<kit::Image> image, std::optional<kit::ImageLoadError> error,
             const std::string&) {
        auto view = logo.lock();
        // Any failed load except a superseded one swaps in no_image; the weak pointer skips a view
        // that is already gone.
        if (view && !image && error && error->kind != kit::ImageLoadError::Kind::superseded)
          view->setImage(kit::Image::named(kNoImageName));
      });
}

void ShopTableCell::configureHeader(const std::optional<std::string>& imageURL) {
  headerImageView_->setHidden(false);
  const auto address = imageURL ? ShopLinks::webAddress(*imageURL) : std::nullopt;
  if (!address) {
    // Turns away a banner still loading for the row's earlier use.
    kit::ImageCache::shared().setImage(headerImageView_, std::nullopt);
    return;
  }
  // The callback holds the cell weakly, so a cell freed before the download ends is skipped.
  std::weak_ptr<ShopTableCell> weak = std::static_pointer_cast<ShopTableCell>(shared_from_this());
  kit::ImageCache::shared().setImage(
      headerImageView_, *address, nullptr,
      [weak](std::shared_ptr<kit::Image> image, std::optional<kit::ImageLoadError> error,
             const std::string&) {
        auto cell = weak.lock();
        if (!cell || (error && error->kind == kit::ImageLoadError::Kind::superseded))
          return;
        // A failed download stores 0, which layoutSubviews treats as the full row height.
        cell->headerImageVHeight_ = image ? image->size().height : 0;
        cell->setNeedsLayout();
      });
}

void ShopTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // The banner is as tall as its picture, within the row.
  headerImageView_->setFrame(
      {0, 0, bounds.size.width,
       std::min(bounds.size.height,
                headerImageVHeight_ > 0 ? headerImageVHeight_ : bounds.size.height)});
  // The logo is centred vertically, so a 95-point row puts it at y 15.5.
  shopImgV_->setFrame({16, (bounds.size.height - kLogoSize) / 2, kLogoSize, kLogoSize});
  // The title starts at x 96 and leaves 40 points on the right for the chevron; a row 375 wide
  // gives it 239, and it never goes below 0.
  shopTitleLabel_->setFrame({96, 0, std::max(0.0, bounds.size.width - 136), bounds.size.height});
  disclosureImage_->setFrame({bounds.size.width - 32, 0, 20, bounds.size.height});
  // Rounding is redone after the logo's frame is set, so the radius matches the new height.
  styleShopImage();
}

}  // namespace tavlin
