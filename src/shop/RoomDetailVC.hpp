#pragma once
// One designer room: the room's picture with a pin drawn on it for every good of the room, and
// the goods below. A tap near a pin highlights its good's row; a row opens the good's shop (after
// asking, since it leaves the app) or the good's own screen, and its link the designer's page.
// The opener sets the room before the view loads; the first page of goods is loaded once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewDataSource.hpp"
#include "platform/ui/TableViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/shop/RoomDetailTableCell.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

class DesignerRooms;
class RoomItemDetails;

class RoomDetailVC : public kit::ViewController,
                     public kit::TableViewDataSource,
                     public kit::TableViewDelegate,
                     public RoomDetailTableCellDelegate,
                     private kelbrin::DisposeLog<RoomDetailVC> {
 public:
  static constexpr char kTableIdentifier[] = "RoomDetailVC.roomsTableView";
  static constexpr char kRoomImageIdentifier[] = "RoomDetailVC.roomImageV";
  static constexpr char kBackIdentifier[] = "RoomDetailVC.back";
  static constexpr char kPinImageName[] = "cart_Pin";
  static constexpr const auto& kOpenMessage = WebLink::kLeaveAppMessage;
  static constexpr double kRowHeight = 94;
  static constexpr double kEstimatedRowHeight = 200;
  static constexpr double kPinWidth = 64;
  static constexpr double kPinHeight = 70;
  // The pin's tip lies this far from the pin picture's top-left corner.
  static constexpr double kPinTipX = 32;
  static constexpr double kPinTipY = 34;
  static constexpr double kMarkerSize = 110;
  // A tap hits a marker within this many percentage points, exclusive, on both axes.
  static constexpr double kHitReach = 7;

  RoomDetailVC();
  ~RoomDetailVC() override;

  // Set before the view loads.
  std::shared_ptr<DesignerRooms> roomData;

  // A good's place on the picture in percent of its width and height: none when the service gave
  // no usable decimal numbers, and then the good has no pin.
  static std::optional<kit::Point> pinPosition(const RoomItemDetails& item);
  // Where the pin picture goes on a picture of `size` for a place at (x, y) percent.
  static kit::Rect pinRect(kit::Size size, double x, double y);
  // `picture` with the pin drawn at (x, y) percent.
  static std::shared_ptr<kit::Image> drawPin(const kit::Image& picture, double x, double y);
  // Adds the hidden marker of good `tag` at (x, y) in the picture view.
  void addPinTapArea(int tag, double x, double y);
  // What a tap at `location` (in the picture view) selects; the gesture's action calls it.
  void pictureTappedAt(kit::Point location);
  void tapActionWithSender(kit::GestureRecognizer& recognizer);
  void btnBackClicked(kit::Button& sender);
  // The goods of the room, listed below the picture.
  void itemsDidLoad(const std::vector<std::shared_ptr<RoomItemDetails>>& items);
  // Draws the pins of `placed` on the picture now shown and adds their markers; once.
  void placePins(const std::vector<std::shared_ptr<RoomItemDetails>>& placed);

  const std::optional<int>& selectedIndex() const { return selectedIndex_; }
  const std::vector<std::shared_ptr<RoomItemDetails>>& items() const { return items_; }
  const std::shared_ptr<kit::ImageView>& roomImageV() const { return roomImageV_; }
  const std::shared_ptr<kit::TableView>& roomsTableView() const { return roomsTableView_; }
  const std::shared_ptr<kit::ActivityIndicatorView>& loadIndicator() const {
    return loadIndicator_;
  }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  // Whether the pins have been placed on the arrived picture.
  bool pinsPlaced() const { return pinsPlaced_; }

  void loadView() override;
  void viewDidLoad() override;

  // RoomDetailTableCellDelegate
  void roomDetailTableCellDidTapShopNow(RoomDetailTableCell& cell, kit::Button& button) override;
  void roomDetailTableCellDidTapDesigner(RoomDetailTableCell& cell, kit::Label& label) override;
  // kit::TableViewDataSource
  int numberOfRowsInSection(kit::TableView& tableView, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView& tableView,
                                                   const kit::IndexPath& path) override;
  // kit::TableViewDelegate
  std::optional<double> heightForRowAt(kit::TableView& tableView,
                                       const kit::IndexPath& path) override;
  void didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) override;

 private:
  void shopItem(int index);
  std::shared_ptr<RoomItemDetails> itemAt(int index) const;

  std::optional<int> selectedIndex_;
  std::vector<std::shared_ptr<RoomItemDetails>> items_;
  bool pinsPlaced_ = false;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::ImageView> roomImageV_;
  std::shared_ptr<kit::TableView> roomsTableView_;
  std::shared_ptr<kit::ActivityIndicatorView> loadIndicator_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
