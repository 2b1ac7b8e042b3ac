/*
 * Builds one cell per entry of kMenuRows in viewDidLoad and serves them from cells_ by the row's
 * offset in that array, so the table never creates cells later. MenuRows maps index paths to rows.
 * A zero height hides a row, chosen by its Shows rule, the contest setting or whether currentUser
 * is set. Taps go by the row's Tap kind: open a screen that the drawer presents, tell a visitor to
 * sign in first, or confirm log-out or log-in. A settings notification reloads the table, so the
 * heights are asked again.
 */
#include "src/app/MenuTableVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

namespace {

// The backgrounds are clear so that the table's accent colour shows through, and there is no
// selection highlight.
std::shared_ptr<kit::TableViewCell> makeMenuCell(const MenuRow& row, double width) {
  auto cell = std::make_shared<kit::TableViewCell>();
  cell->setFrame({0, 0, width, MenuTableVC::kRowHeight});
  cell->accessibilityIdentifier = MenuTableVC::rowIdentifier(row.id);
  cell->setBackgroundColor(kit::Color::clear());
  cell->contentView()->setBackgroundColor(kit::Color::clear());
  cell->textLabel()->setText(std::string(row.title));
  cell->textLabel()->setTextColor(kit::Color::white());
  cell->textLabel()->setFont(kit::Font::systemFont(17));
  cell->selectionStyle = kit::TableViewCellSelectionStyle::none;
  return cell;
}

// The row's picture at its end, drawn in the button's tint so that it dims with the row; the row
// takes the taps.
std::shared_ptr<kit::Button> addPicture(kit::TableViewCell& cell, std::string_view name) {
  // The button starts 50 points before the content's right edge, so a 44-wide button leaves 6
  // points. For a width of 320 it spans 270 to 314, and the flexible left margin keeps it at the
  // end.
  auto button = std::make_shared<kit::Button>(
      kit::Rect{cell.contentView()->bounds().width() - 50, 3, 44, 44});
  button->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin);
  button->setImage(kit::Image::named(std::string(name)), kit::ControlState::normal);
  button->setTintColor(kit::Color::white());
  button->setUserInteractionEnabled(false);
  cell.contentView()->addSubview(button);
  return button;
}

std::size_t offsetOf(MenuRowID id) {
  // This relies on MenuRows::row returning a reference into kMenuRows itself; the fourth entry
  // then yields 3.
  return static_cast<std::size_t>(&MenuRows::row(id) - std::begin(kMenuRows));
}

}  // namespace

std::string MenuTableVC::rowIdentifier(MenuRowID id) {
  return "MenuTableVC.row." + std::string(MenuRows::row(id).name);
}

std::shared_ptr<kit::TableViewCell> MenuTableVC::cell(MenuRowID id) const {
  // at() throws std::out_of_range for an offset past the array; before buildCells has run, the
  // slot holds an empty pointer.
  return cells_.at(offsetOf(id));
}

std::shared_ptr<kit::Button> MenuTableVC::pictureButton(MenuRowID id) const {
  return pictureButtons_.at(offsetOf(id));
}

void MenuTableVC::loadView() {
  tableView_ = std::make_shared<kit::TableView>(kit::Rect{{0, 0}, AppUtil::menuContentSize()});
  tableView_->accessibilityIdentifier = kTableIdentifier;
  setView(tableView_);
}

void MenuTableVC::buildCells() {
  // This is called before any picture is looked up by name below.
  BarControls::registerPictures();
  // The width comes from the table's bounds, set in loadView to the menu content size.
  const double width = tableView_->bounds().width();
  for (std::size_t i = 0; i < std::size(kMenuRows); ++i) {
    const MenuRow& row = kMenuRows[i];
    cells_[i] = makeMenuCell(row, width);
    // A row with an empty picture name gets a null button, so pictureButton and logoutButton can
    // return null for it.
    pictureButtons_[i] = row.picture.empty() ? nullptr : addPicture(*cells_[i], row.picture);
  }
}

// A guest's log-out row leads to sign in; a visitor's is dimmed and takes no taps.
void MenuTableVC::showSignInState() {
  // This runs only from viewDidLoad, so a later change of sign-in state does not restyle the row.
  if (currentUser)
    return;
  if (isGuestSession) {
    logoutLabel()->setText(std::string(kLogInText));
    return;
  }
  const auto dimmed = kit::Color::white().withAlphaComponent(0.5);
  // A disabled cell takes no taps, so didSelectRowAt is not reached through it.
  logoutCell()->setUserInteractionEnabled(false);
  logoutLabel()->setTextColor(dimmed);
  if (const auto arrow = logoutButton())
    arrow->setTintColor(dimmed);
}

void MenuTableVC::viewDidLoad() {
  buildCells();
  auto self = sharedAs<MenuTableVC>();
  // The controller is cast to each interface it implements and registered as both delegate and
  // data source.
  tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  // An empty footer: no separators below the last row.
  tableView_->setTableFooterView(std::make_shared<kit::View>());
  // This must follow buildCells, because it reads the log-out cell and its arrow.
  showSignInState();
  tableView_->setBackgroundColor(accentColor);

  // The token in settingsObserver_ keeps the observer. The block captures this raw pointer and
  // reloads, so the contest row's height is asked again.
  settingsObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateAppSettings, nullptr,
      [this](const kit::Notification&) { tableView_->reloadData(); });
}

int MenuTableVC::numberOfSections(kit::TableView&) {
  return MenuRows::kSectionCount;
}

int MenuTableVC::numberOfRowsInSection(kit::TableView&, int section) {
  return MenuRows::rowCount(section);
}

std::shared_ptr<kit::TableViewCell> MenuTableVC::cellForRowAt(kit::TableView&,
                                                              const kit::IndexPath& path) {
  const MenuRow* row = MenuRows::at(path);
  // A path that MenuRows does not know gets no cell.
  return row ? cell(row->id) : nullptr;
}

std::optional<double> MenuTableVC::heightForRowAt(kit::TableView&, const kit::IndexPath& path) {
  const MenuRow* row = MenuRows::at(path);
  // Unknown paths are given a height of 0.
  if (!row)
    return 0;
  switch (row->shows) {
    case MenuRow::Shows::always:
      return kRowHeight;
    case MenuRow::Shows::never:
      return 0;
    case MenuRow::Shows::withContest:
      return shouldShowContest() ? kRowHeight : 0;
    case MenuRow::Shows::signedIn:
      return currentUser ? kRowHeight : 0;
  }
  // Reached only for a Shows value outside the listed cases.
  return 0;
}

std::optional<double> MenuTableVC::heightForFooterInSection(kit::TableView&, int) {
  return 0;
}

void MenuTableVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  tableView.deselectRow(path, true);
  const MenuRow* row = MenuRows::at(path);
  if (!row)
    return;
  switch (row->tap) {
    case MenuRow::Tap::opensForMembers:
      // A visitor gets the alert and stops here; a signed-in person falls through and opens the
      // screen.
      if (!currentUser) {
        // The favourites and the lookbooks are the signed-in person's own.
        kelbrin::AlertStore::okayAlertWithTitle(std::string(kNotSignedInTitle),
                                                std::string(kNotSignedInMessage), this);
        return;
      }
      [[fallthrough]];
    case MenuRow::Tap::opens:
      open(row->screen());
      return;
    case MenuRow::Tap::logsOut:
      logOut();
      return;
    case MenuRow::Tap::nothing:
      return;
  }
}

// In a navigation stack without a bar, full screen over the whole drawer; the menu stays open
// beneath it.
void MenuTableVC::open(std::shared_ptr<kit::ViewController> screen) {
  auto drawer = kit::DrawerController::drawerOf(*this);
  // A row with no screen, or a menu outside any drawer, presents nothing.
  if (!screen || !drawer)
    return;
  auto stack = std::make_shared<kit::NavigationController>(std::move(screen));
  // The bar is hidden without animation, before the stack is shown.
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  // The drawer, not this controller, presents the stack, so it covers the whole drawer.
  drawer->present(std::move(stack), true);
}

void MenuTableVC::logOut() {
  // Only confirming calls signOut; Cancel has an empty action.
  if (currentUser) {
    kelbrin::AlertStore::showConfirmationAlertWithTitle(
        std::string(kLogOutTitle), std::string(kLogOutMessage), "Cancel",
        kit::AlertActionStyle::cancel, "Yes", this, {}, [] { AuthenticationService::signOut(); });
    return;
  }
  // A visitor outside a guest session gets nothing; that row is also disabled for them.
  if (!isGuestSession)
    return;
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      std::string(kLogInTitle), std::string(kLogInMessage), "Cancel", kit::AlertActionStyle::cancel,
      "Okay", this, {}, [] {
        // The guest flag is cleared before the intro page is shown.
        isGuestSession = false;
        AppUtil::showIntroPage(3);
      });
}

}  // namespace tavlin
