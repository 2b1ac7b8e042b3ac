/*
 * Declares the good's card cell and the interface it reports through. The cell owns its subviews,
 * exposes them read-only, and calls back on its delegate for the shop button and the designer
 * link. A cell whose delegate is gone ignores both taps.
 */
#pragma once
// One good of a room: its picture, name, price, a "See More By" link to its designer and a shop
// button. The button's and the link's tags carry the row; the room screen handles both.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class RoomItemDetails;
class RoomDetailTableCell;

class RoomDetailTableCellDelegate {
 public:
  virtual ~RoomDetailTableCellDelegate() = default;
  // Called on the button's touch-up; the button's tag is the row passed to configure.
  virtual void roomDetailTableCellDidTapShopNow(RoomDetailTableCell& cell, kit::Button& button) = 0;
  // Called on a tap on the designer label, passing the label whose tag holds the row.
  virtual void roomDetailTableCellDidTapDesigner(RoomDetailTableCell& cell, kit::Label& label) = 0;
};

class RoomDetailTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "itemTableCell";
  static constexpr char kShopNowIdentifier[] = "RoomDetailTableCell.btnShopNow";
  static constexpr char kDesignerIdentifier[] = "RoomDetailTableCell.lblItemDesigner";
  static constexpr char kSeeMorePrefix[] = "See More By ";

  explicit RoomDetailTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  void configure(const RoomItemDetails& item, int row);
  void btnShopNowClicked(kit::Button& sender);
  void actionTapped(kit::GestureRecognizer& recognizer);

  // Set by the owning screen for each row it hands out; weak, so the cell does not keep that
  // screen alive.
  std::weak_ptr<RoomDetailTableCellDelegate> delegate;

  const std::shared_ptr<kit::View>& containerView() const { return containerView_; }
  const std::shared_ptr<kit::Button>& btnShopNow() const { return btnShopNow_; }
  const std::shared_ptr<kit::ImageView>& roomImageV() const { return roomImageV_; }
  const std::shared_ptr<kit::Label>& lblItemDesigner() const { return lblItemDesigner_; }
  const std::shared_ptr<kit::Label>& lblItemName() const { return lblItemName_; }
  const std::shared_ptr<kit::Label>& lblItemPrice() const { return lblItemPrice_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "RoomDetailTableCell"; }

 private:
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> clippingView_;
  std::shared_ptr<kit::Button> btnShopNow_;
  std::shared_ptr<kit::ImageView> roomImageV_;
  std::shared_ptr<kit::Label> lblItemDesigner_;
  std::shared_ptr<kit::Label> lblItemName_;
  std::shared_ptr<kit::Label> lblItemPrice_;
  // Set on the first configure; after that the targets are not added again.
  bool wired_ = false;
};

}  // namespace tavlin
