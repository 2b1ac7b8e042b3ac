#pragma once
// One room in a designer's rooms list: the room's picture on a card and a button that opens it.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class DesignerRooms;

class DesignerRoomTableCellDelegate {
 public:
  virtual ~DesignerRoomTableCellDelegate() = default;
  // The room button's tag is the row of its room.
  virtual void designerRoomTableCellDidTapViewRoom(kit::Button& button) = 0;
};

class DesignerRoomTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "RoomsTableCell";
  static constexpr char kViewRoomIdentifier[] = "DesignerRoomTableCell.btnViewRoom";

  explicit DesignerRoomTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // Loads the room's picture; a room without a usable address leaves the picture as it is.
  void configure(const DesignerRooms& room);
  void btnViewRoomClicked(kit::Button& sender);

  std::weak_ptr<DesignerRoomTableCellDelegate> delegate;

  const std::shared_ptr<kit::ImageView>& roomImageV() const { return roomImageV_; }
  const std::shared_ptr<kit::Button>& btnViewRoom() const { return btnViewRoom_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "DesignerRoomTableCell"; }

 private:
  std::shared_ptr<kit::View> containerView_;
  std::shared_ptr<kit::View> clippingView_;
  std::shared_ptr<kit::ImageView> roomImageV_;
  std::shared_ptr<kit::Label> lblRoomName_;
  std::shared_ptr<kit::Button> btnViewRoom_;
  bool wired_ = false;
};

}  // namespace tavlin
