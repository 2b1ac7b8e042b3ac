/*
 * Runs the user's lookbook list: a bar of its own, a two-column grid of lookbook cards and a
 * first-use hint pointing at the add button. viewDidLoad builds the parts and subscribes to
 * lookbook notifications; viewDidAppear lays the hint over the window and asks FolioItemService
 * for the list until one loads, merging lookbooks that arrived by notification meanwhile.
 * Notifications add, redraw, extend or remove held lookbooks, matched by identifier, and reload
 * the grid. The style decides what a card tap does (open the detail, start a post or enter a
 * contest) and how the bar's buttons look.
 */
#include "src/lookbooks/MyFoliosVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/FolioItemService.hpp"
#include "src/api/InFlight.hpp"
#include "src/discovery/ClothItemCollectionCell.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/FolioDetailVC.hpp"
#include "src/lookbooks/LookbookAssets.hpp"
#include "src/lookbooks/LookbookGrid.hpp"
#include "src/lookbooks/LookbookTexts.hpp"
#include "src/lookbooks/SideMenu.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Contest.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/model/UserDefaultsKeys.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/FirstUseHint.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// The bar buttons start with an empty title; BarControls then gives them their menu, back or add
// look.
std::shared_ptr<kit::Button> myFoliosBarButton(const char* identifier, const std::string& title) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 22));
  return button;
}

}  // namespace

MyFoliosVC::MyFoliosVC() = default;
MyFoliosVC::~MyFoliosVC() = default;

// No stored value means the hint was never dismissed, so it shows; once the overlay tap stores
// false it stays hidden.
bool MyFoliosVC::shouldShowNewLookbookJourney() {
  auto& defaults = kit::UserDefaults::standard();
  if (!defaults.hasValueForKey(UserDefaultsKey::kShouldShowNewLookbookJourney))
    return true;
  return defaults.boolForKey(UserDefaultsKey::kShouldShowNewLookbookJourney);
}

// The order matters: the bar exists before the grid, which brings the bar to the front, and the
// overlay is added last so it lies over both. The closing layout call gives every part a frame
// before the first appearance.
void MyFoliosVC::viewDidLoad() {
  registerLookbookAssets();
  hidesNavigationBar = true;  // the screen draws its own bar
  view()->setBackgroundColor(kit::Color::white(0.96));
  buildNavBar();
  buildFolioGrid();
  buildNewLookbookJourneyOverlay();
  observeFolioChanges();
  viewDidLayoutSubviews();
}

void MyFoliosVC::buildNavBar() {
  const auto self = sharedAs<MyFoliosVC>();
  navBarView_ = std::make_shared<kit::View>();
  navBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(navBarView_);
  titleLabel_ = std::make_shared<kit::Label>();
  titleLabel_->setText("MY LOOKBOOKS");
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 16));
  titleLabel_->setTextColor(accentColor);
  navBarView_->addSubview(titleLabel_);
  menuButton_ = myFoliosBarButton(kMenuButtonIdentifier, "");
  BarControls::showMenu(*menuButton_);
  menuButton_->addTarget(self, &MyFoliosVC::menuButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(menuButton_);
  addButton_ = myFoliosBarButton(kAddButtonIdentifier, "");
  BarControls::showAdd(*addButton_);
  addButton_->addTarget(self, &MyFoliosVC::addButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(addButton_);
  // Every style except the tab one shows a back arrow on the menu button, and menuButtonTapped
  // goes back for those styles.
  if (style != MyFoliosVCStyle::liveInMainTabBC) {
    BarControls::showBack(*menuButton_);
  }
  // The post picker makes no new lookbooks, so its add button is hidden;
  // buildNewLookbookJourneyOverlay withholds the hint for the same style.
  if (style == MyFoliosVCStyle::folioPost)
    addButton_->setAlpha(0);
  kelbrin::UIUtil::addShadowTo(*navBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
}

void MyFoliosVC::buildFolioGrid() {
  const auto self = sharedAs<MyFoliosVC>();
  folioCollectionView_ = std::make_shared<kit::CollectionView>(
      kit::Rect(), std::make_shared<kit::CollectionViewFlowLayout>());
  folioCollectionView_->accessibilityIdentifier = kFolioCollectionViewIdentifier;
  folioCollectionView_->setBackgroundColor(kit::Color::white(0.96));
  view()->addSubview(folioCollectionView_);
  // The grid was added after the bar and would cover it and its shadow.
  view()->bringSubviewToFront(*navBarView_);
  // The empty-list line hangs on the grid; foliosDidLoad and reloadFolios give it the counts it
  // needs.
  emptyLine_.attach(*folioCollectionView_, kEmptyText, kEmptyIdentifier);
  folioCollectionView_->setDelegate(self);
  folioCollectionView_->setDataSource(self);
  // Lookbook cards reuse the item card cell, which cellForItemAt configures with a lookbook.
  folioCollectionView_->registerCell<ClothItemCollectionCell>(
      ClothItemCollectionCell::kReuseIdentifier);
}

void MyFoliosVC::buildNewLookbookJourneyOverlay() {
  // In the look every first-use hint has.
  overlay_ = std::make_shared<kit::View>();
  overlay_->accessibilityIdentifier = kOverlayIdentifier;
  overlayLabel_ = FirstUseHint::makeText(kOverlayText, kit::TextAlignment::center);
  overlay_->addSubview(overlayLabel_);
  // The overlay darkens the bar, so the plus it talks about is shown again on it, bright, exactly
  // over the add button, with the arrow pointing at it from the left.
  overlayAddImageView_ =
      std::make_shared<kit::ImageView>(kit::Image::named(BarControls::kAddLightName));
  overlayAddImageView_->accessibilityIdentifier = kOverlayAddIdentifier;
  overlayAddImageView_->setContentMode(kit::ContentMode::center);
  overlay_->addSubview(overlayAddImageView_);
  BarControls::registerPictures();
  pointRightImageView_ = std::make_shared<kit::ImageView>(kit::Image::named(BarControls::kPointerName));
  pointRightImageView_->accessibilityIdentifier = kPointRightIdentifier;
  pointRightImageView_->setContentMode(kit::ContentMode::center);
  pointRightImageView_->setTintColor(kit::Color::white());
  overlay_->addSubview(pointRightImageView_);
  auto overlayTap = std::make_shared<kit::TapGestureRecognizer>();
  overlayTap->addTarget(sharedAs<MyFoliosVC>(), &MyFoliosVC::newLookbookJourneyOverlayTapped);
  FirstUseHint::styleCover(*overlay_, overlayTap);
  view()->addSubview(overlay_);
  // The introduction is about the add button: a list without one shows none.
  const bool hasAddButton = style != MyFoliosVCStyle::folioPost;
  // Shown only where there is an add button and the hint was never dismissed; e.g. the post picker
  // shows none even the first time.
  overlay_->setAlpha(hasAddButton && shouldShowNewLookbookJourney() ? 1 : 0);
}

void MyFoliosVC::observeFolioChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  observers_.push_back(center.addObserver(
      NotificationName::didAddNewFolio, nullptr, [this](const kit::Notification& n) {
        // A new lookbook from anywhere in the app is appended unless a lookbook with its
        // identifier is already held.
        if (auto folio = n.userInfoObject<FolioItem>(UserInfoKey::kFolioItem))
          addNewFolioItem(folio);
      }));
  observers_.push_back(center.addObserver(
      NotificationName::didUpdateFolioItem, nullptr, [this](const kit::Notification& n) {
        // Only the cell is redrawn; the held object is not replaced, so the card shows the
        // lookbook already in the list.
        if (auto folio = n.userInfoObject<FolioItem>(UserInfoKey::kFolioItem))
          reloadCell(folio->id);
      }));
  // Items added to a lookbook elsewhere come under either name.
  for (const char* name :
       {NotificationName::didAddNewClothItemToFolio, NotificationName::didAddClothItemToFolioItem})
    observers_.push_back(center.addObserver(name, nullptr, [this](const kit::Notification& n) {
      const auto item = n.userInfoObject<ClothItem>(UserInfoKey::kClothItem);
      const auto found = n.userInfo.find(UserInfoKey::kFolioID);
      // The lookbook identifier must be stored as a std::string; any other type makes any_cast
      // return null and the notification is ignored.
      const auto* folioID =
          found == n.userInfo.end() ? nullptr : std::any_cast<std::string>(&found->second);
      if (item && folioID)
        addClothItem(item, *folioID);
    }));
  observers_.push_back(
      center.addObserver(NotificationName::didDeleteFolioItem, nullptr,
                         [this](const kit::Notification& n) { didDeleteFolioItem(n); }));
}

void MyFoliosVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  const double top = statusBarHeight;
  // The bar runs from the top of the screen, status bar included; the grid starts under it. At 375
  // wide the title gets 375 − 112 = 263 between the two 44-point buttons.
  navBarView_->setFrame(kit::Rect(0, 0, b.width(), top + kNavBarHeight));
  menuButton_->setFrame(kit::Rect(4, top, 44, kNavBarHeight));
  addButton_->setFrame(kit::Rect(b.width() - 48, top, 44, kNavBarHeight));
  titleLabel_->setFrame(kit::Rect(56, top, std::max(0.0, b.width() - 112), kNavBarHeight));
  folioCollectionView_->setFrame(kit::Rect(0, top + kNavBarHeight, b.width(),
                                           std::max(0.0, b.height() - top - kNavBarHeight)));
  // The hint's parts follow the add button's frame, so they are placed again on every layout.
  placeHint();
}

// The hint's parts from where this screen's view lies in the cover, which may be laid over more
// than this screen (the tab bar too).
void MyFoliosVC::placeHint() {
  // Before placeOver lays the overlay over the window it still lies in this screen's view and
  // takes its bounds.
  const auto host = overlay_->superview();
  overlay_->setFrame(host ? host->bounds() : view()->bounds());
  // The origin shifts this screen's coordinates into the overlay's, so the bright plus lands
  // exactly on the real add button.
  const kit::Point o = FirstUseHint::origin(*this, *overlay_);
  const kit::Rect add = addButton_->frame().offsetBy(o.x, o.y);
  overlayAddImageView_->setFrame(add);
  // The arrow's top follows the appearance (the bar's middle row once shown); the words lie in the
  // hints' column, where every hint has them.
  pointRightImageView_->setFrame(kit::Rect(add.minX() - 44, o.y + pointRightImageViewTop_, 40, 24));
  // The words span the view's width less the hint margin on both sides; their height is what that
  // width needs.
  const double width = std::max(0.0, view()->bounds().width() - 2 * FirstUseHint::kMargin);
  overlayLabel_->setFrame(kit::Rect(o.x + FirstUseHint::kMargin, FirstUseHint::wordsTop(*overlay_),
                                    width, overlayLabel_->sizeThatFits({width, 0}).height));
}

void MyFoliosVC::viewDidAppear(bool) {
  // Over the whole window once this screen is in it, the tab bar included.
  FirstUseHint::placeOver(*this, overlay_);
  // The arrow's top is fixed on the first appearance only, 10 points under the status bar.
  if (viewFirstAppear_) {
    viewFirstAppear_ = false;
    pointRightImageViewTop_ = statusBarHeight + 10;
  }
  viewDidLayoutSubviews();
  // Loads only when signed in and neither loaded nor already loading; a failed or empty load
  // leaves loaded_ false, so the next appearance asks again.
  if (!currentUser || loaded_ || loading_)
    return;
  loading_ = true;
  FolioItemService::getUserFolioList(currentUser->id, "0",
                                     replies_.wrap([this](auto, auto, bool success, auto folios) {
                                       // Cleared before the list is handled, so a later appearance
                                       // may ask again if this one did not load.
                                       loading_ = false;
                                       foliosDidLoad(success, std::move(folios));
                                     }));
}

void MyFoliosVC::foliosDidLoad(bool success, std::vector<std::shared_ptr<FolioItem>> folios) {
  if (success)  // a failure or a time-out says nothing of the list
    emptyLine_.loaded(folioItems_.size() + folios.size());
  if (folios.empty()) {
    reloadFolios();
    return;  // a failure, a time-out or nothing yet: the next appearance asks again
  }
  // Set only here, after a non-empty list arrived; a failure that still carries lookbooks merges
  // them but keeps asking on later appearances.
  loaded_ = success;
  // Lookbooks that arrived by notification meanwhile stay, once.
  for (const auto& held : folioItems_) {
    if (std::none_of(folios.begin(), folios.end(),
                     [&](const auto& folio) { return folio->id == held->id; }))
      folios.push_back(held);
  }
  folioItems_ = std::move(folios);
  reloadFolios();
}

void MyFoliosVC::addNewFolioItem(const std::shared_ptr<FolioItem>& folio) {
  // A lookbook already held is logged and ignored, so a repeated notification adds no second card.
  if (std::any_of(folioItems_.begin(), folioItems_.end(),
                  [&](const auto& held) { return held->id == folio->id; })) {
    kelbrin::Log::log("already contained folio item.", kelbrin::Log::Level::warning,
                      "addNewFolioItem(_:)");
    return;
  }
  folioItems_.push_back(folio);
  reloadFolios();
}

void MyFoliosVC::reloadCell(const std::string& folioID) {
  const auto found = std::find_if(folioItems_.begin(), folioItems_.end(),
                                  [&](const auto& held) { return held->id == folioID; });
  if (found == folioItems_.end())
    return;
  // The row is the lookbook's place in folioItems_, which is also the order the grid shows.
  const int row = static_cast<int>(found - folioItems_.begin());
  folioCollectionView_->reloadItems({kit::IndexPath::forItem(row, 0)});
}

void MyFoliosVC::addClothItem(const std::shared_ptr<ClothItem>& item, const std::string& folioID) {
  const auto found = std::find_if(folioItems_.begin(), folioItems_.end(),
                                  [&](const auto& held) { return held->id == folioID; });
  if (found == folioItems_.end())
    return;
  (*found)->addClothItem(item);  // a repeat or an eleventh item is refused by the lookbook
  // Redraws only the card of that lookbook, whether the lookbook took the item or not.
  reloadCell(folioID);
}

void MyFoliosVC::reloadFolios() {
  // The empty line hears the new count before the grid reloads.
  emptyLine_.rowsChanged(folioItems_.size());
  folioCollectionView_->reloadData();
}

void MyFoliosVC::didDeleteFolioItem(const kit::Notification& notification) {
  const auto folio = notification.userInfoObject<FolioItem>(UserInfoKey::kFolioItem);
  if (!folio)
    return;
  const auto found = std::find_if(folioItems_.begin(), folioItems_.end(),
                                  [&](const auto& held) { return held->id == folio->id; });
  if (found == folioItems_.end())
    return;
  // Removes the held lookbook with the deleted one's identifier; an unknown identifier changes
  // nothing.
  folioItems_.erase(found);
  reloadFolios();
}

int MyFoliosVC::numberOfItemsInSection(kit::CollectionView&, int) {
  return static_cast<int>(folioItems_.size());
}

std::shared_ptr<kit::CollectionViewCell> MyFoliosVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  // The cast holds because the grid registered only ClothItemCollectionCell under that identifier.
  auto cell = std::static_pointer_cast<ClothItemCollectionCell>(
      collectionView.dequeueReusableCell(ClothItemCollectionCell::kReuseIdentifier, path));
  const auto row = static_cast<std::size_t>(path.item());
  // A row past the list leaves the dequeued cell as it was instead of reading past the end.
  if (row < folioItems_.size())
    cell->configure(folioItems_[row]);
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

void MyFoliosVC::didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) {
  selectFolioItem(path.item());
}

std::optional<kit::Size> MyFoliosVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                   kit::CollectionViewLayout&,
                                                   const kit::IndexPath&) {
  // Two columns with the grid spacing: at 375 wide a card is (375 − 12) / 2 = 181.5 wide and 181.5
  // × 1.15 + 28 = 236.73 tall, the extra 28 for the title under the pictures.
  const double width = LookbookGrid::cardWidth(collectionView.frame().width(), 2);
  return kit::Size(width, width * 1.15 + 28);
}

std::optional<kit::EdgeInsets> MyFoliosVC::insetForSectionAt(kit::CollectionView&,
                                                             kit::CollectionViewLayout&,
                                                             int) {
  return LookbookGrid::insets();
}

std::optional<double> MyFoliosVC::minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                                 kit::CollectionViewLayout&,
                                                                 int) {
  return LookbookGrid::kSpacing;
}

std::optional<double> MyFoliosVC::minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                                      kit::CollectionViewLayout&,
                                                                      int) {
  return LookbookGrid::kSpacing;
}

void MyFoliosVC::selectFolioItem(int row) {
  // Rows outside the list are logged and ignored.
  if (row < 0 || static_cast<std::size_t>(row) >= folioItems_.size()) {
    kelbrin::Log::log("invalid index: " + std::to_string(row), kelbrin::Log::Level::warning,
                      "imageSlideView(_:didTapImage:)");
    return;
  }
  const auto folio = folioItems_[static_cast<std::size_t>(row)];
  switch (style) {
    case MyFoliosVCStyle::liveInMainTabBC:
      // In the tab the lookbooks are the user's own, so the detail opens in its edit type.
      pushOrPresent(*this, std::make_shared<FolioDetailVC>(folio, FolioDetailVCType::edit), true);
      return;
    case MyFoliosVCStyle::folioPost: {
      // The post composer comes from the register; an unset maker or a null composer leaves the
      // tap without effect.
      const auto& make = Screens::shared().makeEditPostVCForFolio;
      if (auto composer = make ? make(folio) : nullptr)
        pushOrPresent(*this, composer, true);
      return;
    }
    case MyFoliosVCStyle::contestSubmission: {
      // Held weakly, so confirming after the screen has gone submits nothing.
      std::weak_ptr<MyFoliosVC> weak = sharedAs<MyFoliosVC>();
      kelbrin::AlertStore::showConfirmationAlertWithTitle(
          "Submit \"" + folio->title + "\" into this week's contest?", kSubmitMessage, "Cancel",
          kit::AlertActionStyle::cancel, "Submit", this, {}, [weak, folio] {
            if (auto self = weak.lock())
              self->submitFolioItemToContest(folio);
          });
      return;
    }
  }
}

void MyFoliosVC::submitFolioItemToContest(const std::shared_ptr<FolioItem>& folio) {
  const auto& contestOf = Screens::shared().currentContest;
  const auto contest = contestOf ? contestOf() : nullptr;
  // With no current contest the user is told so and nothing is sent.
  if (!contest) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kNoContestMessage, this);
    return;
  }
  // One entry of the lookbook at a time, however often Submit is confirmed meanwhile.
  auto mark = InFlight::begin("submit-folio:" + folio->id);
  if (!mark)
    return;
  auto onScreen = replies_.wrap(
      [this](bool success, std::string message) { contestSubmissionDidFinish(success, message); });
  ContestService::submit(folio->id, contest->id,
                         [mark, onScreen](bool success, std::string message) {
                           mark->end();
                           onScreen(success, std::move(message));
                         });
}

void MyFoliosVC::contestSubmissionDidFinish(bool success, const std::string& message) {
  if (success)
    kelbrin::AlertStore::okayAlertWithTitle("Submitted Successfully", "Thank you very much!", this);
  else
    kelbrin::AlertStore::okayAlertWithTitle(
        std::nullopt, kelbrin::AlertStore::messageOr(message, ContestService::kSubmitFailureText),
        this);
}

void MyFoliosVC::addButtonTapped(kit::Button&) {
  // Signed out, the add button only explains that signing in is needed.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(LookbookTexts::kSignedOutTitle,
                                            LookbookTexts::kSignedOutMessage, this);
    return;
  }
  // Starts the editor with no lookbook, from this screen.
  EditFolioNav::start(nullptr, *this);
}

void MyFoliosVC::menuButtonTapped(kit::Button&) {
  // Ends any text editing before leaving or opening the menu.
  view()->endEditing(true);
  if (style != MyFoliosVCStyle::liveInMainTabBC) {
    goBack(*this, true);
    return;
  }
  openSideMenuOrGoBack(*this);
}

void MyFoliosVC::viewDidDisappear(bool animated) {
  kit::ViewController::viewDidDisappear(animated);
  // placeOver laid the hint over the window, outside this screen's view, so it is taken away when
  // the screen leaves.
  FirstUseHint::takeAway(overlay_);
}

void MyFoliosVC::newLookbookJourneyOverlayTapped(kit::GestureRecognizer& recognizer) {
  // Acts only on a finished tap.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  // Fades the hint out in 0.3 seconds and stores false, so shouldShowNewLookbookJourney keeps it
  // hidden from then on.
  kelbrin::UIUtil::hide(true, *overlay_, 0.3, true);
  kit::UserDefaults::standard().set(false, UserDefaultsKey::kShouldShowNewLookbookJourney);
}

}  // namespace tavlin
