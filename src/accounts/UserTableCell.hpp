#pragma once
// The row that shows one person: avatar, user name, full name, verified badge and a right-hand
// label whose meaning depends on the list (follow button, block switch, a contester's like count,
// or hidden). Taps on the right-hand label's text go to the host; the row keeps its follow label
// current from the app-wide follow notification.

#include <memory>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/model/Contester.hpp"
#include "src/model/User.hpp"

namespace tavlin {

class UserTableCell;

class UserTableCellDelegate {
 public:
  virtual ~UserTableCellDelegate() = default;
  virtual void userTableCellDidTapProfileImage(UserTableCell& cell, kit::Button& button) = 0;
  virtual void userTableCellDidTapUsernameLabel(UserTableCell& cell,
                                                kit::TapGestureRecognizer& recognizer) = 0;
  virtual void userTableCellDidTapExtraInfoLabel(UserTableCell& cell,
                                                 kit::TapGestureRecognizer& recognizer) = 0;
};

class UserTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "UserTableCell";
  static constexpr char kAvatarIdentifier[] = "UserTableCell.avatar";
  static constexpr char kExtraInfoIdentifier[] = "UserTableCell.extraInfo";
  static constexpr char kVerifiedIdentifier[] = "UserTableCell.verified";
  static constexpr char kDefaultAvatar[] = "default_avatar_user";
  static constexpr double kRowHeight = 64;
  static constexpr double kUsernameTopWithFullName = 9;
  static constexpr double kUsernameTopAlone = 22;

  explicit UserTableCell(std::string reuseIdentifier = kReuseIdentifier);

  void updateFollowLabel();
  void updateBlockLabel(bool isBlocked);
  void config(const std::shared_ptr<Contester>& contester);
  void config(const std::shared_ptr<User>& user, bool hideFollowLabel);
  void extraInfoLabelTapped(kit::TapGestureRecognizer& recognizer);
  // Both tell the host, but the avatar and the name take no touches (a tap on them selects the
  // row), so neither is sent.
  void usernameLabelTapped(kit::TapGestureRecognizer& recognizer);
  void profileImageButtonTapped(kit::Button& sender);

  std::weak_ptr<UserTableCellDelegate> delegate;
  std::shared_ptr<Contester> contester;
  std::shared_ptr<User> user;

  const std::shared_ptr<kit::Button>& profileImageButton() const { return profileImageButton_; }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<kit::Label>& fullNameLabel() const { return fullNameLabel_; }
  const std::shared_ptr<kit::Label>& extraInfoLabel() const { return extraInfoLabel_; }
  const std::shared_ptr<kit::Button>& verifiedButton() const { return verifiedButton_; }
  double usernameLabelTop() const { return usernameLabel_->frame().origin.y; }

 private:
  void setAvatar(const std::optional<std::string>& address);
  void didUpdateFollowUser(const kit::Notification& notification);
  void setUsernameTop(double top);
  void placeVerifiedBadge();
  // The tap on the right-hand label and the follow observation need the row's own reference, so
  // they start with the first configuration.
  void ensureObserving();

  std::shared_ptr<kit::Button> profileImageButton_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<kit::Label> fullNameLabel_;
  std::shared_ptr<kit::Label> extraInfoLabel_;
  std::shared_ptr<kit::Button> verifiedButton_;
  kit::ObserverToken followObserver_;
  bool observing_ = false;
};

}  // namespace tavlin
