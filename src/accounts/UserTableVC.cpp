/*
 * Builds the people-list screen in code and fills its table from one of five sources chosen by
 * `type.kind`. loadView lays out a hand-drawn bar (back button, centred title, right button) above
 * the table. viewDidLoad makes the controller the table's data source and delegate, then load()
 * sets the title and right button and starts the first request. Lists of people go through
 * requestUsers, which numbers each request so only the newest answer reaches showUsers; the
 * leaderboard instead fills `contesters` from the contest cache and the network. Block and unblock
 * taps on the blocked list are counted in `ownBlockChanges_`, so a block notification arriving
 * while any is unanswered does not refetch the list.
 */
#include "src/accounts/UserTableVC.hpp"

#include <algorithm>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/FollowService.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/PostService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

constexpr double kNavBarHeight = 44;
constexpr double kBarMargin = 8;
constexpr double kRightButtonMinWidth = 44;
constexpr double kRightButtonPadding = 8;
constexpr double kHistoryGap = 6;

}  // namespace

void UserTableVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
  const auto self = sharedAs<UserTableVC>();

  // The bar covers the status bar too; its controls start at `statusBarHeight`, so the 44-point
  // strip below it holds them.
  navBarView_ = std::make_shared<kit::View>(
      kit::Rect{0, 0, root->bounds().size.width, statusBarHeight + kNavBarHeight});
  navBarView_->setBackgroundColor(kit::Color::white());
  root->addSubview(navBarView_);
  titleLabel_ = std::make_shared<kit::Label>();
  // Starts 80 points in with width 215, which is centred on a 375-point screen (80 + 215 + 80);
  // fitRightButton moves it for the leaderboard.
  titleLabel_->setFrame({80, statusBarHeight, 215, kNavBarHeight});
  ScreenTitleBar::styleTitle(*titleLabel_);
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->accessibilityIdentifier = kTitleIdentifier;
  navBarView_->addSubview(titleLabel_);
  auto back = std::make_shared<kit::Button>();
  back->setFrame({4, statusBarHeight, 44, kNavBarHeight});
  BarControls::showBack(*back);
  back->accessibilityIdentifier = kBackButtonIdentifier;
  back->addTarget(self, &UserTableVC::backButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(back);
  rightButton_ = std::make_shared<kit::Button>();
  // Placed at its narrowest, 44 wide and 8 from the right edge; fitRightButton keeps this right
  // edge and grows the button leftwards.
  rightButton_->setFrame({root->bounds().size.width - kBarMargin - kRightButtonMinWidth,
                          statusBarHeight, kRightButtonMinWidth, kNavBarHeight});
  rightButton_->accessibilityIdentifier = kRightButtonIdentifier;
  rightButton_->addTarget(self, &UserTableVC::rightButtonTapped, kit::ControlEvent::touchUpInside);
  navBarView_->addSubview(rightButton_);

  const double top = statusBarHeight + kNavBarHeight;
  userTableView_ = std::make_shared<kit::TableView>(
      kit::Rect{0, top, root->bounds().size.width, root->bounds().size.height - top});
  userTableView_->accessibilityIdentifier = kTableIdentifier;
  // Index 0 puts the table under the bar, so the bar's bottom shadow added in viewDidLoad draws
  // over the rows.
  root->insertSubview(userTableView_, 0);
}

void UserTableVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<UserTableVC>();
  kelbrin::UIUtil::addShadowTo(*navBarView_, std::nullopt, kelbrin::ShadowPosition::bottom,
                               UIUtil::screenSide(), 4, kit::Color::black());
  userTableView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(self));
  userTableView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(self));
  userTableView_->registerCell<UserTableCell>(UserTableCell::kReuseIdentifier);
  userTableView_->setTableFooterView(std::make_shared<kit::View>());
  // The empty line takes its text from the list kind before load() runs, so it is in place when
  // the first answer calls `loaded`.
  emptyLine_.attach(*userTableView_, emptyText(), kEmptyIdentifier);
  load();
}

// Both follower kinds fall to the default text.
const char* UserTableVC::emptyText() const {
  switch (type.kind) {
    case UserTableType::Kind::postLikers:
      return kNoLikesText;
    case UserTableType::Kind::blockedList:
      return kNoBlockedText;
    case UserTableType::Kind::contestLeaderboard:
      return kNoEntriesText;
    default:
      return kNoFollowersText;
  }
}

// Widens the right button, from the bar's right margin, to show all of its image and title.
void UserTableVC::fitRightButton() {
  // Example: content fitting in 70 points plus 2 × 8 padding gives 86, above the 44 minimum;
  // content of 20 still leaves the button 44 wide.
  const double width =
      std::max(kRightButtonMinWidth,
               rightButton_->sizeThatFits({0, kNavBarHeight}).width + 2 * kRightButtonPadding);
  kit::Rect frame = rightButton_->frame();
  // Keeps the right edge fixed: on a 375-point screen maxX is 367, so a width of 86 moves the
  // origin to 281.
  frame.origin.x = frame.maxX() - width;
  frame.size.width = width;
  rightButton_->setFrame(frame);
  // The title stays centred, in what the button leaves on both sides.
  const double barWidth = navBarView_->bounds().width();
  // Example: with the bar 375 wide and the button starting at 281, the button takes 94, more than
  // the title's 80, so the title runs from 94 with width 375 - 188 = 187.
  const double inset = std::max(titleLabel_->frame().minX(), barWidth - frame.minX());
  kit::Rect title = titleLabel_->frame();
  title.origin.x = inset;
  // Clamped so an inset past half the bar gives a zero-width title rather than a negative one.
  title.size.width = std::max(0.0, barWidth - 2 * inset);
  titleLabel_->setFrame(title);
}

void UserTableVC::showUsers(std::vector<std::shared_ptr<User>> list, bool evenEmpty) {
  // An empty list replaces the shown rows only with `evenEmpty`; otherwise earlier rows stay, and
  // the empty line still hears the count actually shown.
  if (!list.empty() || evenEmpty) {
    users = std::move(list);
    userTableView_->reloadData();
  }
  emptyLine_.loaded(users.size());
}

void UserTableVC::requestUsers(bool again) {
  using Kind = UserTableType::Kind;
  // Example: requests 1 and 2 are both in flight and the answer to 1 arrives last; 1 no longer
  // equals `usersRequest_`, so it is dropped.
  const int request = ++usersRequest_;
  auto onUsers = replies_.wrap(
      [this, request, again](auto, auto, bool success, std::vector<std::shared_ptr<User>> list) {
        if (request != usersRequest_)
          return;
        // On the first load, only the blocked list lets an empty answer reload the table; the
        // other lists, still empty, just tell the empty line.
        showUsers(std::move(list), again ? success : type.kind == Kind::blockedList);
      });
  switch (type.kind) {
    case Kind::userFollowers:
      FollowService::getFollowersOfUser(type.id, onUsers);
      break;
    case Kind::designerFollowers:
      FollowService::getFollowersOfDesigner(type.id, onUsers);
      break;
    case Kind::postLikers:
      PostService::getLikersOfPost(type.id, onUsers);
      break;
    case Kind::blockedList:
      UserService::getBlockedUserListFor(type.id, onUsers);
      break;
    // The leaderboard never comes through here; load() fetches it itself.
    case Kind::contestLeaderboard:
      break;
  }
}

void UserTableVC::reloadUsers() {
  // The list's own block or unblock keeps its row, saying what a tap now does.
  if (type.kind == UserTableType::Kind::blockedList && ownBlockChanges_ > 0)
    return;
  requestUsers(true);
}

void UserTableVC::load() {
  using Kind = UserTableType::Kind;
  // Only lists of people watch for block changes; the leaderboard's contesters are untouched by
  // them.
  if (type.kind != Kind::contestLeaderboard)
    blockedUsersObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        NotificationName::didUpdateBlockedUsers, nullptr,
        [this](const kit::Notification&) { reloadUsers(); });
  switch (type.kind) {
    case Kind::userFollowers:
    case Kind::designerFollowers:
      // These lists have no bar action, so the right button is hidden.
      rightButton_->setHidden(true);
      titleLabel_->setText("FOLLOWERS");
      requestUsers(false);
      break;
    case Kind::postLikers:
      rightButton_->setHidden(true);
      titleLabel_->setText("LIKES");
      requestUsers(false);
      break;
    case Kind::blockedList:
      titleLabel_->setText("Blocked Accounts");
      requestUsers(false);
      break;
    case Kind::contestLeaderboard:
      // The clock and the word in one colour, a small gap apart; the content insets make room
      // for the gap when the button is fitted.
      if (auto clock = kit::Image::named("icon_history_20"))
        rightButton_->setImage(clock->withRenderingMode(kit::Image::RenderingMode::alwaysTemplate),
                               kit::ControlState::normal);
      rightButton_->setTintColor(accentColor);
      rightButton_->setTitle("History", kit::ControlState::normal);
      rightButton_->setTitleColor(accentColor, kit::ControlState::normal);
      // With a gap of 6, the image shifts 3 left and the title 3 right, and the content insets add
      // 3 on each side so fitting counts the whole gap.
      rightButton_->setImageEdgeInsets({0, -kHistoryGap / 2, 0, kHistoryGap / 2});
      rightButton_->setTitleEdgeInsets({0, kHistoryGap / 2, 0, -kHistoryGap / 2});
      rightButton_->setContentEdgeInsets({0, kHistoryGap / 2, 0, kHistoryGap / 2});
      fitRightButton();
      titleLabel_->setText("LEADERBOARD");
      // Only this contest's own board, never another contest's.
      contesters = ContestService::cachedLeaderboard(type.id);
      userTableView_->reloadData();
      // A fresh cached board is shown as is and the network is skipped; otherwise the cached rows,
      // if any, stay on screen while the request runs.
      if (ContestService::cachedLeaderboardIsFresh(type.id)) {
        kelbrin::Log::log("cached leaderboard is still refresh, skip network update",
                          kelbrin::Log::Level::trace, "viewDidLoad()");
        emptyLine_.loaded(contesters.size());
        break;
      }
      ContestService::getContestLeaderboard(
          type.id, replies_.wrap([this](auto, auto, bool, ContestService::Contesters list) {
            // An empty answer, also a failed one, leaves the cached rows in place; the empty line
            // is told the count either way.
            if (!list.empty()) {
              contesters = std::move(list);
              userTableView_->reloadData();
            }
            emptyLine_.loaded(contesters.size());
          }));
      break;
  }
}

// --- Table ---

int UserTableVC::numberOfRowsInSection(kit::TableView&, int) {
  // The leaderboard counts `contesters`, every other kind counts `users`.
  return static_cast<int>(type.kind == UserTableType::Kind::contestLeaderboard ? contesters.size()
                                                                               : users.size());
}

std::shared_ptr<kit::TableViewCell> UserTableVC::cellForRowAt(kit::TableView& table,
                                                              const kit::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<UserTableCell>(
      table.dequeueReusableCell(UserTableCell::kReuseIdentifier, path));
  // A dequeue that yields no UserTableCell still returns a plain cell, so the table always gets a
  // row.
  if (!cell)
    return std::make_shared<kit::TableViewCell>();
  const auto row = static_cast<std::size_t>(path.row);
  if (type.kind == UserTableType::Kind::contestLeaderboard) {
    if (row < contesters.size())
      cell->config(contesters.at(row));
  } else if (row < users.size()) {
    cell->config(users.at(row), false);
    // Runs after config, so Block or Unblock replaces the follow look that config set.
    if (type.kind == UserTableType::Kind::blockedList)
      cell->updateBlockLabel(users.at(row)->isBlocked);
  }
  // Set on each configuration; the cell keeps it as a weak reference.
  cell->delegate = std::static_pointer_cast<UserTableCellDelegate>(sharedAs<UserTableVC>());
  return cell;
}

std::optional<double> UserTableVC::heightForRowAt(kit::TableView&, const kit::IndexPath&) {
  return UserTableCell::kRowHeight;
}

void UserTableVC::didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) {
  table.deselectRow(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  std::string username;
  if (type.kind == UserTableType::Kind::contestLeaderboard) {
    if (row < contesters.size())
      username = contesters.at(row)->username;
  } else if (row < users.size()) {
    username = users.at(row)->username;
  }
  // An out-of-range row or an empty name opens nothing.
  if (username.empty())
    return;
  // A user the factory already knows by name opens at once; otherwise the profile is fetched by
  // username and opened only if one comes back.
  if (auto known = Factory::shared().userWithUsername(username)) {
    UIUtil::showUser(known, sharedAs<UserTableVC>());
    return;
  }
  UserService::getUserProfileWith(
      std::nullopt, username, replies_.wrap([this](auto, auto, bool, std::shared_ptr<User> user) {
        if (user)
          UIUtil::showUser(user, sharedAs<UserTableVC>());
      }));
}

// --- Row labels ---

void UserTableVC::userTableCellDidTapProfileImage(UserTableCell&, kit::Button&) {
  kelbrin::Log::log("profile image tapped", kelbrin::Log::Level::trace,
                    "userTableCell(_:didTapProfileImage:)");
}

void UserTableVC::userTableCellDidTapUsernameLabel(UserTableCell&, kit::TapGestureRecognizer&) {
  kelbrin::Log::log("username tapped", kelbrin::Log::Level::trace,
                    "userTableCell(_:didTapUsernameLabel:)");
}

void UserTableVC::userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                                    kit::TapGestureRecognizer&) {
  auto user = cell.user;
  // A leaderboard row holds a contester and no user, and its label is a count, so a tap there does
  // nothing.
  if (!user || type.kind == UserTableType::Kind::contestLeaderboard)
    return;
  if (type.kind == UserTableType::Kind::blockedList) {
    // One block or unblock of a person at a time: the label shows the state before the tap until
    // the answer, and the tap means that state.
    auto mark = InFlight::begin(InFlight::blockUserKey(user->id));
    // No mark comes back while another block or unblock of this person is running, so a second tap
    // is ignored.
    if (!mark)
      return;
    const bool unblock = user->isBlocked;
    // Raised before the request so reloadUsers skips block notifications meanwhile; the reply
    // lowers it again on success and failure alike.
    ++ownBlockChanges_;
    auto onScreen = replies_.wrap([this, user, unblock](bool success) {
      --ownBlockChanges_;
      if (!success)
        return;
      // On success the person takes the opposite of the state tapped, and the reload redraws the
      // label through updateBlockLabel.
      user->isBlocked = !unblock;
      userTableView_->reloadData();
    });
    // The mark ends here, outside the wrapped reply, so the person is freed for another request
    // even if the screen no longer takes the answer.
    auto done = [mark, onScreen](bool success) {
      mark->end();
      onScreen(success);
    };
    if (unblock)
      UserService::unblockUserWith(user->id, done);
    else
      UserService::blockUserWith(user->id, done);
    return;
  }
  // Following needs a signed-in user; without one an alert says so.
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(kNotSignedInTitle, kNotSignedInMessage, this);
    return;
  }
  // The right-hand label is handed to toggleFollow, with the whole cell as a fallback.
  std::shared_ptr<kit::View> anchor = cell.extraInfoLabel();
  if (!anchor)
    anchor = cell.sharedAs<kit::View>();
  UIUtil::toggleFollow(user, anchor, sharedAs<UserTableVC>());
}

// --- Bar ---

void UserTableVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void UserTableVC::rightButtonTapped(kit::Button&) {
  // Only the leaderboard's History button does anything.
  if (type.kind != UserTableType::Kind::contestLeaderboard)
    return;
  // The past-winners screen comes from a factory in Screens; with none set, or when it yields
  // nothing, the tap does nothing.
  const auto& make = Screens::shared().makePastWinnersVC;
  if (auto winners = make ? make() : nullptr)
    pushOrPresent(*this, std::move(winners), true);
}

}  // namespace tavlin
