#pragma once
// The rooms of one designer: pictures with the designer's goods pinned on them. The opener sets
// the designer's room summary before the view loads; the first page of rooms is loaded once, and
// a row or its room button opens the room.

#include <memory>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/shop/DesignerRoomTableCell.hpp"

namespace tavlin {

class DesignerRooms;
class Rooms;

class DesignerRoomVC : public kit::ViewController,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate,
                       public DesignerRoomTableCellDelegate,
                       private kelbrin::DisposeLog<DesignerRoomVC> {
 public:
  static constexpr char kTableIdentifier[] = "DesignerRoomVC.roomsTableView";
  static constexpr char kInfoIdentifier[] = "DesignerRoomVC.lblInfoMessage";
  static constexpr char kBackIdentifier[] = "DesignerRoomVC.back";
  static constexpr char kNoRoomsText[] = "No rooms yet";
  static constexpr double kRowHeight = 220;
  static constexpr double kEstimatedRowHeight = 200;

  DesignerRoomVC();
  ~DesignerRoomVC() override;

  // Set before the view loads.
  std::shared_ptr<Rooms> designerRoom;

  const std::vector<std::shared_ptr<DesignerRooms>>& roomsList() const { return roomsList_; }
  const std::shared_ptr<kit::TableView>& roomsTableView() const { return roomsTableView_; }
  const std::shared_ptr<kit::Label>& lblInfoMessage() const { return lblInfoMessage_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }

  void loadView() override;
  void viewDidLoad() override;
  void btnBackClicked(kit::Button& sender);

  // DesignerRoomTableCellDelegate
  void designerRoomTableCellDidTapViewRoom(kit::Button& button) override;
  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  void openRoom(int index);

  std::vector<std::shared_ptr<DesignerRooms>> roomsList_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Label> lblInfoMessage_;
  std::shared_ptr<kit::TableView> roomsTableView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
