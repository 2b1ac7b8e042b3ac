/*
 * Builds one offer card: a shadowed container holds a clipping view, which holds the aspect-filled
 * picture and a designer strip along the card's foot. The constructor nests and styles the views
 * once. configure runs on every reuse, hides the strip and swaps the picture through the shared
 * image cache. layoutSubviews insets the card inside the row.
 */
#include "src/shop/OffersTableCell.hpp"

#include "platform/ui/ImageCache.hpp"
#include "src/model/Offers.hpp"
#include "src/shop/ShopLinks.hpp"

namespace tavlin {

// The shadow is set on the outer view and the clipping on the inner one, so clipping the picture
// does not also cut off the shadow.
void styleShopCard(kit::View& containerView, kit::View& clippingView) {
  containerView.setBackgroundColor(kit::Color::clear());
  auto& shadow = containerView.layer();
  shadow.shadowOpacity = 1;
  shadow.shadowRadius = 0;
  shadow.shadowColor = kit::Color::lightGray();
  shadow.shadowOffset = {0, 3};
  clippingView.layer().cornerRadius = 0;
  clippingView.setBackgroundColor(kit::Color::white());
  clippingView.setClipsToBounds(true);
}

OffersTableCell::OffersTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      containerView_(std::make_shared<kit::View>()),
      clippingView_(std::make_shared<kit::View>()),
      offerImageV_(std::make_shared<kit::ImageView>()),
      designerView_(std::make_shared<kit::View>()) {
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  offerImageV_->setContentMode(kit::ContentMode::scaleAspectFill);
  clippingView_->addSubview(offerImageV_);
  clippingView_->addSubview(designerView_);
  containerView_->addSubview(clippingView_);
  contentView()->addSubview(containerView_);
  styleShopCard(*containerView_, *clippingView_);
}

void OffersTableCell::configure(const Offers& offer) {
  designerView_->setHidden(true);
  // An offer without a usable picture address shows an empty card rather than another offer's.
  const auto address = offer.offerImageURL ? ShopLinks::webAddress(*offer.offerImageURL)
                                           : std::nullopt;
  kit::ImageCache::shared().setImage(offerImageV_, address);
}

void OffersTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // The card sits 8 points in from each side, 6 below the row's top and 8 above its bottom.
  const kit::Rect card{8, 6, bounds.size.width - 16, bounds.size.height - 14};
  containerView_->setFrame(card);
  clippingView_->setFrame({0, 0, card.size.width, card.size.height});
  offerImageV_->setFrame(clippingView_->bounds());
  // A 200-point row on a 320-point content view gives a 304 by 186 card at (8, 6); the strip
  // covers its last 44 points, from y 142.
  designerView_->setFrame({0, card.size.height - 44, card.size.width, 44});
}

}  // namespace tavlin
