/*
 * Connects one list's table to its post rows. make builds the delegate inside a shared pointer,
 * and row dequeues a PostTableCell and points it back at the delegate weakly. Each tap the cell
 * reports is handed to the list's PostFeedActions. The display calls mark a row shown before
 * playing its video, and mark it hidden when pausing.
 */
#include "src/posts/PostRowDelegate.hpp"

#include "src/posts/PostTableCell.hpp"

namespace tavlin {

// The constructor is private, so std::make_shared can't reach it; building with new inside a
// shared_ptr still gives weak_from_this, which row needs, an owner.
std::shared_ptr<PostRowDelegate> PostRowDelegate::make(PostFeedActions::Host host) {
  return std::shared_ptr<PostRowDelegate>(new PostRowDelegate(std::move(host)));
}

void PostRowDelegate::registerRow(kit::TableView& table) {
  table.registerCell<PostTableCell>(PostTableCell::kReuseIdentifier);
}

std::shared_ptr<kit::TableViewCell> PostRowDelegate::row(
    const std::shared_ptr<kit::TableView>& table,
    const kit::IndexPath& path,
    const std::shared_ptr<Post>& post,
    bool showSubmitToContest) {
  auto cell = std::dynamic_pointer_cast<PostTableCell>(
      table->dequeueReusableCell(PostTableCell::kReuseIdentifier, path));
  // A dequeued cell of another type yields a blank plain cell, so the table still gets a row.
  if (!cell)
    return std::make_shared<kit::TableViewCell>();
  // The cell holds its delegate weakly, so a row left in the reuse pool never keeps the list's
  // delegate alive.
  cell->delegate = weak_from_this();
  cell->config(post, showSubmitToContest);
  cell->observe(table);
  return cell;
}

void PostRowDelegate::rowWillDisplay(kit::TableViewCell& cell) {
  if (auto* row = dynamic_cast<PostTableCell*>(&cell)) {
    // Display is marked before play: the row's table-appear handler only plays rows marked
    // displayed.
    row->setCellIsDisplay(true);
    row->playVideo();
  }
}

void PostRowDelegate::rowDidEndDisplaying(kit::TableViewCell& cell) {
  if (auto* row = dynamic_cast<PostTableCell*>(&cell)) {
    row->setCellIsDisplay(false);
    row->pauseVideo();
  }
}

void PostRowDelegate::postTableCellDidTapSubmitToContest(PostTableCell& cell, kit::Button&) {
  actions_.didTapSubmitToContest(cell);
}
void PostRowDelegate::postTableCellDidTapMore(PostTableCell& cell, kit::Button& button) {
  actions_.didTapMore(cell, button);
}
void PostRowDelegate::postTableCellDidTapLike(PostTableCell& cell, kit::Button&) {
  actions_.didTapLike(cell);
}
void PostRowDelegate::postTableCellDidTapShare(PostTableCell& cell, kit::Button& button) {
  actions_.didTapShare(cell, button);
}
void PostRowDelegate::postTableCellDidTapComment(PostTableCell& cell, kit::Button&) {
  actions_.didTapComment(cell);
}
void PostRowDelegate::postTableCellDidTapViewAllComments(PostTableCell& cell, kit::Label&) {
  actions_.didTapViewAllComments(cell);
}
void PostRowDelegate::postTableCellDidTapLikeLabel(PostTableCell& cell, kit::Label&) {
  actions_.didTapLikeLabel(cell);
}
void PostRowDelegate::postTableCellDidTapProfileImage(PostTableCell& cell, kit::Button&) {
  actions_.didTapAuthor(cell);
}
void PostRowDelegate::postTableCellDidTapUsernameLabel(PostTableCell& cell, kit::Label&) {
  actions_.didTapAuthor(cell);
}
void PostRowDelegate::postTableCellDidTapHashtag(PostTableCell&, const std::string& hashtag) {
  actions_.didTapHashtag(hashtag);
}

}  // namespace tavlin
