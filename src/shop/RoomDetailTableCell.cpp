/*
 * Builds the card row for one good of a room: the picture on the left, name, price and designer
 * link stacked beside it, and a shop button on the right, all inside a shadowed clipping view. The
 * constructor styles and nests the views. configure fills them for each row and, on its first call
 * only, wires the button and a tap on the designer label to this cell. The two handlers forward to
 * the weakly held delegate, which reads the row back from the sender's tag.
 */
#include "src/shop/RoomDetailTableCell.hpp"

#include "platform/ui/AttributedString.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/model/Globals.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/shop/OffersTableCell.hpp"
#include "src/shop/ShopLinks.hpp"

namespace tavlin {

RoomDetailTableCell::RoomDetailTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      containerView_(std::make_shared<kit::View>()),
      clippingView_(std::make_shared<kit::View>()),
      btnShopNow_(std::make_shared<kit::Button>()),
      roomImageV_(std::make_shared<kit::ImageView>()),
      lblItemDesigner_(std::make_shared<kit::Label>()),
      lblItemName_(std::make_shared<kit::Label>()),
      lblItemPrice_(std::make_shared<kit::Label>()) {
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  btnShopNow_->accessibilityIdentifier = kShopNowIdentifier;
  btnShopNow_->setTitle("SHOP NOW", kit::ControlState::normal);
  btnShopNow_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  btnShopNow_->setBackgroundColor(accentColor);
  btnShopNow_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 12));
  lblItemDesigner_->accessibilityIdentifier = kDesignerIdentifier;
  roomImageV_->setContentMode(kit::ContentMode::scaleAspectFill);
  roomImageV_->setClipsToBounds(true);
  lblItemName_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 14));
  lblItemPrice_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  lblItemPrice_->setTextColor(kit::Color::darkGray());
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           roomImageV_, lblItemName_, lblItemPrice_, lblItemDesigner_, btnShopNow_})
    clippingView_->addSubview(view);
  containerView_->addSubview(clippingView_);
  contentView()->addSubview(containerView_);
  styleShopCard(*containerView_, *clippingView_);
}

void RoomDetailTableCell::configure(const RoomItemDetails& item, int row) {
  // Requires the cell to be owned by a shared_ptr by the time configure runs.
  auto self = std::static_pointer_cast<RoomDetailTableCell>(shared_from_this());
  // Wiring happens once per cell object: a reused cell is configured again for every row, and
  // adding targets each time would stack duplicate handlers.
  if (!wired_) {
    wired_ = true;
    btnShopNow_->addTarget(self, &RoomDetailTableCell::btnShopNowClicked,
                           kit::ControlEvent::touchUpInside);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, &RoomDetailTableCell::actionTapped);
    lblItemDesigner_->addGestureRecognizer(tap);
  }
  // Tags are reset on every configure, so a reused cell reports its current row, not the row it
  // was first shown at.
  btnShopNow_->setTag(row);
  lblItemDesigner_->setTag(row);
  lblItemName_->setText(item.item_name.value_or(""));
  lblItemPrice_->setText(item.priceText());

  const kit::Font nameFont = kit::Font::boldSystemFont(11);
  lblItemDesigner_->setFont(nameFont);
  // The prefix runs in 10-point regular and the designer's name in 11-point bold, both black; a
  // missing name leaves just the prefix.
  kit::AttributedString text(kSeeMorePrefix,
                             {{kit::TextAttribute::foregroundColor, kit::Color::black()},
                              {kit::TextAttribute::font, kit::Font::systemFont(10)}});
  text.append(kit::AttributedString(item.designer_name.value_or(""),
                                    {{kit::TextAttribute::foregroundColor, kit::Color::black()},
                                     {kit::TextAttribute::font, nameFont}}));
  lblItemDesigner_->setAttributedText(text);
  lblItemDesigner_->setUserInteractionEnabled(true);

  // Always through the cache: an item without a picture shows none, never the row's earlier one.
  std::optional<std::string> address;
  if (item.item_Images && !item.item_Images->empty())
    address = ShopLinks::webAddress(item.item_Images->front());
  kit::ImageCache::shared().setImage(roomImageV_, address);
}

void RoomDetailTableCell::btnShopNowClicked(kit::Button& sender) {
  if (auto target = delegate.lock())
    target->roomDetailTableCellDidTapShopNow(*this, sender);
}

void RoomDetailTableCell::actionTapped(kit::GestureRecognizer& recognizer) {
  auto target = delegate.lock();
  // The delegate gets the tapped label itself so it can read the row from its tag; a recognizer
  // whose view is not a label reports nothing.
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  if (target && label)
    target->roomDetailTableCellDidTapDesigner(*this, *label);
}

void RoomDetailTableCell::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect bounds = contentView()->bounds();
  // A 120-point row on a 320-point content view gives a 304 by 110 container at (8, 4). The
  // clipping view inside is 300 by 106, so the picture is a 106-point square. Text starts at x 116
  // with width 304 - 116 - 96 = 92, and the button sits at (210, 38).
  const kit::Rect card{8, 4, bounds.size.width - 16, bounds.size.height - 10};
  containerView_->setFrame(card);
  // The card sits 2 points inside its container, whose colour marks the highlighted row.
  clippingView_->setFrame({2, 2, card.size.width - 4, card.size.height - 4});
  const double h = card.size.height - 4;
  roomImageV_->setFrame({0, 0, h, h});
  const double textX = h + 10;
  const double textW = std::max(0.0, card.size.width - textX - 96);
  lblItemName_->setFrame({textX, 6, textW, 22});
  lblItemPrice_->setFrame({textX, 30, textW, 20});
  lblItemDesigner_->setFrame({textX, 54, textW, 20});
  btnShopNow_->setFrame({card.size.width - 94, (h - 30) / 2, 82, 30});
}

}  // namespace tavlin
