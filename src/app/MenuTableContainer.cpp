/*
 * Builds the side-menu panel: a root view sized to the menu content, a close button, title and
 * trademark labels, a rights line at the foot, and a MenuTableVC embedded as a child whose table
 * fills the space between header and footer. The global isMenuHidden is set false on appear and
 * true on disappear. Each change then asks the enclosing drawer to refresh its status bar, since
 * this controller prefers light content. The close button and a finished left swipe both go
 * through closeMenu, which acts only while the drawer is open on its left side.
 */
#include "src/app/MenuTableContainer.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/ui/DrawerController.hpp"
#include "src/app/MenuTableVC.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

bool isMenuHidden = true;

namespace {

// The bool only holds the registration result, so the registration runs during static
// initialisation; the registered reset puts isMenuHidden back to its starting value of true.
const bool menuTableContainerResetRegistered = kit::registerReset([] { isMenuHidden = true; });

// The header height decides where the table starts; the footer height is both the rights line's
// height and the space the table leaves free above the bottom inset.
constexpr double kHeaderHeight = 100;
constexpr double kFooterHeight = 40;

}  // namespace

void MenuTableContainer::loadView() {
  auto root = std::make_shared<kit::View>(kit::Rect{{0, 0}, AppUtil::menuContentSize()});
  root->accessibilityIdentifier = kViewIdentifier;
  setView(root);
}

void MenuTableContainer::viewDidLoad() {
  kit::View& root = *view();
  root.setBackgroundColor(accentColor);
  const kit::Size size = root.bounds().size;
  // The header is laid out below the status bar height, so the close button and title sit beneath
  // it.
  const double top = statusBarHeight;

  closeButton_ = std::make_shared<kit::Button>(kit::Rect{8, top + 8, 44, 44});
  closeButton_->accessibilityIdentifier = kCloseIdentifier;
  BarControls::showClose(*closeButton_, BarInk::light);
  // A flexible right margin keeps the button pinned to the left edge when the width changes.
  closeButton_->setAutoresizingMask(kit::AutoresizingMask::flexibleRightMargin);
  // The same shared self is the target for both the close button and the swipe.
  auto self = sharedAs<MenuTableContainer>();
  closeButton_->addTarget(self, &MenuTableContainer::menuButtonTapped,
                          kit::ControlEvent::touchUpInside);
  root.addSubview(closeButton_);

  tavlinTitleLabel_ = std::make_shared<kit::Label>();
  tavlinTitleLabel_->accessibilityIdentifier = kTitleIdentifier;
  tavlinTitleLabel_->setText(std::string(kTitleText));
  tavlinTitleLabel_->setFont(kit::Font::boldSystemFont(26));
  tavlinTitleLabel_->setTextColor(kit::Color::white());
  tavlinTitleLabel_->setFrame({60, top + 12, 130, 36});
  // The trademark is placed from the fitted frame read below, so the label must be sized before
  // that read.
  tavlinTitleLabel_->sizeToFit();
  root.addSubview(tavlinTitleLabel_);
  const kit::Rect title = tavlinTitleLabel_->frame();

  trademarkLabel_ = std::make_shared<kit::Label>();
  trademarkLabel_->setText(std::string(kTrademarkText));
  trademarkLabel_->setFont(kit::Font::systemFont(12));
  trademarkLabel_->setTextColor(kit::Color::white());
  // The trademark sits 2 points right of the title's right edge and 2 points below its top.
  trademarkLabel_->setFrame({title.maxX() + 2, title.minY() + 2, 24, 16});
  root.addSubview(trademarkLabel_);

  lblCpoyRights_ = std::make_shared<kit::Label>();
  lblCpoyRights_->setText(std::string(kCopyrightText));
  lblCpoyRights_->setFont(kit::Font::systemFont(11));
  lblCpoyRights_->setTextColor(kit::Color::white().withAlphaComponent(0.7));
  // For a height of 600 and an inset of 34, the line starts at 600 - 40 - 34 = 526, with 16-point
  // margins on both sides.
  lblCpoyRights_->setFrame(
      {16, size.height - kFooterHeight - bottomSafeAreaInset, size.width - 32, kFooterHeight});
  lblCpoyRights_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                      kit::AutoresizingMask::flexibleTopMargin);
  root.addSubview(lblCpoyRights_);

  menuTable_ = std::make_shared<MenuTableVC>();
  // The child is added before its view goes into the hierarchy, and didMove is called after,
  // completing the containment.
  addChild(menuTable_);
  auto tableView = menuTable_->view();
  // With a status bar of 20 the table starts at 100. That is 20 points above the header's nominal
  // end of 120, and for the sizes above it is 600 - 100 - 40 - 34 = 426 tall.
  const double tableTop = top + kHeaderHeight - 20;
  tableView->setFrame(
      {0, tableTop, size.width, size.height - tableTop - kFooterHeight - bottomSafeAreaInset});
  tableView->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                 kit::AutoresizingMask::flexibleHeight);
  root.addSubview(tableView);
  menuTable_->didMove(this);

  swipe_ = std::make_shared<kit::SwipeGestureRecognizer>();
  // Only leftward swipes are recognised.
  swipe_->setDirection(kit::SwipeGestureRecognizer::Direction::left);
  swipe_->addTarget(self, &MenuTableContainer::viewSwiped);
  root.addGestureRecognizer(swipe_);
}

void MenuTableContainer::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  isMenuHidden = false;
  updateDrawerStatusBar();
}

void MenuTableContainer::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  isMenuHidden = true;
  updateDrawerStatusBar();
}

void MenuTableContainer::menuButtonTapped(kit::Button&) {
  closeMenu();
}

void MenuTableContainer::viewSwiped(kit::GestureRecognizer& recognizer) {
  // Swipes in any state other than ended are ignored.
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    closeMenu();
}

void MenuTableContainer::closeMenu() {
  auto drawer = kit::DrawerController::drawerOf(*this);
  // Without a drawer, or with it not open on the left, nothing is closed and no notification is
  // posted.
  if (!drawer || drawer->openedSide() != kit::DrawerSide::left)
    return;
  drawer->close(true);
  kit::NotificationCenter::defaultCenter().post(NotificationName::didCloseMenu);
}

void MenuTableContainer::updateDrawerStatusBar() {
  // Without an enclosing drawer there is nothing to refresh.
  if (auto drawer = kit::DrawerController::drawerOf(*this))
    drawer->setNeedsStatusBarAppearanceUpdate();
}

}  // namespace tavlin
