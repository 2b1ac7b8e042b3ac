/*
 * Runs the settings screen. loadView makes a white root, and viewDidLoad adds the title bar and a
 * table that this controller feeds and answers as its data source and delegate, one row per entry
 * of options_. When a user is signed in, selecting a row either pushes the blocked-accounts screen
 * from the Screens factory or asks for confirmation and then sends the deletion. A successful
 * deletion signs out and leaves the screen; a failed one shows the service's message.
 */
#include "src/app/SettingsVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/InFlight.hpp"
#include "src/app/SettingsTableCell.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"

namespace tavlin {

// The empty string is reached only for a value outside the two named options.
const char* SettingsVC::text(Option option) {
  switch (option) {
    case Option::blockedAccounts:
      return "Blocked Accounts";
    case Option::deleteAccounts:
      return "Delete Account";
  }
  return "";
}

void SettingsVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void SettingsVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  const kit::Size size = root.bounds().size;
  // The title bar is built first because its bottom gives the table's top.
  titleBar_.emplace(root, kTitle, "SettingsVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  auto self = sharedAs<SettingsVC>();
  titleBar_->backButton->addTarget(self, &SettingsVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);

  const double top = titleBar_->bottom();
  // The table fills what the title bar leaves: with the bar's bottom at 64 on a 667-high root, the
  // table is 603 high.
  settingsTableView_ =
      std::make_shared<kit::TableView>(kit::Rect{0, top, size.width, size.height - top});
  settingsTableView_->accessibilityIdentifier = kTableIdentifier;
  settingsTableView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                          kit::AutoresizingMask::flexibleHeight);
  settingsTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  settingsTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  // An empty footer: no separators below the last row.
  settingsTableView_->setTableFooterView(std::make_shared<kit::View>());
  settingsTableView_->registerCell<SettingsTableCell>(SettingsTableCell::kReuseIdentifier);
  // Index 0 puts the table beneath the title bar and its back button.
  root.insertSubview(settingsTableView_, 0);
}

void SettingsVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

// There is one section, so every call gives the number of options, two.
int SettingsVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(options_.size());
}

std::shared_ptr<kit::TableViewCell> SettingsVC::cellForRowAt(kit::TableView& tableView,
                                                             const kit::IndexPath& path) {
  auto cell = tableView.dequeueReusableCell(SettingsTableCell::kReuseIdentifier);
  // at() throws std::out_of_range for a row past the options.
  const char* title = text(options_.at(static_cast<std::size_t>(path.row)));
  // Any other dequeued cell, null included, falls back to a plain cell with the title in its own
  // text label.
  if (auto settingsCell = std::dynamic_pointer_cast<SettingsTableCell>(cell)) {
    settingsCell->titleLabel()->setText(title);
    return settingsCell;
  }
  auto plain = std::make_shared<kit::TableViewCell>();
  plain->textLabel()->setText(title);
  return plain;
}

std::optional<double> SettingsVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return kRowHeight;
}

void SettingsVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  // Deselection comes first, so the row loses its highlight even when a signed-out tap does
  // nothing else.
  tableView.deselectRow(path, true);
  if (!currentUser)
    return;
  switch (options_.at(static_cast<std::size_t>(path.row))) {
    case Option::blockedAccounts:
      showBlockedAccounts();
      break;
    case Option::deleteAccounts:
      confirmDeletion();
      break;
  }
}

void SettingsVC::showBlockedAccounts() {
  const auto& make = Screens::shared().makeBlockedAccountsVC;
  // currentUser is non-null here, because didSelectRowAt returns early without it.
  auto blocked = make ? make(currentUser->id) : nullptr;
  // An empty factory or a null screen leaves the user on settings.
  if (!blocked)
    return;
  pushOrPresent(*this, std::move(blocked), true);
}

void SettingsVC::confirmDeletion() {
  // The alert and the request hold the screen until they are done: once the service has deleted
  // the account, signing out must happen even if the screen was left meanwhile.
  auto self = sharedAs<SettingsVC>();
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      std::string(kDeleteTitle), std::string(kDeleteMessage), "Cancel",
      kit::AlertActionStyle::cancel, "Yes", this, {}, [self] { self->deleteAccount(); });
}

void SettingsVC::deleteAccount() {
  // Signed out since the confirmation showed: there is no account to delete.
  if (!currentUser)
    return;
  // Confirming again while the deletion is on its way sends nothing more.
  auto mark = InFlight::begin("delete-account:" + currentUser->id);
  if (!mark)
    return;
  auto self = sharedAs<SettingsVC>();
  AuthenticationService::deletAccount(
      currentUser->id, [self, mark](bool success, std::optional<std::string> message) {
        // The mark ends before anything else, whether the request succeeded or failed, so a later
        // confirmation can send again.
        mark->end();
        if (success) {
          AuthenticationService::signOut();
          goBack(*self, true);
          return;
        }
        // On failure the service's message, if any, shows in an alert with no title over this
        // screen.
        kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, message, self.get());
      });
}

}  // namespace tavlin
