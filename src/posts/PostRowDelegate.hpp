#pragma once
// The delegate of the post rows of one list of posts: carries every tap a row reports out with
// the list's PostFeedActions, and shows and plays the rows the same way in every list. The post
// feed, a user's and a hashtag's posts and the home screen's posts table each own one (shared,
// because a row holds its delegate weakly) and hand their table's calls to it.

#include <memory>
#include <string>

#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "src/model/Post.hpp"
#include "src/posts/PostFeedActions.hpp"
#include "src/posts/PostTableCellDelegate.hpp"

namespace tavlin {

class PostRowDelegate : public PostTableCellDelegate,
                        public std::enable_shared_from_this<PostRowDelegate> {
 public:
  static std::shared_ptr<PostRowDelegate> make(PostFeedActions::Host host);

  PostFeedActions& actions() { return actions_; }

  // Registers the post row in `table`.
  static void registerRow(kit::TableView& table);
  // The row of `post`: dequeued from `table`, reporting to this delegate, following `table`'s
  // appearance for its video.
  std::shared_ptr<kit::TableViewCell> row(const std::shared_ptr<kit::TableView>& table,
                                          const kit::IndexPath& path,
                                          const std::shared_ptr<Post>& post,
                                          bool showSubmitToContest);
  // A row coming into sight plays its video (muted as the person chose); one leaving pauses it.
  static void rowWillDisplay(kit::TableViewCell& cell);
  static void rowDidEndDisplaying(kit::TableViewCell& cell);

  // PostTableCellDelegate
  void postTableCellDidTapSubmitToContest(PostTableCell& cell, kit::Button& button) override;
  void postTableCellDidTapMore(PostTableCell& cell, kit::Button& button) override;
  void postTableCellDidTapLike(PostTableCell& cell, kit::Button& button) override;
  void postTableCellDidTapShare(PostTableCell& cell, kit::Button& button) override;
  void postTableCellDidTapComment(PostTableCell& cell, kit::Button& button) override;
  void postTableCellDidTapViewAllComments(PostTableCell& cell, kit::Label& label) override;
  void postTableCellDidTapLikeLabel(PostTableCell& cell, kit::Label& label) override;
  void postTableCellDidTapProfileImage(PostTableCell& cell, kit::Button& button) override;
  void postTableCellDidTapUsernameLabel(PostTableCell& cell, kit::Label& label) override;
  void postTableCellDidTapHashtag(PostTableCell& cell, const std::string& hashtag) override;

 private:
  explicit PostRowDelegate(PostFeedActions::Host host) : actions_(std::move(host)) {}

  PostFeedActions actions_;
};

}  // namespace tavlin
