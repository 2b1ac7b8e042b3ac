/*
 * Runs the designer rooms screen. viewDidLoad builds the title bar, the table, the empty-list
 * label and a spinner, then asks OffersService for one page of the designer's rooms. The reply
 * appends to roomsList_ and reloads the table, which takes its rows from that vector. Selecting a
 * row and tapping a row's room button both end in openRoom, which pushes a RoomDetailVC for the
 * chosen room onto the navigation stack.
 */
#include "src/shop/DesignerRoomVC.hpp"

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/OffersService.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/Globals.hpp"
#include "src/model/Rooms.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/RoomDetailVC.hpp"

namespace tavlin {

DesignerRoomVC::DesignerRoomVC() = default;
DesignerRoomVC::~DesignerRoomVC() = default;

void DesignerRoomVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void DesignerRoomVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  auto self = sharedAs<DesignerRoomVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  // A missing room summary or name gives an empty title.
  ScreenTitleBar bar(root, designerRoom && designerRoom->name ? *designerRoom->name : "",
                     "DesignerRoomVC");
  // Only the bar's label and back button are kept; the bar value itself goes out of scope when
  // this method returns.
  titleLabel_ = bar.titleLabel;
  bar.backButton->accessibilityIdentifier = kBackIdentifier;
  bar.backButton->addTarget(self, &DesignerRoomVC::btnBackClicked,
                            kit::ControlEvent::touchUpInside);

  const double top = bar.bottom();
  roomsTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, width, root.bounds().size.height - top});
  roomsTableView_->accessibilityIdentifier = kTableIdentifier;
  roomsTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                       kit::AutoresizingMask::flexibleHeight);
  roomsTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  roomsTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  roomsTableView_->setTableFooterView(std::make_shared<kit::View>());
  // Each card has its own grey edge beneath it; a table line would draw a second one.
  roomsTableView_->separatorStyleNone = true;
  // Rows still come out 220 tall, because heightForRowAt returns a fixed height.
  roomsTableView_->estimatedRowHeight = kEstimatedRowHeight;
  roomsTableView_->registerCell<DesignerRoomTableCell>(DesignerRoomTableCell::kReuseIdentifier);
  root.insertSubview(roomsTableView_, 0);

  lblInfoMessage_ = std::make_shared<kit::Label>(kit::Rect{20, top + 40, width - 40, 40});
  lblInfoMessage_->accessibilityIdentifier = kInfoIdentifier;
  // The label starts visible with the empty-list text. It is hidden when the reply arrives and
  // shown again if no record came back.
  lblInfoMessage_->setText(kNoRoomsText);
  lblInfoMessage_->setTextAlignment(kit::TextAlignment::center);
  lblInfoMessage_->setTextColor(kit::Color::gray());
  root.addSubview(lblInfoMessage_);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadIndicator_->setFrame({width / 2 - 18, top + 40, 36, 36});
  root.addSubview(loadIndicator_);
  loadIndicator_->startAnimating();
  // Only the first page is shown.
  OffersService::designerRoomsList(
      "0", designerRoom ? designerRoom->room_designer_id : "0", replies_.wrap([this](auto result) {
        // Page "0" is requested. Without a room summary, the designer id sent is also "0".
        loadIndicator_->stopAnimating();
        lblInfoMessage_->setHidden(true);
        if (result.records.empty()) {
          lblInfoMessage_->setHidden(false);
          return;
        }
        // Records are added to the end of the list rather than replacing it.
        roomsList_.insert(roomsList_.end(), result.records.begin(), result.records.end());
        roomsTableView_->reloadData();
      }));
}

void DesignerRoomVC::btnBackClicked(kit::Button&) {
  goBack(*this, true);
}

int DesignerRoomVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(roomsList_.size());
}

std::shared_ptr<kit::TableViewCell> DesignerRoomVC::cellForRowAt(kit::TableView& tableView,
                                                                 const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DesignerRoomTableCell>(
      tableView.dequeueReusableCell(DesignerRoomTableCell::kReuseIdentifier));
  if (!cell || path.row < 0 || static_cast<std::size_t>(path.row) >= roomsList_.size())
    return std::make_shared<kit::TableViewCell>();
  cell->delegate =
      std::static_pointer_cast<DesignerRoomTableCellDelegate>(sharedAs<DesignerRoomVC>());
  // The tag carries the row and is rewritten on each use, because a reused cell still holds its
  // earlier row's tag.
  cell->btnViewRoom()->setTag(path.row);
  cell->configure(*roomsList_[static_cast<std::size_t>(path.row)]);
  return cell;
}

std::optional<double> DesignerRoomVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

void DesignerRoomVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  openRoom(path.row);
}

void DesignerRoomVC::designerRoomTableCellDidTapViewRoom(kit::Button& button) {
  openRoom(button.tag());
}

// Shared by row selection and the room button. Nothing opens without a navigation controller or
// when the index is outside the list; for example, a tag of 5 with four rooms opens nothing.
void DesignerRoomVC::openRoom(int index) {
  auto stack = navigationController();
  if (!stack || index < 0 || static_cast<std::size_t>(index) >= roomsList_.size())
    return;
  auto detail = std::make_shared<RoomDetailVC>();
  // The detail screen gets the same room object that the row shows.
  detail->roomData = roomsList_[static_cast<std::size_t>(index)];
  stack->pushViewController(detail, true);
}

}  // namespace tavlin
