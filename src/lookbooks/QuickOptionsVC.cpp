/*
 * Runs the sheet that adds one cloth item to several of the signed-in user's lookbooks.
 * viewDidLoad builds the card and asks the service for the user's lookbook list, which feeds the
 * table. A row whose lookbook already holds the item or is full shows a warning and cannot be
 * ticked. Ticked rows gather lookbook ids, and Done sends one add request per id, counting them in
 * pendingAdds_. When the last reply comes the sheet closes, or after any failure it re-ticks the
 * failed lookbooks and shows an alert. Lookbooks made elsewhere arrive through the didAddNewFolio
 * notification and are appended once.
 */
#include "src/lookbooks/QuickOptionsVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Font.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/FolioEditSession.hpp"
#include "src/lookbooks/LookbookTexts.hpp"
#include "src/lookbooks/QuickOptionsFolioTableCell.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr char kQuickOptionsAddLog[] = "add-folio-log";
// Tallest the card gets; a shorter view gets a card of its full height.
constexpr double kQuickOptionsSheetHeight = 520;

// Shared look for the card's text buttons: custom type, black title, DemiBold 15, tagged with the
// given identifier.
std::shared_ptr<kit::Button> quickOptionsButton(const char* identifier, const std::string& title) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  return button;
}

}  // namespace

QuickOptionsVC::QuickOptionsVC() = default;
QuickOptionsVC::~QuickOptionsVC() = default;

void QuickOptionsVC::viewDidLoad() {
  // Owning pointer to this controller, used as the target of button actions and as the table's
  // delegate and data source.
  const auto self = sharedAs<QuickOptionsVC>();
  view()->setBackgroundColor(kit::Color::white(0, 0.4));
  // A card with rounded top corners, as every sheet; its foot stands on the window's bottom edge
  // and stays square, the white under it filling the corners its rounding leaves there.
  sheetFoot_ = std::make_shared<kit::View>();
  sheetFoot_->setBackgroundColor(kit::Color::white());
  // The foot only paints the corners, so touches pass through it.
  sheetFoot_->setUserInteractionEnabled(false);
  view()->addSubview(sheetFoot_);
  sheetView_ = std::make_shared<kit::View>();
  sheetView_->setBackgroundColor(kit::Color::white());
  sheetView_->layer().cornerRadius = kSheetCornerRadius;
  sheetView_->setClipsToBounds(true);
  sheetView_->accessibilityIdentifier = kSheetIdentifier;
  view()->addSubview(sheetView_);
  clothItemImageView_ = std::make_shared<kit::ImageView>();
  clothItemImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  clothItemImageView_->setClipsToBounds(true);
  clothItemTitleLabel_ = std::make_shared<kit::Label>();
  clothItemTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  clothItemSubtitleLabel_ = std::make_shared<kit::Label>();
  clothItemSubtitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  clothItemSubtitleLabel_->setTextColor(kit::Color::darkGray());
  closeButton_ = quickOptionsButton(kCloseButtonIdentifier, "");
  BarControls::showClose(*closeButton_);
  doneButton_ = quickOptionsButton(kDoneButtonIdentifier, "Done");
  shareButton_ = quickOptionsButton(kShareButtonIdentifier, "Share");
  shareButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  createNewFolioButton_ = quickOptionsButton(kCreateNewFolioButtonIdentifier, "+ New Lookbook");
  folioTableView_ = std::make_shared<kit::TableView>();
  folioTableView_->accessibilityIdentifier = kFolioTableViewIdentifier;
  // Several lookbooks can be ticked at once, each adding its id to selectedFolioID_.
  folioTableView_->allowsMultipleSelection = true;
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           clothItemImageView_, clothItemTitleLabel_, clothItemSubtitleLabel_, closeButton_,
           doneButton_, shareButton_, createNewFolioButton_, folioTableView_})
    sheetView_->addSubview(view);
  closeButton_->addTarget(self, &QuickOptionsVC::closeButtonTapped,
                          kit::ControlEvent::touchUpInside);
  doneButton_->addTarget(self, &QuickOptionsVC::doneButtonTapped, kit::ControlEvent::touchUpInside);
  shareButton_->addTarget(self, &QuickOptionsVC::shareButtonTapped,
                          kit::ControlEvent::touchUpInside);
  createNewFolioButton_->addTarget(self, &QuickOptionsVC::createNewFolioButtonTapped,
                                   kit::ControlEvent::touchUpInside);

  // 1.1
  folioTableView_->setDelegate(self);
  folioTableView_->setDataSource(self);
  shareButton_->setBackgroundColor(accentColor);
  folioTableView_->registerCell<QuickOptionsFolioTableCell>(
      QuickOptionsFolioTableCell::kReuseIdentifier);
  folioTableView_->setTableFooterView(std::make_shared<kit::View>());
  // 1.2
  emptyLine_.attach(*folioTableView_, kNoFoliosText, kEmptyIdentifier);
  // With no signed-in user no list is requested, so the table keeps zero rows.
  if (currentUser) {
    FolioItemService::getUserFolioList(
        currentUser->id, "0", replies_.wrap([this](auto, auto, bool success, auto folios) {
          // A failed load also replaces folios_ with what arrived; the empty line then reads "not
          // loaded" rather than "no lookbooks".
          folios_ = std::move(folios);
          emptyLine_.setText(success ? kNoFoliosText : kFoliosNotLoadedText);
          emptyLine_.loaded(folios_.size());
          folioTableView_->reloadData();
        }));
  }
  // 1.3
  doneButton_->setTitleColor(kit::Color::lightGray(), kit::ControlState::disabled);
  doneButton_->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  // Done starts off; updateDoneButton turns it on once a row is ticked and no adds are out.
  doneButton_->setEnabled(false);
  // 1.4 The picture already in memory only.
  clothItemImageView_->setImage(clothItem ? clothItem->image : nullptr);
  clothItemTitleLabel_->setText(clothItem ? clothItem->title : "");
  clothItemSubtitleLabel_->setText(clothItem ? clothItem->subtitle.value_or("") : "");
  // 1.5
  newFolioObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didAddNewFolio, nullptr,
      [this](const kit::Notification& notification) { didAddNewFolio(notification); });
  // Lays the views out now so they have frames before the first layout pass.
  viewDidLayoutSubviews();
}

void QuickOptionsVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  // A view 800 tall gives a 520-point card at y=280; a view 400 tall gives a 400-point card at
  // y=0.
  const double height = std::min(kQuickOptionsSheetHeight, b.height());
  sheetView_->setFrame(kit::Rect(0, b.height() - height, b.width(), height));
  // A strip one corner radius tall at the bottom, never taller than the card.
  const double foot = std::min(kSheetCornerRadius, height);
  sheetFoot_->setFrame(kit::Rect(0, b.height() - foot, b.width(), foot));
  closeButton_->setFrame(kit::Rect(4, 4, 44, 44));
  doneButton_->setFrame(kit::Rect(b.width() - 68, 4, 64, 44));
  clothItemImageView_->setFrame(kit::Rect(16, 52, 64, 74));
  clothItemTitleLabel_->setFrame(kit::Rect(92, 60, b.width() - 108, 22));
  clothItemSubtitleLabel_->setFrame(kit::Rect(92, 84, b.width() - 108, 20));
  createNewFolioButton_->setFrame(kit::Rect(16, 134, b.width() - 32, 40));
  // The table fills the gap between the 178-point header and the 56-point share strip: a 520-point
  // card gives 286, and a very short card gives zero.
  folioTableView_->setFrame(kit::Rect(0, 178, b.width(), std::max(0.0, height - 178 - 56)));
  shareButton_->setFrame(kit::Rect(16, height - 52, b.width() - 32, 44));
}

// Both checks run and the later one wins, so a full lookbook that also holds the item shows the
// full warning. Any warning blocks selection in willSelectRowAt.
std::optional<std::string> QuickOptionsVC::warningFor(const FolioItem& folio) const {
  std::optional<std::string> warning;
  // Null entries are skipped; without a cloth item only the full check applies.
  if (clothItem && std::any_of(folio.clothItems.begin(), folio.clothItems.end(),
                               [&](const auto& held) { return held && held->id == clothItem->id; }))
    warning = kItemExistsWarning;
  if (folio.clothItems.size() >= FolioItem::maximumItemCount)
    warning = kFullWarning;
  return warning;
}

int QuickOptionsVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(folios_.size());
}

std::shared_ptr<kit::TableViewCell> QuickOptionsVC::cellForRowAt(kit::TableView& table,
                                                                 const kit::IndexPath& path) {
  // The cast relies on that identifier being registered to QuickOptionsFolioTableCell in
  // viewDidLoad.
  auto cell = std::static_pointer_cast<QuickOptionsFolioTableCell>(
      table.dequeueReusableCell(QuickOptionsFolioTableCell::kReuseIdentifier));
  const auto row = static_cast<std::size_t>(path.row);
  if (row < folios_.size())
    cell->configure(folios_[row]->title, warningFor(*folios_[row]));
  return cell;
}

std::optional<kit::IndexPath> QuickOptionsVC::willSelectRowAt(kit::TableView&,
                                                              const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  // Returning no path refuses the tick, so a warned or out-of-range row can never join the
  // selection.
  if (row >= folios_.size() || warningFor(*folios_[row]))
    return std::nullopt;
  return path;
}

void QuickOptionsVC::didSelectRowAt(kit::TableView&, const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= folios_.size())
    return;
  // A set, so ticking the same lookbook twice keeps one id.
  selectedFolioID_.insert(folios_[row]->id);
  updateDoneButton();
}

void QuickOptionsVC::didDeselectRowAt(kit::TableView&, const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= folios_.size())
    return;
  selectedFolioID_.erase(folios_[row]->id);
  updateDoneButton();
}

void QuickOptionsVC::updateDoneButton() {
  // Done stays off while requests are out, so a second tap cannot send the same adds again.
  doneButton_->setEnabled(pendingAdds_ == 0 && !selectedFolioID_.empty());
}

void QuickOptionsVC::doneButtonTapped(kit::Button&) {
  // With no item or no user there is nothing to add, so Done only closes the sheet.
  if (!clothItem || !currentUser)
    return dismiss(true);
  if (pendingAdds_ > 0 || selectedFolioID_.empty())
    return;
  // Held in locals because the service callbacks carry these values, not the sheet.
  const auto item = clothItem;
  const auto userID = currentUser->id;
  // One count per ticked lookbook: with three ticked, three requests go out and the third reply
  // brings the count to zero.
  pendingAdds_ = static_cast<int>(selectedFolioID_.size());
  failedFolioIDs_.clear();
  failureMessage_.reset();
  updateDoneButton();
  UIUtil::showProgress(view());
  auto finished = replies_.wrap(
      [this](const std::string& folioID, bool success, std::optional<std::string> message) {
        if (success) {
          selectedFolioID_.erase(folioID);
        } else {
          failedFolioIDs_.push_back(folioID);
          if (message && !message->empty())
            failureMessage_ = std::move(message);
        }
        if (--pendingAdds_ == 0)
          addsDidFinish();
      });
  // Iterates a copy because a reply arriving during the loop erases from selectedFolioID_.
  for (const auto& folioID : std::set<std::string>(selectedFolioID_)) {
    // The service's list learns of the item whether or not the sheet is still there.
    FolioItemService::addClothItem(
        item->id, folioID,
        [item, folioID, userID, finished](bool success, std::optional<std::string> message) {
          // The cache is updated from inside the service callback, which holds item and userID
          // itself, so it does not need the sheet.
          if (success)
            FolioItemService::cacheClothItem(item, folioID, userID);
          kelbrin::Log::log(std::string("success status: ") + (success ? "true" : "false"),
                            kelbrin::Log::Level::trace, kQuickOptionsAddLog);
          kelbrin::Log::log("message: " + message.value_or(""), kelbrin::Log::Level::trace,
                            kQuickOptionsAddLog);
          finished(folioID, success, std::move(message));
        });
  }
}

void QuickOptionsVC::addsDidFinish() {
  UIUtil::hideProgress();
  // Every add succeeded, so the sheet closes.
  if (failedFolioIDs_.empty()) {
    dismiss(true);
    return;
  }
  // Lookbooks that took the item now say so; the ones that did not stay ticked.
  folioTableView_->reloadData();
  // After a partial failure only failed ids remain in selectedFolioID_, so exactly those rows are
  // ticked again, without scrolling.
  for (std::size_t row = 0; row < folios_.size(); ++row) {
    if (selectedFolioID_.count(folios_[row]->id))
      folioTableView_->selectRow(kit::IndexPath{.section = 0, .row = static_cast<int>(row)}, false,
                                 kit::TableView::ScrollPosition::none);
  }
  updateDoneButton();
  // The service's message is shown when one came, otherwise kAddFailedMessage.
  kelbrin::AlertStore::okayAlertWithTitle(
      kAddFailedTitle, kelbrin::AlertStore::messageOr(failureMessage_, kAddFailedMessage), this);
}

void QuickOptionsVC::createNewFolioButtonTapped(kit::Button&) {
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(LookbookTexts::kSignedOutTitle,
                                            LookbookTexts::kSignedOutMessage, this);
    return;
  }
  if (!clothItem)
    return;
  // An unsaved lookbook with an empty title that already holds this item, handed to the lookbook
  // editing flow.
  auto folio = std::make_shared<FolioItem>(FolioEditSession::kUnsavedFolioID, "",
                                           std::vector<std::shared_ptr<ClothItem>>{clothItem});
  EditFolioNav::start(folio, *this);
}

void QuickOptionsVC::shareButtonTapped(kit::Button&) {
  if (clothItem)
    AppUtil::shareItem(*clothItem, shareButton_, this);
}

void QuickOptionsVC::closeButtonTapped(kit::Button&) {
  dismiss(true);
}

void QuickOptionsVC::didAddNewFolio(const kit::Notification& notification) {
  // Notifications with no lookbook under kFolioItem are ignored.
  if (auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem))
    addNewFolioItem(folio);
}

void QuickOptionsVC::addNewFolioItem(const std::shared_ptr<FolioItem>& folio) {
  // Matching is by id, so a lookbook announced twice is added only once; the repeat is logged as a
  // warning.
  if (std::any_of(folios_.begin(), folios_.end(),
                  [&](const auto& held) { return held->id == folio->id; })) {
    kelbrin::Log::log("already contained folio item", kelbrin::Log::Level::warning,
                      "addNewFolioItem(_:)");
    return;
  }
  folios_.push_back(folio);
  // Tells the empty line the new row count before the table reloads.
  emptyLine_.rowsChanged(folios_.size());
  folioTableView_->reloadData();
}

}  // namespace tavlin
