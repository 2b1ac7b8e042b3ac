/*
 * Runs the room screen: a title bar, the room picture across the full width at 4:3, and below it a
 * table of the room's goods. viewDidLoad asks for the room's first page, and returned goods fill
 * the table. Once the room picture has loaded, a pin is drawn into it for each good with a usable
 * position, and a hidden marker view is added per pin. A tap near a marker highlights and scrolls
 * to that good's row; a row or its shop button opens the good, and its designer link opens the
 * designer's page.
 */
#include "src/shop/RoomDetailVC.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/foundation/Text.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/api/DesignerService.hpp"
#include "src/api/OffersService.hpp"
#include "src/model/Console.hpp"
#include "src/model/DesignerRooms.hpp"
#include "src/model/Globals.hpp"
#include "src/model/RoomItemDetails.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/shop/ShopLinks.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Parses the whole trimmed text as a finite number. Missing or empty text, trailing characters
// such as "12%", or inf and nan give nothing.
std::optional<double> decimalValue(const std::optional<std::string>& text) {
  if (!text)
    return std::nullopt;
  const std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(*text);
  double value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [rest, error] = std::from_chars(trimmed.data(), end, value);
  if (trimmed.empty() || error != std::errc() || rest != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A number as the console shows it: the shortest exact form, with ".0" for whole numbers.
std::string consoleNumber(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // On a conversion error the text is empty rather than holding unwritten buffer bytes.
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Whole numbers gain ".0", so 42 prints as "42.0" while 0.5 stays "0.5"; infinities get nothing
  // added.
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
    text += ".0";
  return text;
}

}  // namespace

RoomDetailVC::RoomDetailVC() = default;
RoomDetailVC::~RoomDetailVC() = default;

// Each coordinate is scaled by 100 into a percentage of the picture, so "0.25" and "0.5" give (25,
// 50). Either coordinate missing or unparsable means no position.
std::optional<kit::Point> RoomDetailVC::pinPosition(const RoomItemDetails& item) {
  const auto x = decimalValue(item.x_axis);
  const auto y = decimalValue(item.y_axis);
  if (!x || !y)
    return std::nullopt;
  return kit::Point{*x * 100, *y * 100};
}

// Maps percentages to points of size and offsets by the pin's tip, so the tip lands on the spot.
// At 50% of a 400-wide picture the tip is at x 200, and the pin's rect starts at 200 - kPinTipX.
kit::Rect RoomDetailVC::pinRect(kit::Size size, double x, double y) {
  return {x / 100 * size.width - kPinTipX, y / 100 * size.height - kPinTipY, kPinWidth, kPinHeight};
}

std::shared_ptr<kit::Image> RoomDetailVC::drawPin(const kit::Image& picture, double x, double y) {
  // At the picture's own pixels: it was decoded for the size it is shown at, and drawing it at
  // the screen's scale over its whole size in points would make a copy many times that big.
  const kit::Size size = picture.size();
  kit::BitmapContext bitmap(size, false, picture.scale());
  auto& context = bitmap.context();
  context.drawImage(picture, {0, 0, size.width, size.height});
  // Without the pin image the copy is still returned, unchanged.
  if (auto pin = kit::Image::named(kPinImageName))
    context.drawImage(*pin, pinRect(size, x, y));
  return bitmap.image();
}

void RoomDetailVC::addPinTapArea(int tag, double x, double y) {
  // The marker's origin holds the pin's percentage position, not its drawn point. pictureTappedAt
  // compares taps in those same units and reads the row from the tag.
  auto marker = std::make_shared<kit::View>(kit::Rect{x, y, kMarkerSize, kMarkerSize});
  marker->setTag(tag);
  // Hidden: the marker only carries a position and a row for hit-testing.
  marker->setHidden(true);
  marker->setUserInteractionEnabled(true);
  roomImageV_->addSubview(marker);
}

void RoomDetailVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void RoomDetailVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  auto self = sharedAs<RoomDetailVC>();
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  ScreenTitleBar bar(root, roomData && roomData->title ? *roomData->title : "", "RoomDetailVC");
  titleLabel_ = bar.titleLabel;
  bar.backButton->accessibilityIdentifier = kBackIdentifier;
  bar.backButton->addTarget(self, &RoomDetailVC::btnBackClicked, kit::ControlEvent::touchUpInside);

  double top = bar.bottom();
  // A 4:3 band: 320 points wide gives 240 tall.
  roomImageV_ = std::make_shared<kit::ImageView>(kit::Rect{0, top, width, width * 0.75});
  roomImageV_->accessibilityIdentifier = kRoomImageIdentifier;
  roomImageV_->setContentMode(kit::ContentMode::scaleToFill);
  roomImageV_->setBackgroundColor(kit::Color{0.96, 0.96, 0.96, 1});
  root.addSubview(roomImageV_);
  top = roomImageV_->frame().maxY();

  roomsTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, width, root.bounds().size.height - top});
  roomsTableView_->accessibilityIdentifier = kTableIdentifier;
  roomsTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                       kit::AutoresizingMask::flexibleHeight);
  roomsTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  roomsTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  roomsTableView_->setTableFooterView(std::make_shared<kit::View>());
  // Each good is a card whose grey foot already parts it from the next: no line under it too.
  roomsTableView_->separatorStyleNone = true;
  roomsTableView_->estimatedRowHeight = kEstimatedRowHeight;
  roomsTableView_->registerCell<RoomDetailTableCell>(RoomDetailTableCell::kReuseIdentifier);
  root.addSubview(roomsTableView_);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  // Centred on the picture band, not the whole screen.
  loadIndicator_->setFrame({width / 2 - 18, roomImageV_->frame().midY() - 18, 36, 36});
  root.addSubview(loadIndicator_);
  loadIndicator_->startAnimating();
  // Only the first page is shown.
  OffersService::designerRoomsDetails(
      "0", roomData ? roomData->room_id : "", replies_.wrap([this](auto result) {
        loadIndicator_->stopAnimating();
        // A reply with no goods leaves the picture and table empty and places no pins.
        if (result.items.empty())
          return;
        if (result.roomImage) {
          if (auto address = ShopLinks::webAddress(*result.roomImage)) {
            // Pins wait for the picture: the goods are captured by the callback, and pins are
            // placed only if an image actually arrives.
            kit::ImageCache::shared().setImage(
                roomImageV_, *address, nullptr,
                replies_.wrap([this, placed = result.items](std::shared_ptr<kit::Image> image, auto,
                                                            const std::string&) {
                  if (image)
                    placePins(placed);
                }));
          }
        }
        // The table fills at once, before the picture has loaded.
        itemsDidLoad(result.items);
      }));
}

void RoomDetailVC::itemsDidLoad(const std::vector<std::shared_ptr<RoomItemDetails>>& items) {
  // Appends to the list already held rather than replacing it.
  items_.insert(items_.end(), items.begin(), items.end());
  roomsTableView_->reloadData();
}

void RoomDetailVC::placePins(const std::vector<std::shared_ptr<RoomItemDetails>>& placed) {
  // Runs once: a later picture callback finds pinsPlaced_ set and leaves the picture and markers
  // as they are.
  if (placed.empty() || pinsPlaced_)
    return;
  // A good without a usable place is listed but gets no pin and no marker.
  for (const auto& item : placed) {
    const auto position = pinPosition(*item);
    // The picture is read again on each pass, so each pin is drawn onto the copy that already
    // holds the earlier ones.
    auto picture = roomImageV_->image();
    if (position && picture)
      roomImageV_->setImage(drawPin(*picture, position->x, position->y));
  }
  int tag = 0;
  // The tag counts every good, with or without a position, so a marker's tag is its good's index
  // in the reply.
  for (const auto& item : placed) {
    if (const auto position = pinPosition(*item))
      addPinTapArea(tag, position->x, position->y);
    ++tag;
  }
  roomImageV_->setUserInteractionEnabled(true);
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(sharedAs<RoomDetailVC>(), &RoomDetailVC::tapActionWithSender);
  roomImageV_->addGestureRecognizer(tap);
  pinsPlaced_ = true;
}

void RoomDetailVC::tapActionWithSender(kit::GestureRecognizer& recognizer) {
  pictureTappedAt(recognizer.location(roomImageV_.get()));
}

void RoomDetailVC::pictureTappedAt(kit::Point location) {
  const kit::Size size = roomImageV_->frame().size;
  if (size.width <= 0 || size.height <= 0)
    return;
  // The tap in percentages of the view: x 80 on a 320-wide view gives 25.
  const double px = location.x / size.width * 100;
  const double py = location.y / size.height * 100;
  Console::writeLine("(" + consoleNumber(location.x) + ", " + consoleNumber(location.y) + ")");
  Console::writeLine("Before Alert Touched point (" + consoleNumber(location.x) + ", " +
                     consoleNumber(location.y));
  Console::writeLine("After Alert Touched point (" + consoleNumber(px) + ", " + consoleNumber(py));
  // Each marker within kHitReach of the tap on both axes selects its row; where several qualify,
  // the last one checked stays selected.
  for (const auto& marker : roomImageV_->subviews()) {
    const kit::Point origin = marker->frame().origin;
    if (px - kHitReach < origin.x && origin.x < px + kHitReach && py - kHitReach < origin.y &&
        origin.y < py + kHitReach) {
      const int row = marker->tag();
      selectedIndex_ = row;
      // The reload repaints the selected row's container black and the others white.
      roomsTableView_->reloadData();
      // The scroll waits for a later main-queue turn, after the reload, and checks the row again
      // against the table's count at that time.
      kit::MainQueue::main().async(replies_.wrap([this, row] {
        if (row >= 0 && row < roomsTableView_->numberOfRowsInSection(0))
          roomsTableView_->scrollToRow({0, row}, kit::TableView::ScrollPosition::middle, true);
      }));
    }
  }
}

void RoomDetailVC::btnBackClicked(kit::Button&) {
  goBack(*this, true);
}

std::shared_ptr<RoomItemDetails> RoomDetailVC::itemAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
    return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

int RoomDetailVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(items_.size());
}

std::shared_ptr<kit::TableViewCell> RoomDetailVC::cellForRowAt(kit::TableView& tableView,
                                                               const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<RoomDetailTableCell>(
      tableView.dequeueReusableCell(RoomDetailTableCell::kReuseIdentifier));
  auto item = itemAt(path.row);
  if (!cell || !item)
    return std::make_shared<kit::TableViewCell>();
  // Set on every dequeue, so a reused cell drops a highlight from its earlier row.
  cell->containerView()->setBackgroundColor(selectedIndex_ == path.row ? kit::Color::black()
                                                                       : kit::Color::white());
  cell->delegate = std::static_pointer_cast<RoomDetailTableCellDelegate>(sharedAs<RoomDetailVC>());
  cell->configure(*item, path.row);
  return cell;
}

std::optional<double> RoomDetailVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

void RoomDetailVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  shopItem(path.row);
}

void RoomDetailVC::roomDetailTableCellDidTapShopNow(RoomDetailTableCell&, kit::Button& button) {
  shopItem(button.tag());
}

void RoomDetailVC::shopItem(int index) {
  auto item = itemAt(index);
  if (!item)
    return;
  // A non-empty shop address goes through confirmation; an empty one hands the good to UIUtil to
  // refresh instead.
  if (!item->shop_url.empty()) {
    // Only a web address leaves the app; anything else in the field opens nothing.
    ShopLinks::confirmAndOpen(item->shop_url, *this);
    return;
  }
  UIUtil::refreshRoomItemIfNeeded(item, sharedAs<RoomDetailVC>());
}

void RoomDetailVC::roomDetailTableCellDidTapDesigner(RoomDetailTableCell&, kit::Label& label) {
  // The row comes from the label's tag set in configure.
  auto item = itemAt(label.tag());
  // A good without its designer's identifier has no page to open.
  if (!item || !item->designer_id || item->designer_id->empty())
    return;
  UIUtil::showProgress(view());
  DesignerService::getDesignerProfileWith(
      *item->designer_id, std::nullopt, replies_.wrap([this](auto, auto, bool, auto designer) {
        UIUtil::hideProgress();
        if (designer)
          UIUtil::showDesigner(designer, sharedAs<RoomDetailVC>());
      }));
}

}  // namespace tavlin
