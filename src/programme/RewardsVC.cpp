/*
 * Shows the signed-in user's rewards as a table of RewardTableCell rows, with a spinner while
 * RewardService is asked, an empty-state message with a contest button, and a failure line over
 * the table. viewDidLoad builds the views and then either takes the service's cached list or calls
 * load(). load() runs one request at a time and passes its reply to answered(), which picks the
 * state to show. Replies pass through replies_, and a failed load is retried from viewWillAppear
 * and from the app-became-active notification. Each row reports redeem taps back through
 * rewardTableCellDidTapRedeem.
 */
#include "src/programme/RewardsVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/RewardService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/programme/ContestVC.hpp"
#include "src/programme/ProgrammeStyle.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

// 9 × 0.0625 is 9/16, or 0.5625.
constexpr double kSixteenNine = 9 * 0.0625;

// A reward's address as every link of the app is read (WebLink); a reward may lead nowhere else.
std::optional<std::string> redeemableURL(const std::optional<std::string>& actionURL) {
  if (!actionURL)
    return std::nullopt;
  return WebLink::openableURL(*actionURL);
}

}  // namespace

double RewardsVC::rowHeight() {
  // A 375-point side gives 375 × 0.5625 = 210.9375 points per row.
  return UIUtil::screenSide() * kSixteenNine;
}

void RewardsVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void RewardsVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  auto self = sharedAs<RewardsVC>();
  const double width = root.bounds().width();
  titleBar_.emplace(root, kTitle, "RewardsVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;
  titleBar_->backButton->addTarget(self, &RewardsVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  const double top = titleBar_->bottom();

  rewardsTabelView_ =
      std::make_shared<kit::TableView>(kit::Rect(0, top, width, root.bounds().height() - top));
  rewardsTabelView_->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                         kit::AutoresizingMask::flexibleHeight);
  rewardsTabelView_->accessibilityIdentifier = kTableIdentifier;
  rewardsTabelView_->setTableFooterView(std::make_shared<kit::View>());
  rewardsTabelView_->separatorStyleNone = true;
  rewardsTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  rewardsTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  rewardsTabelView_->registerCell<RewardTableCell>(RewardTableCell::kReuseIdentifier);
  // Index 0 keeps the table beneath the title bar, the message, the button and the spinner.
  root.insertSubview(rewardsTabelView_, 0);

  messageLabel_ = std::make_shared<kit::Label>(kit::Rect(32, top + 120, width - 64, 60));
  messageLabel_->setText(kEmptyMessage);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(kit::TextAlignment::center);
  messageLabel_->setFont(programme::bodyFont());
  messageLabel_->setTextColor(programme::kSecondaryText);
  messageLabel_->accessibilityIdentifier = kMessageIdentifier;
  root.addSubview(messageLabel_);

  viewCotestsButton_ = std::make_shared<kit::Button>(kit::Rect(width / 2 - 90, top + 196, 180, 44));
  viewCotestsButton_->setTitle(std::string(kViewContestsTitle), kit::ControlState::normal);
  viewCotestsButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  viewCotestsButton_->titleLabel()->setFont(programme::buttonFont());
  viewCotestsButton_->setBackgroundColor(kit::Color::black());
  viewCotestsButton_->layer().cornerRadius = 22;
  viewCotestsButton_->setClipsToBounds(true);
  viewCotestsButton_->accessibilityIdentifier = kViewContestsIdentifier;
  viewCotestsButton_->addTarget(self, &RewardsVC::viewContestsButtonTapped,
                                kit::ControlEvent::touchUpInside);
  root.addSubview(viewCotestsButton_);

  loadIndicator_ = std::make_shared<kit::ActivityIndicatorView>();
  loadIndicator_->color = kit::Color::gray();
  loadIndicator_->setHidesWhenStopped(true);
  loadIndicator_->setCenter({width / 2, top + 60});
  loadIndicator_->accessibilityIdentifier = kSpinnerIdentifier;
  root.addSubview(loadIndicator_);

  // Both stay invisible until answered() gets an empty list.
  messageLabel_->setAlpha(0);
  viewCotestsButton_->setAlpha(0);

  // The failure text starts empty; answered() supplies it only when a request fails.
  failureLine_.attach(*rewardsTabelView_, "", kFailureIdentifier);
  // Back in the app, rewards that could not be had are asked for again.
  becameActive_ = kit::NotificationCenter::defaultCenter().addObserver(
      kit::Application::didBecomeActiveNotification, nullptr,
      replies_.wrap([this](const kit::Notification&) {
        // Only a screen that is in a window reloads here, so a failed screen hidden behind another
        // one waits for viewWillAppear instead.
        if (failureLine_.hasFailed() && view()->window())
          load();
      }));

  // A fresh cache skips the request and the spinner, and the empty-state views stay hidden.
  if (RewardService::cachedRewardsAreFresh()) {
    rewards_ = RewardService::cachedRewards;
    rewardsTabelView_->reloadData();
    return;
  }
  load();
}

void RewardsVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  if (failureLine_.hasFailed())
    load();
}

void RewardsVC::load() {
  // Only one request runs at a time. viewDidLoad, viewWillAppear and the became-active observer
  // can all call load, and any call made while a request is running is dropped.
  if (loading_)
    return;
  loading_ = true;
  // The failure line goes away while the new request runs.
  failureLine_.hide();
  loadIndicator_->startAnimating();
  RewardService::getRewards(
      replies_.wrap([this](auto, auto, bool success, RewardService::RewardList rewards) {
        answered(success, std::move(rewards));
      }));
}

void RewardsVC::answered(bool success, std::vector<std::shared_ptr<Reward>> rewards) {
  loading_ = false;
  loadIndicator_->stopAnimating();
  // An empty reply leaves rewards_ and the table as they were.
  if (rewards.empty()) {
    // Rewards that could not be had are no empty list: no message of the empty state, no offer
    // of the contest. Signed out nothing is asked, and the list is simply empty.
    if (!success && currentUser && rewards_.empty()) {
      messageLabel_->setAlpha(0);
      viewCotestsButton_->setAlpha(0);
      failureLine_.failed(kFailureText);
      return;
    }
    // A successful empty reply, or any empty reply while signed out or with rewards already
    // listed, shows the message and the contest button.
    messageLabel_->setAlpha(1);
    viewCotestsButton_->setAlpha(1);
    return;
  }
  // A non-empty list is shown whatever success says, and it replaces the previous list whole.
  messageLabel_->setAlpha(0);
  viewCotestsButton_->setAlpha(0);
  rewards_ = std::move(rewards);
  rewardsTabelView_->reloadData();
}

void RewardsVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void RewardsVC::viewContestsButtonTapped(kit::Button&) {
  // The contest opens in its own navigation stack, full screen and with its bar hidden, presented
  // over this screen.
  auto stack = std::make_shared<kit::NavigationController>(std::make_shared<ContestVC>());
  stack->setNavigationBarHidden(true, false);
  stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
  present(std::move(stack), true);
}

int RewardsVC::numberOfRowsInSection(kit::TableView&, int) {
  return static_cast<int>(rewards_.size());
}

std::shared_ptr<kit::TableViewCell> RewardsVC::cellForRowAt(kit::TableView& tableView,
                                                            const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<RewardTableCell>(
      tableView.dequeueReusableCell(RewardTableCell::kReuseIdentifier, path));
  // A cell of another type, or a row beyond the list, gets a blank plain cell.
  if (!cell || path.row < 0 || static_cast<std::size_t>(path.row) >= rewards_.size())
    return std::make_shared<kit::TableViewCell>();
  cell->configure(rewards_[static_cast<std::size_t>(path.row)]);
  // The delegate is weak, so the cell does not keep the screen alive.
  cell->delegate = std::static_pointer_cast<RewardTableCellDelegate>(sharedAs<RewardsVC>());
  return cell;
}

std::optional<double> RewardsVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return rowHeight();
}

void RewardsVC::rewardTableCellDidTapRedeem(RewardTableCell& cell) {
  // The tap ends silently if the cell has no reward, the reward has no actionURL, WebLink yields
  // no address, or the application can't open it. Otherwise the user confirms before leaving the
  // app.
  const auto url = redeemableURL(cell.reward() ? cell.reward()->actionURL : std::nullopt);
  if (!url)
    return;
  auto& application = kit::Application::shared();
  if (!application.canOpenURL(*url))
    return;
  WebLink::confirmAndOpen(*url, *this);
}

}  // namespace tavlin
