#pragma once
// What a post row reports to the list that hosts it; the host decides what to open. Each call
// passes the row first (its post() is the tapped post). Empty defaults, so a host implements the
// ones it serves.

#include <string>

namespace kit {
class Button;
class Label;
}  // namespace kit

namespace tavlin {

class PostTableCell;

class PostTableCellDelegate {
 public:
  virtual ~PostTableCellDelegate() = default;
  virtual void postTableCellDidTapSubmitToContest(PostTableCell&, kit::Button&) {}
  virtual void postTableCellDidTapMore(PostTableCell&, kit::Button&) {}
  virtual void postTableCellDidTapLike(PostTableCell&, kit::Button&) {}
  virtual void postTableCellDidTapShare(PostTableCell&, kit::Button&) {}
  virtual void postTableCellDidTapComment(PostTableCell&, kit::Button&) {}
  virtual void postTableCellDidTapViewAllComments(PostTableCell&, kit::Label&) {}
  virtual void postTableCellDidTapLikeLabel(PostTableCell&, kit::Label&) {}
  virtual void postTableCellDidTapProfileImage(PostTableCell&, kit::Button&) {}
  virtual void postTableCellDidTapUsernameLabel(PostTableCell&, kit::Label&) {}
  // The hashtag with its "#".
  virtual void postTableCellDidTapHashtag(PostTableCell&, const std::string& /*hashtag*/) {}
};

}  // namespace tavlin
