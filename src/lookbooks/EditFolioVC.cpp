/*
 * Edits one lookbook through a FolioEditSession: a carousel of its pictures, a title field, an
 * item count and a grid of items that can be removed or dragged into a new order. viewDidLoad
 * builds the views in a fixed order, and every change goes through the session and then through
 * afterChange, which refreshes the save button, count, carousel and grid. A quick editor shares
 * the root editor's session and mirrors each change back onto the root editor's views. Save is
 * asynchronous; saveDidFinish either ends edit mode or reports the failure and enables Save again.
 */
#include "src/lookbooks/EditFolioVC.hpp"

#include <algorithm>
#include <utility>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/PopoverVC.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/lookbooks/AddItemsVC.hpp"
#include "src/lookbooks/EditFolioNav.hpp"
#include "src/lookbooks/LookbookTexts.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// The carousel is a third wider than high, over the container's full width.
constexpr double kEditFolioCarouselAspect = 0.75;
// Heights of the title field row and the item count row under the carousel.
constexpr double kEditFolioTitleRowHeight = 44;
constexpr double kEditFolioCountRowHeight = 24;

}  // namespace

// A fresh session over `folioItem`; this is the constructor the root editor is built with.
EditFolioVC::EditFolioVC(std::shared_ptr<FolioItem> folioItem)
    : session_(std::make_shared<FolioEditSession>(std::move(folioItem))) {}

// Used by the quick editor so that both screens edit through the same session.
EditFolioVC::EditFolioVC(std::shared_ptr<FolioEditSession> session)
    : session_(std::move(session)) {}

EditFolioVC::~EditFolioVC() = default;

// Needs navBarView_ to exist, so buildNavBar creates the bar before its buttons. Frames stay empty
// until viewDidLayoutSubviews.
std::shared_ptr<kit::Button> EditFolioVC::makeBarButton(const char* identifier,
                                                        const std::string& title) {
  auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  button->accessibilityIdentifier = identifier;
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  navBarView_->addSubview(button);
  return button;
}

void EditFolioVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white(0.97));
  setView(root);
}

// The order matters: makeBarButton needs the bar, and buildEditTitleOverlay raises
// titleTextfield_, so it must follow buildTitleRows. The direct call to viewDidLayoutSubviews
// gives every view its frame, and it dereferences all of them, so it must come last.
void EditFolioVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  buildStatusBar();
  buildCarouselContainer();
  buildNavBar();
  buildTitleRows();
  buildItemGrid();
  buildEditTitleOverlay();
  viewDidLayoutSubviews();
}

void EditFolioVC::buildStatusBar() {
  statusBarView_ = std::make_shared<kit::View>();
  statusBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(statusBarView_);
}

void EditFolioVC::buildCarouselContainer() {
  folioViewContainer_ = std::make_shared<kit::View>();
  folioViewContainer_->accessibilityIdentifier = kFolioViewContainerIdentifier;
  folioViewContainer_->setBackgroundColor(kit::Color::white());
  view()->addSubview(folioViewContainer_);
  const double side = UIUtil::screenSide();
  kelbrin::UIUtil::addShadowTo(*folioViewContainer_, kit::Size(side, side + 48),
                               kelbrin::ShadowPosition::bottom, std::nullopt, 4,
                               kit::Color::black());
  auto containerTap = std::make_shared<kit::TapGestureRecognizer>();
  // A tap on the carousel area ends title typing.
  containerTap->addTarget(sharedAs<EditFolioVC>(), &EditFolioVC::folioContainerTapped);
  folioViewContainer_->addGestureRecognizer(containerTap);
}

void EditFolioVC::buildNavBar() {
  const auto self = sharedAs<EditFolioVC>();
  navBarView_ = std::make_shared<kit::View>();
  navBarView_->setBackgroundColor(kit::Color::white());
  view()->addSubview(navBarView_);
  navTitleLabel_ = std::make_shared<kit::Label>();
  navTitleLabel_->setText("LOOKBOOK");
  navTitleLabel_->setTextAlignment(kit::TextAlignment::center);
  navTitleLabel_->setTextColor(accentColor);
  navTitleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 16));
  navBarView_->addSubview(navTitleLabel_);
  closeButton_ = makeBarButton(kCloseButtonIdentifier, "");
  BarControls::showClose(*closeButton_);
  continueButton_ = makeBarButton(kContinueButtonIdentifier, "Continue");
  addButton_ = makeBarButton(kAddButtonIdentifier, "+ Add");
  saveButton_ = makeBarButton(kSaveButtonIdentifier, "Save");
  closeButton_->addTarget(self, &EditFolioVC::closeButtonTapped, kit::ControlEvent::touchUpInside);
  continueButton_->addTarget(self, &EditFolioVC::continueButtonTapped,
                             kit::ControlEvent::touchUpInside);
  addButton_->addTarget(self, &EditFolioVC::addButtonTapped, kit::ControlEvent::touchUpInside);
  saveButton_->addTarget(self, &EditFolioVC::saveButtonTapped, kit::ControlEvent::touchUpInside);
  // The quick editor continues browsing; the root editor closes and adds.
  closeButton_->setAlpha(quickEdit ? 0 : 1);
  addButton_->setAlpha(quickEdit ? 0 : 1);
  continueButton_->setAlpha(quickEdit ? 1 : 0);
  saveButton_->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  saveButton_->setTitleColor(kit::Color::lightGray(), kit::ControlState::disabled);
  // A new lookbook cannot be saved before it has been shown with its items.
  if (isNewFolio)
    saveButton_->setEnabled(false);
  kelbrin::UIUtil::addShadowTo(*navBarView_, kit::Size(UIUtil::screenSide(), kNavBarHeight),
                               kelbrin::ShadowPosition::bottom, std::nullopt, 4,
                               kit::Color::black());
}

void EditFolioVC::buildTitleRows() {
  titleTextfield_ = std::make_shared<kit::TextField>();
  titleTextfield_->accessibilityIdentifier = kTitleTextfieldIdentifier;
  titleTextfield_->setPlaceholder("Lookbook title");
  titleTextfield_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  titleTextfield_->setTextAlignment(kit::TextAlignment::center);
  titleTextfield_->setBackgroundColor(kit::Color::white());
  view()->addSubview(titleTextfield_);
  titleTextfield_->setDelegate(sharedAs<EditFolioVC>());
  // The field starts with the lookbook's stored title.
  titleTextfield_->setText(folioItem()->title);
  itemCountLabel_ = std::make_shared<kit::Label>();
  itemCountLabel_->accessibilityIdentifier = kItemCountLabelIdentifier;
  itemCountLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
  itemCountLabel_->setTextColor(kit::Color::darkGray());
  itemCountLabel_->setTextAlignment(kit::TextAlignment::center);
  view()->addSubview(itemCountLabel_);
}

void EditFolioVC::buildItemGrid() {
  const auto self = sharedAs<EditFolioVC>();
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  clothItemCollectionView_ = std::make_shared<kit::CollectionView>(kit::Rect(), layout);
  clothItemCollectionView_->accessibilityIdentifier = kCollectionViewIdentifier;
  clothItemCollectionView_->setBackgroundColor(kit::Color::white(0.97));
  view()->addSubview(clothItemCollectionView_);
  clothItemCollectionView_->setDelegate(self);
  clothItemCollectionView_->setDataSource(self);
  // cellForItemAt dequeues with the same identifier.
  clothItemCollectionView_->registerCell<EditFolioCollectionCell>(
      EditFolioCollectionCell::kReuseIdentifier);
  // A held item is dragged to its new place.
  auto pan = std::make_shared<kit::PanGestureRecognizer>();
  // Drives the grid's interactive movement; the resulting order reaches the session through
  // moveItemAt.
  pan->addTarget(self, &EditFolioVC::clothItemCellPanned);
  clothItemCollectionView_->addGestureRecognizer(pan);
}

void EditFolioVC::buildEditTitleOverlay() {
  // Shown while the title is typed; a tap on it ends the typing.
  editTitleOverlay_ = std::make_shared<kit::View>();
  editTitleOverlay_->accessibilityIdentifier = kEditTitleOverlayIdentifier;
  editTitleOverlay_->setBackgroundColor(kit::Color::white(0, 0.4));
  editTitleOverlay_->setAlpha(0);
  view()->addSubview(editTitleOverlay_);
  // Keeps the field above the dimming overlay, so it stays usable while the rest of the screen is
  // covered.
  view()->bringSubviewToFront(*titleTextfield_);
  auto overlayTap = std::make_shared<kit::TapGestureRecognizer>();
  overlayTap->addTarget(sharedAs<EditFolioVC>(), &EditFolioVC::editTitleOverlayTapped);
  editTitleOverlay_->addGestureRecognizer(overlayTap);
}

// Stacks the rows from the top. With a width of 375, the carousel is 375 × 0.75 = 281.25 high and
// its container 297.25, so below the bar the title row starts at 297.25, the count at 341.25 and
// the grid at 365.25, filling the rest. The nav title is 183 wide from x = 96, Add sits at 247 and
// Save at 315; the max(0, …) calls keep widths and heights from going negative on small views.
void EditFolioVC::viewDidLayoutSubviews() {
  const kit::Rect b = view()->bounds();
  const double top = statusBarHeight;
  statusBarView_->setFrame(kit::Rect(0, 0, b.width(), top));
  navBarView_->setFrame(kit::Rect(0, top, b.width(), kNavBarHeight));
  closeButton_->setFrame(kit::Rect(4, 0, 44, kNavBarHeight));
  continueButton_->setFrame(kit::Rect(4, 0, 84, kNavBarHeight));
  navTitleLabel_->setFrame(kit::Rect(96, 0, std::max(0.0, b.width() - 192), kNavBarHeight));
  addButton_->setFrame(kit::Rect(b.width() - 128, 0, 64, kNavBarHeight));
  saveButton_->setFrame(kit::Rect(b.width() - 60, 0, 56, kNavBarHeight));
  const double carouselHeight = b.width() * kEditFolioCarouselAspect;
  double y = top + kNavBarHeight;
  folioViewContainer_->setFrame(kit::Rect(0, y, b.width(), carouselHeight + 16));
  if (folioItemsView_)
    folioItemsView_->setFrame(kit::Rect(0, 8, b.width(), carouselHeight));
  y += carouselHeight + 16;
  titleTextfield_->setFrame(kit::Rect(0, y, b.width(), kEditFolioTitleRowHeight));
  y += kEditFolioTitleRowHeight;
  itemCountLabel_->setFrame(kit::Rect(0, y, b.width(), kEditFolioCountRowHeight));
  y += kEditFolioCountRowHeight;
  clothItemCollectionView_->setFrame(kit::Rect(0, y, b.width(), std::max(0.0, b.height() - y)));
  // Under the bar, so that Save still takes a tap while the title is being typed.
  const double overlayTop = top + kNavBarHeight;
  editTitleOverlay_->setFrame(
      kit::Rect(0, overlayTop, b.width(), std::max(0.0, b.height() - overlayTop)));
}

void EditFolioVC::viewDidAppear(bool) {
  // Only the first appearance matters: the carousel, the count and the Save state are first set up
  // here, not at load.
  if (!firstViewAppear_)
    return;
  firstViewAppear_ = false;
  updateSaveButton();
}

void EditFolioVC::updateSaveButton() {
  // add, remove and save results can reach an editor whose view has not loaded; its first
  // appearance brings the views up to date.
  if (!isViewLoaded())
    return;
  // Stays disabled while a save is in flight, whatever the session allows.
  saveButton_->setEnabled(!saving_ && session_->canSave());
  refreshFolioView();
}

void EditFolioVC::refreshFolioView() {
  const auto& items = folioItem()->clothItems;
  // The count follows every add, removal and discard, as the carousel does.
  itemCountLabel_->setText(FolioEditSession::itemCountText(items.size()));
  // After the first call the carousel is only given the current items and reloaded.
  if (folioItemsView_) {
    folioItemsView_->clothItems = items;
    folioItemsView_->reloadData();
    return;
  }
  const double width = view()->bounds().width();
  folioItemsView_ =
      ImageSlideView::fromNib(kit::Rect(0, 8, width, width * kEditFolioCarouselAspect));
  folioItemsView_->setBackgroundColor(kit::Color::white());
  // A garment is shown whole, collar to hem, on the white beside it.
  folioItemsView_->imageContentMode = kit::ContentMode::scaleAspectFit;
  folioItemsView_->clothItems = items;
  folioItemsView_->reloadData();
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(sharedAs<EditFolioVC>(), &EditFolioVC::slideImagesViewTapped);
  // The editor is the tap's delegate so that gestureRecognizerShouldRecognizeSimultaneously lets
  // it work alongside the slide view's own gestures.
  tap->setDelegate(
      std::static_pointer_cast<kit::GestureRecognizerDelegate>(sharedAs<EditFolioVC>()));
  // Kept weakly, only to be recognised in gestureRecognizerShouldRecognizeSimultaneously.
  slidesTap_ = tap;
  folioItemsView_->addGestureRecognizer(tap);
  folioViewContainer_->addSubview(folioItemsView_);
  folioViewContainer_->bringSubviewToFront(*folioItemsView_);
}

// Every add or remove through the session ends here. A quick editor also refreshes the root editor
// under it.
void EditFolioVC::afterChange() {
  updateSaveButton();
  if (clothItemCollectionView_)
    clothItemCollectionView_->reloadData();
  if (quickEdit)
    mirror();
}

void EditFolioVC::mirror() {
  // No mode, or this is the root editor itself: nothing else to refresh.
  if (!currentEditFolioVC || currentEditFolioVC.get() == this)
    return;
  // Also refreshes the root editor's carousel and count, as long as its view is loaded.
  currentEditFolioVC->updateSaveButton();
  if (currentEditFolioVC->clothItemCollectionView_)
    currentEditFolioVC->clothItemCollectionView_->reloadData();
}

void EditFolioVC::add(const std::shared_ptr<ClothItem>& clothItem) {
  constexpr char kLabel[] = "add(clothItem:)";
  switch (session_->add(clothItem)) {
    case FolioEditSession::AddResult::notAnItem:
      kelbrin::Log::log("Can not add folio to folio.", kelbrin::Log::Level::warning, kLabel);
      return;
    case FolioEditSession::AddResult::noLookbook:
      kelbrin::Log::log("folio item is nil", kelbrin::Log::Level::warning, kLabel);
      return;
    case FolioEditSession::AddResult::full: {
      // While the mode is on, the alert is hosted by the navigation, so it shows even when this
      // editor's view is not on screen.
      kit::ViewController* host = this;
      if (currentEditFolioNav)
        host = currentEditFolioNav.get();
      kelbrin::AlertStore::okayAlertWithTitle(FolioEditSession::kFailedToAddTitle,
                                              FolioEditSession::fullMessage(), host);
      return;
    }
    case FolioEditSession::AddResult::duplicate:
      kelbrin::Log::log("folio already contains the same cloth item.", kelbrin::Log::Level::warning,
                        kLabel);
      return;
    case FolioEditSession::AddResult::added:
      break;
  }
  // The banner is updated only for a real addition; every other result returned above.
  if (currentEditFolioNav)
    currentEditFolioNav->updateEditModeBanner(session_->itemCount());
  afterChange();
  // Lets item screens elsewhere redraw their add state.
  kit::NotificationCenter::defaultCenter().post(NotificationName::didAddClothItemToFolioItem);
}

void EditFolioVC::remove(const std::shared_ptr<ClothItem>& clothItem) {
  // Nothing changes, and nothing is posted, when the item is null or not in the lookbook.
  if (!clothItem || !session_->remove(*clothItem))
    return;
  afterChange();
  if (currentEditFolioNav)
    currentEditFolioNav->updateEditModeBanner(session_->itemCount());
  // Posts the same name as add, so observers of that name hear removals too.
  kit::NotificationCenter::defaultCenter().post(NotificationName::didAddClothItemToFolioItem);
}

void EditFolioVC::editFolioCollectionCellDidTapRemove(EditFolioCollectionCell& cell) {
  const auto item = cell.clothItem();
  if (!item)
    return;
  // The path is found before the session changes. A cell no longer in the grid, or an item already
  // gone from the session, leaves everything as it was.
  const auto path = clothItemCollectionView_->indexPathForCell(cell);
  if (!path || !session_->remove(*item))
    return;
  // Deletes just that cell instead of reloading the grid, so the removal animates.
  clothItemCollectionView_->deleteItems({*path});
  updateSaveButton();
  if (quickEdit)
    mirror();
}

void EditFolioVC::clothItemCellPanned(kit::GestureRecognizer& recognizer) {
  auto& grid = *clothItemCollectionView_;
  switch (recognizer.state()) {
    case kit::GestureRecognizer::State::began: {
      // Starts only when the touch lands on an item, measured in the grid's own coordinates.
      if (auto path = grid.indexPathForItem(recognizer.location(&grid)))
        grid.beginInteractiveMovementForItem(*path);
      break;
    }
    case kit::GestureRecognizer::State::changed:
      // The recognizer's view is the grid, since the pan is attached to it.
      grid.updateInteractiveMovementTargetPosition(recognizer.location(recognizer.view().get()));
      break;
    case kit::GestureRecognizer::State::ended:
      grid.endInteractiveMovement();
      break;
    // A cancelled or failed pan puts the item back where it was.
    default:
      grid.cancelInteractiveMovement();
      break;
  }
}

// Called by the grid once a drag ends. If the session refuses the move, nothing is refreshed.
void EditFolioVC::moveItemAt(kit::CollectionView&,
                             const kit::IndexPath& source,
                             const kit::IndexPath& destination) {
  if (!session_->move(static_cast<std::size_t>(source.item()),
                      static_cast<std::size_t>(destination.item())))
    return;
  updateSaveButton();
  if (quickEdit)
    mirror();
}

int EditFolioVC::numberOfItemsInSection(kit::CollectionView& collectionView, int) {
  // Only the item grid gets items; any other collection view gets none.
  if (&collectionView != clothItemCollectionView_.get())
    return 0;
  return static_cast<int>(session_->itemCount());
}

std::shared_ptr<kit::CollectionViewCell> EditFolioVC::cellForItemAt(
    kit::CollectionView& collectionView,
    const kit::IndexPath& path) {
  auto cell = std::static_pointer_cast<EditFolioCollectionCell>(
      collectionView.dequeueReusableCell(EditFolioCollectionCell::kReuseIdentifier, path));
  // Set on every dequeue because cells are reused.
  cell->delegate = sharedAs<EditFolioVC>();
  const auto& items = folioItem()->clothItems;
  // An index outside the items leaves configure uncalled.
  if (path.item() >= 0 && static_cast<std::size_t>(path.item()) < items.size())
    cell->configure(items[static_cast<std::size_t>(path.item())]);
  kelbrin::UIUtil::addShadowTo(*cell, std::nullopt, kelbrin::ShadowPosition::all, 0.5, 0.5,
                               kit::Color::black());
  return cell;
}

std::optional<kit::Size> EditFolioVC::sizeForItemAt(kit::CollectionView& collectionView,
                                                    kit::CollectionViewLayout&,
                                                    const kit::IndexPath&) {
  // Square tiles; the side comes from the grid width split into kGridColumns cards.
  const double side = LookbookGrid::cardWidth(collectionView.frame().width(), kGridColumns);
  return kit::Size(side, side);
}

std::optional<kit::EdgeInsets> EditFolioVC::insetForSectionAt(kit::CollectionView&,
                                                              kit::CollectionViewLayout&,
                                                              int) {
  return LookbookGrid::insets();
}

std::optional<double> EditFolioVC::minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                                  kit::CollectionViewLayout&,
                                                                  int) {
  return kGridSpacing;
}

std::optional<double> EditFolioVC::minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                                       kit::CollectionViewLayout&,
                                                                       int) {
  return kGridSpacing;
}

void EditFolioVC::textFieldDidBeginEditing(kit::TextField&) {
  // Fades the dimming overlay in while the title is typed.
  kelbrin::UIUtil::hide(false, *editTitleOverlay_, 0.3, true);
}

bool EditFolioVC::textFieldShouldReturn(kit::TextField&) {
  view()->endEditing(true);
  // Returning false keeps the field from handling the return key itself; ending editing is enough.
  return false;
}

void EditFolioVC::textFieldDidEndEditing(kit::TextField& textField) {
  kelbrin::UIUtil::hide(true, *editTitleOverlay_, 0.3, true);
  // The lookbook's title follows the field, trimmed, each time typing ends.
  folioItem()->title = kit::Text::trimmingWhitespacesAndNewlines(textField.text());
  // A quick editor also writes the title into the root editor's field, so the root editor shows it
  // once the quick editor is dismissed.
  if (quickEdit && currentEditFolioVC && currentEditFolioVC.get() != this &&
      currentEditFolioVC->titleTextfield_)
    currentEditFolioVC->titleTextfield_->setText(folioItem()->title);
}

void EditFolioVC::editTitleOverlayTapped(kit::GestureRecognizer& recognizer) {
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    titleTextfield_->resignFirstResponder();
}

void EditFolioVC::folioContainerTapped(kit::GestureRecognizer& recognizer) {
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    view()->endEditing(true);
}

void EditFolioVC::slideImagesViewTapped(kit::GestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !folioItemsView_)
    return;
  const auto image = folioItemsView_->currentImage();
  // A zero width would divide by zero in the height below.
  if (!image || image->size().width <= 0)
    return;
  // A popover 95% of the screen side wide, with the height keeping the picture's shape: on a 375
  // screen a 600 × 800 picture shows 356.25 × 475.
  const double width = 0.95 * UIUtil::screenSide();
  auto popover = std::make_shared<kelbrin::PopoverVC>(kelbrin::PopoverVC::PopoverType::image);
  popover->image = image;
  popover->imageContentMode = folioItemsView_->imageContentMode;
  const kit::Rect b = folioItemsView_->bounds();
  // A zero-size anchor at the carousel's centre, with no arrow.
  popover->presentPopOver(this, folioItemsView_, kit::Rect(b.midX(), b.midY(), 0, 0),
                          kelbrin::PopoverVC::ArrowDirection::none, width,
                          width * (image->size().height / image->size().width),
                          kit::Color::white());
}

bool EditFolioVC::gestureRecognizerShouldRecognizeSimultaneously(kit::GestureRecognizer& recognizer,
                                                                 kit::GestureRecognizer&) {
  // Only the carousel tap works alongside others; once it is gone the comparison is always false.
  return &recognizer == slidesTap_.lock().get();
}

void EditFolioVC::addButtonTapped(kit::Button&) {
  // Adding items needs a signed-in user; otherwise the tap does nothing.
  if (!currentUser)
    return;
  pushOrPresent(*this, std::make_shared<AddItemsVC>(), true);
}

void EditFolioVC::continueButtonTapped(kit::Button&) {
  // Only the quick editor shows Continue; it goes away and the mode stays on.
  dismiss(true);
}

void EditFolioVC::closeButtonTapped(kit::Button&) {
  // Closing is ignored while a save is in flight.
  if (saving_)
    return;
  std::weak_ptr<EditFolioVC> weak = sharedAs<EditFolioVC>();
  // Stay is the answer that backs out, so it is the cancel action and its button the bold one, as
  // in every other question; Discard throws the lookbook away and no key takes it.
  const auto alert = kelbrin::AlertStore::showConfirmationAlertWithTitle(
      kExitTitle, kExitMessage, "Stay", kit::AlertActionStyle::cancel, "Discard", this, {}, [weak] {
        // Weak, so the alert does not keep a closed editor alive.
        if (auto self = weak.lock())
          self->discard();
      });
  if (const auto discard = alert ? alert->action("Discard") : nullptr)
    discard->discardsWork = true;
}

void EditFolioVC::discard() {
  // Ending typing first writes the field into the title, so the session's discard runs after that
  // write and covers it.
  view()->endEditing(true);
  session_->discard();
  // The screens that show this lookbook draw it again as it was.
  if (!session_->savesByCreating())
    kit::NotificationCenter::defaultCenter().post(
        NotificationName::didUpdateFolioItem, nullptr,
        {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folioItem())}});
  EditFolioNav::endEditMode();
}

void EditFolioVC::saveButtonTapped(kit::Button&) {
  if (saving_)
    return;
  const auto title = kit::Text::trimmingWhitespacesAndNewlines(titleTextfield_->text());
  // An empty or all-whitespace title stops the save; after the alert, the field takes focus again
  // if it still exists.
  if (title.empty()) {
    std::weak_ptr<kit::TextField> field = titleTextfield_;
    kelbrin::AlertStore::okayAlertWithTitle(FolioEditSession::kTitleMissingTitle,
                                            FolioEditSession::kTitleMissingMessage, this,
                                            std::nullopt, std::nullopt, std::nullopt, [field] {
                                              if (auto f = field.lock())
                                                f->becomeFirstResponder();
                                            });
    return;
  }
  // Also stores the trimmed title on the lookbook through textFieldDidEndEditing.
  view()->endEditing(true);
  // Set before the request, so Close, Save and updateSaveButton hold off until saveDidFinish
  // clears it.
  saving_ = true;
  saveButton_->setEnabled(false);
  UIUtil::showProgress(view());
  session_->save(title, replies_.wrap([this](FolioEditSession::SaveResult result,
                                             std::optional<std::string> message) {
    saveDidFinish(result, std::move(message));
  }));
}

void EditFolioVC::saveDidFinish(FolioEditSession::SaveResult result,
                                std::optional<std::string> message) {
  using SaveResult = FolioEditSession::SaveResult;
  constexpr char kLabel[] = "saveButtonTapped(_:)";
  // Cleared before any branch, so every result releases the screen.
  UIUtil::hideProgress();
  saving_ = false;
  const auto folio = folioItem();
  switch (result) {
    case SaveResult::created:
    case SaveResult::updated: {
      const bool created = result == SaveResult::created;
      kelbrin::Log::log("message: " + message.value_or(""), kelbrin::Log::Level::trace, kLabel);
      // A created lookbook has no screens showing it yet, so only an update is announced.
      if (!created)
        kit::NotificationCenter::defaultCenter().post(
            NotificationName::didUpdateFolioItem, nullptr,
            {{UserInfoKey::kFolioItem, std::static_pointer_cast<kit::Object>(folio)}});
      // Over the screen the person returns to.
      EditFolioNav::endEditMode(true, [text = "Lookbook '" + folio->title + "' is successfully " +
                                              (created ? "created" : "updated")] {
        // Runs after the dismissal, so the banner shows over the screen the person returns to.
        UIUtil::showBanner("", text, accentColor, kit::Color::white(), 15);
      });
      return;
    }
    // The empty title was caught in saveButtonTapped, so only Save is enabled again.
    case SaveResult::titleMissing:
      break;  // checked before sending
    case SaveResult::signInNeeded:
      kelbrin::AlertStore::okayAlertWithTitle(LookbookTexts::kSignedOutTitle,
                                              LookbookTexts::kSignedOutMessage, this);
      break;
    case SaveResult::notOwner:
      kelbrin::AlertStore::okayAlertWithTitle(LookbookTexts::kSaveFailedTitle,
                                              LookbookTexts::kNotOwnerMessage, this);
      break;
    case SaveResult::failed:
      kelbrin::Log::log("failed to save folio, error: " + message.value_or(""),
                        kelbrin::Log::Level::warning, kLabel);
      kelbrin::AlertStore::okayAlertWithTitle(
          LookbookTexts::kSaveFailedTitle,
          message && !message->empty() ? *message : LookbookTexts::kSaveFailedMessage, this);
      break;
  }
  // Each failure falls through to here and enables Save again.
  updateSaveButton();
}

}  // namespace tavlin
