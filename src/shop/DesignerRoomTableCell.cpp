/*
 * Builds the room card once in the constructor and places it in layoutSubviews. configure only
 * hooks up the button and requests the picture for the row's room. A tap on the button is
 * forwarded to the weak delegate, which tells the rooms apart by the button's tag set by the
 * owning screen.
 */
#include "src/shop/DesignerRoomTableCell.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/Globals.hpp"
#include "src/shop/OffersTableCell.hpp"
#include "src/shop/ShopLinks.hpp"

namespace tavlin {

DesignerRoomTableCell::DesignerRoomTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      containerView_(std::make_shared<kit::View>()),
      clippingView_(std::make_shared<kit::View>()),
      roomImageV_(std::make_shared<kit::ImageView>()),
      lblRoomName_(std::make_shared<kit::Label>()),
      btnViewRoom_(std::make_shared<kit::Button>()) {
  roomImageV_->setContentMode(kit::ContentMode::scaleAspectFill);
  btnViewRoom_->accessibilityIdentifier = kViewRoomIdentifier;
  btnViewRoom_->setTitle("VIEW ROOM", kit::ControlState::normal);
  btnViewRoom_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  btnViewRoom_->setBackgroundColor(accentColor);
  btnViewRoom_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
  clippingView_->addSubview(roomImageV_);
  clippingView_->addSubview(lblRoomName_);
  clippingView_->addSubview(btnViewRoom_);
  // The container holds the clipping view, which holds the picture, the name label and the button;
  // both layers are passed to styleShopCard.
  containerView_->addSubview(clippingView_);
  contentView()->addSubview(containerView_);
  styleShopCard(*containerView_, *clippingView_);
}

void DesignerRoomTableCell::configure(const DesignerRooms& room) {
  // Wired once, on the first configure, because the target needs a shared pointer to this cell.
  if (!wired_) {
    wired_ = true;
    btnViewRoom_->addTarget(std::static_pointer_cast<DesignerRoomTableCell>(shared_from_this()),
                            &DesignerRoomTableCell::btnViewRoomClicked,
                            kit::ControlEvent::touchUpInside);
  }
  // Always through the cache: a room without a picture shows none, never the row's earlier one.
  kit::ImageCache::shared().setImage(
      roomImageV_, room.roomImageURL ? ShopLinks::webAddress(*room.roomImageURL) : std::nullopt);
}

void DesignerRoomTableCell::btnViewRoomClicked(kit::Button& sender) {
  // Nothing happens once the delegate is gone.
  if (auto target = delegate.lock())
    target->designerRoomTableCellDidTapViewRoom(sender);
}

void DesignerRoomTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // The card is inset 8 at each side, 6 at the top and 8 at the bottom, so a 375 by 220 row gives
  // a 359 by 206 card.
  const kit::Rect card{8, 6, bounds.size.width - 16, bounds.size.height - 14};
  containerView_->setFrame(card);
  clippingView_->setFrame({0, 0, card.size.width, card.size.height});
  roomImageV_->setFrame(clippingView_->bounds());
  // A 104 by 32 button, 12 in from the card's right and bottom edges.
  btnViewRoom_->setFrame({card.size.width - 116, card.size.height - 44, 104, 32});
}

}  // namespace tavlin
