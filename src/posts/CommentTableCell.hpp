#pragma once
// The row that shows one comment: the writer's avatar and user name, the comment's age (kept true
// while it shows, TimeLabel) and its text. The comment thread, the item detail and the lookbook
// detail list comments with it: they register it under kReuseIdentifier and call config() with each
// row's comment. The row has no actions of its own; a tap anywhere on it (name and avatar included)
// selects the table row, which the host handles.

#include <memory>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "src/model/Comment.hpp"
#include "src/ui/RoundedButton.hpp"
#include "src/ui/TimeLabel.hpp"

namespace tavlin {

class CommentTableCell;

// What a tap on a row's user name text or avatar would report. Neither takes touches, so no
// report is sent, and no host sets a delegate.
class CommentTableCellDelegate {
 public:
  virtual ~CommentTableCellDelegate() = default;
  virtual void commentTableCellDidTapUsername(CommentTableCell& cell,
                                              kit::TapGestureRecognizer& recognizer) = 0;
  virtual void commentTableCellDidTapProfileImage(CommentTableCell& cell) = 0;
};

class CommentTableCell : public kit::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "CommentTableCell";
  static constexpr char kAvatarImageName[] = "default_avatar_user";
  static constexpr char kAvatarIdentifier[] = "CommentTableCell.avatar";
  static constexpr char kUsernameIdentifier[] = "CommentTableCell.username";
  static constexpr char kTimestampIdentifier[] = "CommentTableCell.timestamp";
  static constexpr char kCaptionIdentifier[] = "CommentTableCell.caption";
  static constexpr double kAvatarSize = 36;

  explicit CommentTableCell(const std::string& reuseIdentifier = kReuseIdentifier);

  // Shows `comment`, replacing everything shown before, the avatar included. An avatar that
  // finishes loading after the row moved on to a comment with another address is dropped.
  void config(const std::shared_ptr<Comment>& comment);

  std::weak_ptr<CommentTableCellDelegate> delegate;
  // A tap on the user name reports to the delegate when it lands on the name's text; the name
  // takes no touches, so it never runs from a tap.
  void usernameLabelTapped(kit::TapGestureRecognizer& recognizer);
  // The avatar's action: nothing.
  void profileImageButtonTapped(kit::Button&) {}

  const std::shared_ptr<Comment>& assocatedComment() const { return assocatedComment_; }
  const std::shared_ptr<RoundedButton>& profileImageButton() const { return profileImageButton_; }
  const std::shared_ptr<kit::Label>& usernameLabel() const { return usernameLabel_; }
  const std::shared_ptr<TimeLabel>& timestampLabel() const { return timestampLabel_; }
  const std::shared_ptr<kit::Label>& captionLabel() const { return captionLabel_; }

  void layoutSubviews() override;
  kit::Size sizeThatFits(kit::Size size) const override;
  std::string kindName() const override { return "CommentTableCell"; }

 private:
  std::shared_ptr<RoundedButton> profileImageButton_;
  std::shared_ptr<kit::Label> usernameLabel_;
  std::shared_ptr<TimeLabel> timestampLabel_;
  std::shared_ptr<kit::Label> captionLabel_;
  std::shared_ptr<Comment> assocatedComment_;
};

}  // namespace tavlin
