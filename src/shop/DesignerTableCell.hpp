#pragma once
// The row that shows one designer in the designer lists (brand discovery, designer list,
// favourites, search): full name, "@" user name and one right-hand button, follow (the default)
// or favourite. The row runs both toggles itself and keeps in step with every other row through
// the app-wide follow and favourite notifications.

#include <memory>
#include <optional>

#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/Designer.hpp"
#include "src/ui/RoundedButton.hpp"

namespace tavlin {

class DesignerTableCell;

// The screen showing designer rows. Both calls come before the row changes anything.
class DesignerTableCellDelegate {
 public:
  virtual ~DesignerTableCellDelegate() = default;
  virtual void designerTableCellDidTapFavorite(DesignerTableCell& /*cell*/, kit::Button& /*button*/) {}
  virtual void designerTableCellDidTapFollow(DesignerTableCell& /*cell*/, kit::Button& /*button*/) {}
};

class DesignerTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "DesignerTableCell";
  static constexpr char kSignedOutTitle[] = "You are not signed in";
  static constexpr char kSignedOutMessage[] = "Please sign into your account to do more.";
  static constexpr char kFavoriteFailedTitle[] = "Favorite not changed";
  static constexpr char kFavoriteFailedMessage[] = "The favorite could not be changed. Please try again.";

  enum class RightButtonStyle : int { follow = 0, favorite = 1 };
  static std::optional<RightButtonStyle> rightButtonStyleFromRaw(int raw);

  explicit DesignerTableCell(const std::string& reuseIdentifier = kReuseIdentifier);
  ~DesignerTableCell() override = default;

  RightButtonStyle rightButtonStyle() const { return rightButtonStyle_; }
  void setRightButtonStyle(RightButtonStyle style);

  // Shows `designer`, replacing everything shown before, the avatar included.
  void config(const std::shared_ptr<Designer>& designer);
  // Title, colours and border of the follow button from the designer's follow state.
  void updateFollowButton();

  void favoritedButtonTapped(kit::Button& sender);
  void followButtonTapped(kit::Button& sender);
  void didUpdateFavoriteDesigner(const kit::Notification& notification);
  void didUpdateFollowDesigner(const kit::Notification& notification);

  const std::shared_ptr<Designer>& designer() const { return designer_; }
  std::weak_ptr<DesignerTableCellDelegate> delegate;

  const std::shared_ptr<kit::Button>& profileImageButton() const { return profileImageButton_; }
  const std::shared_ptr<kit::Label>& fullNameLabel() const { return fullNameLabel_; }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<kit::Button>& favoritedButton() const { return favoritedButton_; }
  const std::shared_ptr<RoundedButton>& followButton() const { return followButton_; }
  // Leading distance of the full name; 20 while the avatar is hidden.
  double fullNameLeading() const { return fullNameLeading_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "DesignerTableCell"; }

 private:
  void wireButtons();
  std::shared_ptr<kit::ViewController> delegateViewController() const;

  static constexpr bool kShouldHideProfileImage = true;

  RightButtonStyle rightButtonStyle_ = RightButtonStyle::follow;
  std::shared_ptr<kit::Button> profileImageButton_;
  std::shared_ptr<kit::Label> fullNameLabel_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<kit::Button> favoritedButton_;
  std::shared_ptr<RoundedButton> followButton_;
  std::shared_ptr<Designer> designer_;
  double fullNameLeading_ = 20;
  bool wired_ = false;
  kit::ObserverToken favoriteObserver_;
  kit::ObserverToken followObserver_;
};

}  // namespace tavlin
