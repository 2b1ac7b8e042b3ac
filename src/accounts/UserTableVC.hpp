#pragma once
// The one screen that lists people: a contest's leaderboard, a user's or a designer's followers,
// a post's likers, or the signed-in user's blocked accounts. A tap on a row opens that person's
// profile; a tap on the row's right-hand label follows or unfollows (follower and liker lists)
// or blocks or unblocks (blocked accounts). The leaderboard is served from the contest's cached
// board for an hour and offers the past winners. The lists of people ask again when a block or
// unblock is made on another screen, since the service then ends follows and the blocked list
// changes; a block or unblock made from a row here keeps that row as it is.

#include <memory>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/accounts/UserTableCell.hpp"
#include "src/model/Contester.hpp"
#include "src/model/User.hpp"
#include "src/ui/EmptyStateLine.hpp"

namespace tavlin {

// What the list shows, with the identifier of what is listed.
struct UserTableType {
  enum class Kind : int {
    contestLeaderboard = 0,
    userFollowers = 1,
    designerFollowers = 2,
    postLikers = 3,
    blockedList = 4,
  };
  Kind kind;
  std::string id;

  static UserTableType contestLeaderboard(std::string contestID) {
    return {Kind::contestLeaderboard, std::move(contestID)};
  }
  static UserTableType userFollowers(std::string userID) {
    return {Kind::userFollowers, std::move(userID)};
  }
  static UserTableType designerFollowers(std::string designerID) {
    return {Kind::designerFollowers, std::move(designerID)};
  }
  static UserTableType postLikers(std::string postID) {
    return {Kind::postLikers, std::move(postID)};
  }
  static UserTableType blockedList(std::string userID) {
    return {Kind::blockedList, std::move(userID)};
  }
};

class UserTableVC : public kit::ViewController,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate,
                    public UserTableCellDelegate,
                    private kelbrin::DisposeLog<UserTableVC> {
 public:
  static constexpr char kTableIdentifier[] = "UserTableVC.table";
  static constexpr char kTitleIdentifier[] = "UserTableVC.title";
  static constexpr char kBackButtonIdentifier[] = "UserTableVC.back";
  static constexpr char kRightButtonIdentifier[] = "UserTableVC.right";
  static constexpr char kNotSignedInTitle[] = "You are not signed in";
  static constexpr char kNotSignedInMessage[] = "Please sign into your account to do more.";

  static constexpr char kEmptyIdentifier[] = "UserTableVC.empty";
  static constexpr char kNoFollowersText[] = "No followers yet";
  static constexpr char kNoLikesText[] = "No likes yet";
  static constexpr char kNoBlockedText[] = "No blocked accounts yet";
  static constexpr char kNoEntriesText[] = "No entries yet";

  explicit UserTableVC(UserTableType type) : type(std::move(type)) {}

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  void backButtonTapped(kit::Button& sender);
  void rightButtonTapped(kit::Button& sender);

  int numberOfRowsInSection(kit::TableView&, int) override;
  std::shared_ptr<kit::TableViewCell> cellForRowAt(kit::TableView&, const kit::IndexPath&) override;
  std::optional<double> heightForRowAt(kit::TableView&, const kit::IndexPath&) override;
  void didSelectRowAt(kit::TableView& table, const kit::IndexPath& path) override;

  void userTableCellDidTapProfileImage(UserTableCell& cell, kit::Button& button) override;
  void userTableCellDidTapUsernameLabel(UserTableCell& cell,
                                        kit::TapGestureRecognizer& recognizer) override;
  void userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                         kit::TapGestureRecognizer& recognizer) override;

  std::vector<std::shared_ptr<Contester>> contesters;
  std::vector<std::shared_ptr<User>> users;
  const UserTableType type;

  std::shared_ptr<kit::TableView> userTableView() const { return userTableView_; }
  std::shared_ptr<kit::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<kit::Button> rightButton() const { return rightButton_; }
  const EmptyStateLine& emptyLine() const { return emptyLine_; }

 private:
  void load();
  // Asks again for the people listed, after a block or unblock made elsewhere.
  void reloadUsers();
  // Asks for the people listed. Asked `again`, any answer the service gave replaces what is
  // shown, also an empty one; a failure leaves it.
  void requestUsers(bool again);
  const char* emptyText() const;
  void fitRightButton();
  void showUsers(std::vector<std::shared_ptr<User>> list, bool evenEmpty);

  std::shared_ptr<kit::View> navBarView_;
  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::TableView> userTableView_;
  std::shared_ptr<kit::Button> rightButton_;
  EmptyStateLine emptyLine_;
  // Which request for the people is the latest: an earlier one's answer is dropped.
  int usersRequest_ = 0;
  // Blocks and unblocks sent from this list's rows and not yet answered.
  int ownBlockChanges_ = 0;
  kit::ObserverToken blockedUsersObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
