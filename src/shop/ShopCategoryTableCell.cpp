/*
 * Lays out one category row: a square, cropped picture on the left that its layer makes round, the
 * category's name, and a disclosure chevron on the right. Both configure overloads pass into show,
 * which sets the name and loads the picture through the shared image cache. styleShopImage takes
 * the corner radius from the picture's current height. It is therefore applied again from the
 * constructor, after every selection change and at the end of each layout.
 */
#include "src/shop/ShopCategoryTableCell.hpp"

#include <algorithm>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/ShopChildCategory.hpp"
#include "src/model/ShopSubCategory.hpp"
#include "src/shop/ShopLinks.hpp"

namespace tavlin {

namespace {

constexpr double kMargin = 16;
constexpr double kDisclosureWidth = 20;

}  // namespace

ShopCategoryTableCell::ShopCategoryTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      shopImgV_(std::make_shared<kit::ImageView>()),
      shopTitleLabel_(std::make_shared<kit::Label>()),
      disclosureImage_(std::make_shared<kit::ImageView>(kit::TableViewCell::disclosureChevron())) {
  shopImgV_->setContentMode(kit::ContentMode::scaleAspectFill);
  shopImgV_->setBackgroundColor(kit::Color{0.95, 0.95, 0.95, 1});
  shopTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  shopTitleLabel_->setTextColor(kit::Color::black());
  disclosureImage_->setContentMode(kit::ContentMode::center);
  disclosureImage_->setTintColor(kit::Color::lightGray());
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           shopImgV_, shopTitleLabel_, disclosureImage_})
    contentView()->addSubview(view);
  // The picture's frame may not have its final size yet; layoutSubviews applies the style again
  // once it does.
  styleShopImage();
}

void ShopCategoryTableCell::styleShopImage() {
  auto& layer = shopImgV_->layer();
  layer.borderWidth = 1;
  layer.borderColor = kit::Color::white();
  // Half the height gives a circle only because layoutSubviews keeps the picture square; at a side
  // of 64 the radius is 32.
  layer.cornerRadius = shopImgV_->frame().size.height / 2;
  shopImgV_->setClipsToBounds(true);
}

void ShopCategoryTableCell::setSelected(bool selected, bool animated) {
  // The base selection runs first, then the picture's border and rounding are set again.
  kit::TableViewCell::setSelected(selected, animated);
  styleShopImage();
}

void ShopCategoryTableCell::configure(const ShopChildCategory& category) {
  show(category.name, category.imageUrl);
}

void ShopCategoryTableCell::configure(const ShopSubCategory& category) {
  show(category.name, category.imageUrl);
}

void ShopCategoryTableCell::show(const std::string& name,
                                 const std::optional<std::string>& imageUrl) {
  shopTitleLabel_->setText(name);
  // Through the cache, which keeps a reused row from ever showing the previous row's picture.
  const auto address = imageUrl ? ShopLinks::webAddress(*imageUrl) : std::nullopt;
  if (!address) {
    kit::ImageCache::shared().setImage(shopImgV_, std::nullopt, kit::Image::named(kNoImageName));
    return;
  }
  // Held weakly, so a pending load does not keep the view alive; if the view is gone when the load
  // completes, nothing happens.
  std::weak_ptr<kit::ImageView> picture = shopImgV_;
  kit::ImageCache::shared().setImage(
      shopImgV_, *address, nullptr,
      [picture](std::shared_ptr<kit::Image> image, std::optional<kit::ImageLoadError> error,
                const std::string&) {
        auto view = picture.lock();
        // Only a failed load with no image swaps in no_image; a failure of kind superseded leaves
        // the view untouched.
        if (view && !image && error && error->kind != kit::ImageLoadError::Kind::superseded)
          view->setImage(kit::Image::named(kNoImageName));
      });
}

void ShopCategoryTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // In a row shorter than 64 the picture shrinks to the row's height, and it is centred
  // vertically: in an 80-point row it is 64 tall at y 8.
  const double side = std::min(kImageSide, bounds.size.height);
  shopImgV_->setFrame({kMargin, (bounds.size.height - side) / 2, side, side});
  // At width 375 the title starts at 16 + 64 + 16 = 96 and the chevron at 375 − 16 − 20 = 339, so
  // the title is 339 − 4 − 96 = 239 wide; max keeps the width from going negative in narrow rows.
  const double titleLeft = kMargin + side + kMargin;
  const double disclosureLeft = bounds.size.width - kMargin - kDisclosureWidth;
  shopTitleLabel_->setFrame(
      {titleLeft, 0, std::max(0.0, disclosureLeft - 4 - titleLeft), bounds.size.height});
  disclosureImage_->setFrame({disclosureLeft, 0, kDisclosureWidth, bounds.size.height});
  // Styled again after the frame changes, so the radius follows the new side.
  styleShopImage();
}

}  // namespace tavlin
