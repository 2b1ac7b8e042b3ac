#pragma once
// A person in brand discovery's people page: the user name, the full name and a follow label on
// the right whose tap goes to the screen. A small row of the shop's own until the app's shared
// user row exists.

#include <memory>
#include <string>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace tavlin {

class DiscoverUserCell;
class User;

class DiscoverUserCellDelegate {
 public:
  virtual ~DiscoverUserCellDelegate() = default;
  virtual void userTableCellDidTapExtraInfoLabel(DiscoverUserCell& cell, kit::Label& label) = 0;
};

class DiscoverUserCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "UserTableCell";
  static constexpr char kFollowText[] = "Follow";
  static constexpr char kFollowingText[] = "Following";

  explicit DiscoverUserCell(const std::string& reuseIdentifier = kReuseIdentifier);

  void config(const std::shared_ptr<User>& user, bool hideFollowLabel);

  std::weak_ptr<DiscoverUserCellDelegate> delegate;
  const std::shared_ptr<User>& user() const { return user_; }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<kit::Label>& extraInfoLabel() const { return extraInfoLabel_; }

  void layoutSubviews() override;
  kit::Size sizeThatFits(kit::Size size) const override { return {size.width, 60}; }
  std::string kindName() const override { return "DiscoverUserCell"; }

 private:
  void extraInfoLabelTapped(kit::GestureRecognizer& recognizer);

  std::shared_ptr<User> user_;
  std::shared_ptr<kit::Label> fullNameLabel_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<kit::Label> extraInfoLabel_;
  bool wired_ = false;
};

}  // namespace tavlin
