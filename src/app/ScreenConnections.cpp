/*
 * Fills the factory and action slots of ScreenSeams and ItemCardSeams with lambdas that build this
 * app's own screens and cells, so code that sees only the seams can open them. Nothing is built
 * when connecting: each lambda builds a new object every time its slot is called. Calling this
 * again replaces every slot it sets.
 */
#include "src/app/ScreenConnections.hpp"

#include <memory>

#include "src/accounts/UserTableCell.hpp"
#include "src/accounts/UserTableVC.hpp"
#include "src/discovery/ItemCardSeams.hpp"
#include "src/lookbooks/MyFoliosVC.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/UserType.hpp"
#include "src/posts/CommentVC.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/HashtagPostVC.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/UserPostTableVC.hpp"
#include "src/posts/VideoPlayerVC.hpp"
#include "src/ui/ScreenSeams.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

void connectScreensAcrossFolders() {
  auto& seams = ScreenSeams::shared();

  // People: the user row and the lists of people.
  seams.makeUserTableCell = [] { return std::make_shared<UserTableCell>(); };
  seams.configUserTableCell = [](kit::TableViewCell& cell, const std::shared_ptr<User>& user,
                                 bool hideFollowLabel) {
    // The dynamic_cast guards the call, so a cell of any other type is left as it is.
    if (auto* row = dynamic_cast<UserTableCell*>(&cell))
      row->config(user, hideFollowLabel);
  };
  seams.makePostLikersVC = [](const std::string& postID) {
    return std::make_shared<UserTableVC>(UserTableType::postLikers(postID));
  };
  seams.makeContestLeaderboardVC = [](const std::string& contestID) {
    return std::make_shared<UserTableVC>(UserTableType::contestLeaderboard(contestID));
  };

  // Posts: a user's posts, a post's comments, a hashtag's posts, a finished live stream.
  seams.makeUserPostTableVC = [](const std::string& userID) {
    // Every user opened through this seam gets the tavlinUser type.
    return std::make_shared<UserPostTableVC>(userID, UserType::tavlinUser);
  };
  seams.makeCommentVC = [](std::shared_ptr<Post> post, bool raisingKeyboard) {
    auto comments = std::make_shared<CommentVC>(std::move(post));
    // The flag comes from raisingKeyboard and is set before the comments screen is shown.
    comments->shouldShowEditModeOnFirstAppear = raisingKeyboard;
    return comments;
  };
  seams.makeHashtagPostVC = [](const std::string& hashtag) {
    return std::make_shared<HashtagPostVC>(hashtag);
  };
  seams.makeVideoPlayerVC = [](const std::string& videoUrlString, const LiveStream& stream) {
    auto player = std::make_shared<VideoPlayerVC>(videoUrlString);
    player->liveStream = stream;
    return player;
  };
  seams.makeContestFeedVC = [] {
    return std::make_shared<MyVrellVC>(MyVrellVCStyle::contestNoSubmission);
  };

  // Lookbooks and posts: a lookbook posted, and the list a post picks its lookbook from.
  seams.makeEditPostVCForFolio = [](std::shared_ptr<FolioItem> folio) {
    return std::make_shared<EditPostVC>(std::move(folio));
  };
  seams.makeMyFoliosVCForPost = [] {
    auto folios = std::make_shared<MyFoliosVC>();
    // The folioPost style puts the list in the mode a post picks its lookbook from.
    folios->style = MyFoliosVCStyle::folioPost;
    return folios;
  };
  // The global is read each time the slot is called, so callers get the contest current at that
  // moment, not at connection time.
  seams.currentContest = [] { return currentContest; };

  // Item cards open the designer's page.
  ItemCardSeams::shared().showDesigner = [](const std::shared_ptr<Designer>& designer,
                                            const std::shared_ptr<kit::ViewController>& from) {
    // This forwards to UIUtil::showDesigner, with the presenting controller passed through.
    UIUtil::showDesigner(designer, from);
  };
}

}  // namespace tavlin
