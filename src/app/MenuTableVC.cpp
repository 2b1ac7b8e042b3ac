#include "src/app/MenuTableVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/DrawerController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/app/SendFeedbackVC.hpp"
#include "src/app/SettingsVC.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/WebDisplayVC.hpp"

namespace tavlin {

namespace {

constexpr int kContestRow = 0;
constexpr int kRewardsRow = 1;
constexpr int kFavoritesRow = 2;
constexpr int kMyLookbooksRow = 3;
constexpr int kSpotlightRow = 4;
constexpr std::array<const char*, 5> kSection1Texts{"Contest", "Rewards", "Favorites",
                                                    "My Lookbooks", "Spotlight"};

std::shared_ptr<kit::TableViewCell> makeMenuCell(const std::string& text,
                                                 const std::string& identifier) {
  auto cell = std::make_shared<kit::TableViewCell>();
  cell->accessibilityIdentifier = identifier;
  cell->setBackgroundColor(kit::Color::clear());
  cell->contentView()->setBackgroundColor(kit::Color::clear());
  cell->textLabel()->setText(text);
  cell->textLabel()->setTextColor(kit::Color::white());
  cell->textLabel()->setFont(kit::Font::systemFont(17));
  cell->selectionStyle = kit::TableViewCellSelectionStyle::none;
  return cell;
}

}  // namespace

const char* MenuTableVC::text(Section2Option option) {
  switch (option) {
    case Section2Option::profile:
      return "Profile";
    case Section2Option::faq:
      return "FAQ";
    case Section2Option::sendFeedback:
      return "Send Feedback";
    case Section2Option::termOfUse:
      return "Terms of Use";
    case Section2Option::privacyPolicy:
      return "Privacy Policy";
    case Section2Option::settings:
      return "Settings";
    case Section2Option::logOut:
      return "Log Out";
  }
  return "";
}

std::string MenuTableVC::rowIdentifier(int section, int row) {
  return "MenuTableVC.row." + std::to_string(section) + "." + std::to_string(row);
}

void MenuTableVC::loadView() {
  tableView_ = std::make_shared<kit::TableView>(kit::Rect{0, 0, 270, 600});
  tableView_->accessibilityIdentifier = kTableIdentifier;
  setView(tableView_);
}

void MenuTableVC::buildCells() {
  for (int row = 0; row < static_cast<int>(section1Cells_.size()); ++row)
    section1Cells_[row] = makeMenuCell(kSection1Texts[row], rowIdentifier(0, row));
  section2Cells_.clear();
  for (std::size_t row = 0; row < section2Options_.size(); ++row)
    section2Cells_.push_back(
        makeMenuCell(text(section2Options_[row]), rowIdentifier(1, static_cast<int>(row))));
  logoutCell_ = section2Cells_.at(static_cast<std::size_t>(Section2Option::logOut));
  logoutLabel_ = logoutCell_->textLabel();
  // The arrow at the end of the log-out row.
  logoutButton_ = std::make_shared<kit::Button>(kit::Rect{220, 3, 44, 44});
  BarControls::registerPictures();
  logoutButton_->setImage(kit::Image::named(BarControls::kLogOutArrowName),
                          kit::ControlState::normal);
  logoutButton_->setTintColor(kit::Color::white());
  logoutButton_->setUserInteractionEnabled(false);
  logoutCell_->contentView()->addSubview(logoutButton_);
}

void MenuTableVC::viewDidLoad() {
  buildCells();
  auto self = sharedAs<MenuTableVC>();
  tableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  tableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  // An empty footer: no separators below the last row.
  tableView_->setTableFooterView(std::make_shared<kit::View>());

  if (!currentUser) {
    if (isGuestSession) {
      logoutLabel_->setText(std::string(kLogInText));
    } else {
      const auto dimmed = kit::Color::white().withAlphaComponent(0.5);
      logoutCell_->setUserInteractionEnabled(false);
      logoutLabel_->setTextColor(dimmed);
      logoutButton_->setTintColor(dimmed);
    }
  }
  tableView_->setBackgroundColor(accentColor);

  settingsObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      NotificationName::didUpdateAppSettings, nullptr,
      [this](const kit::Notification&) { tableView_->reloadData(); });
}

int MenuTableVC::numberOfSections(kit::TableView&) {
  return 2;
}

int MenuTableVC::numberOfRowsInSection(kit::TableView&, int section) {
  return section == 0 ? static_cast<int>(section1Cells_.size())
                      : static_cast<int>(section2Cells_.size());
}

std::shared_ptr<kit::TableViewCell> MenuTableVC::cellForRowAt(kit::TableView&,
                                                              const kit::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  return path.section == 0 ? section1Cells_.at(row) : section2Cells_.at(row);
}

std::optional<double> MenuTableVC::heightForRowAt(kit::TableView&, const kit::IndexPath& path) {
  if (path.section == 0) {
    if (path.row == kContestRow)
      return shouldShowContest() ? kRowHeight : 0;
    if (path.row == kRewardsRow)
      return 0;  // never shown
    return kRowHeight;
  }
  switch (section2Options_.at(static_cast<std::size_t>(path.row))) {
    case Section2Option::faq:
      return 0;
    case Section2Option::profile:
    case Section2Option::settings:
      return currentUser ? kRowHeight : 0;
    default:
      return kRowHeight;
  }
}

std::optional<double> MenuTableVC::heightForFooterInSection(kit::TableView&, int) {
  return 0;
}

void MenuTableVC::didSelectRowAt(kit::TableView& tableView, const kit::IndexPath& path) {
  const auto& seams = Screens::shared();
  if (path.section == 0) {
    if ((path.row == kFavoritesRow || path.row == kMyLookbooksRow) && !currentUser) {
      // The favourites and the lookbooks are the signed-in person's own.
      kelbrin::AlertStore::okayAlertWithTitle(std::string(kNotSignedInTitle),
                                              std::string(kNotSignedInMessage), this);
    } else {
      const auto& make = path.row == kRewardsRow       ? seams.makeRewardsVC
                         : path.row == kFavoritesRow   ? seams.makeFavoritesVC
                         : path.row == kMyLookbooksRow ? seams.makeMyFoliosVC
                         : path.row == kSpotlightRow   ? seams.makeSpotlightVC
                                                       : seams.makeContestVC;
      if (make)
        open(make());
    }
  } else {
    switch (section2Options_.at(static_cast<std::size_t>(path.row))) {
      case Section2Option::profile:
        if (seams.makeUserProfileVC)
          open(seams.makeUserProfileVC(nullptr));
        break;
      case Section2Option::faq:
        break;
      case Section2Option::sendFeedback:
        open(std::make_shared<SendFeedbackVC>());
        break;
      case Section2Option::termOfUse:
        open(std::make_shared<WebDisplayVC>(WebDisplayVC::Style::termsOfUse, std::nullopt));
        break;
      case Section2Option::privacyPolicy:
        open(std::make_shared<WebDisplayVC>(WebDisplayVC::Style::privacyPolicy, std::nullopt));
        break;
      case Section2Option::settings:
        open(std::make_shared<SettingsVC>());
        break;
      case Section2Option::logOut:
        logOut();
        break;
    }
  }
  tableView.deselectRow(path, true);
}

// In a navigation stack without a bar, full screen over the whole drawer; the menu stays open
// beneath it.
void MenuTableVC::open(std::shared_ptr<kit::ViewController> screen) {
  auto drawer = kit::DrawerController::drawerOf(*this);
  if (!screen || !drawer)
    return;
  auto stack = std::make_shared<kit::NavigationController>(std::move(screen));
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  drawer->present(std::move(stack), true);
}

void MenuTableVC::logOut() {
  if (currentUser) {
    kelbrin::AlertStore::showConfirmationAlertWithTitle(
        std::string(kLogOutTitle), std::string(kLogOutMessage), "Cancel",
        kit::AlertActionStyle::cancel, "Yes", this, {}, [] { AuthenticationService::signOut(); });
    return;
  }
  if (!isGuestSession)
    return;
  kelbrin::AlertStore::showConfirmationAlertWithTitle(
      std::string(kLogInTitle), std::string(kLogInMessage), "Cancel", kit::AlertActionStyle::cancel,
      "Okay", this, {}, [] {
        isGuestSession = false;
        AppUtil::showIntroPage(3);
      });
}

}  // namespace tavlin
