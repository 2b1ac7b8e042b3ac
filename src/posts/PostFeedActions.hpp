#pragma once
// What a list of posts does when one of its rows reports a tap: the like, comments, likers, the
// author's profile, a hashtag's posts, the more sheet (delete or edit one's own post; block the
// author or report the post otherwise), sharing, the contest entry, and the live-stream player.
// Every list of post rows owns one through its PostRowDelegate (the post feed, a user's and a
// hashtag's posts, the home screen's posts table); what differs between them comes in through
// `Host`.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/LiveStream.hpp"
#include "src/model/Post.hpp"
#include "src/posts/PostTableCellDelegate.hpp"

namespace kit {
class Button;
class Image;
}  // namespace kit

namespace tavlin {

class PostTableCell;

class PostFeedActions {
 public:
  // What the list lends the actions.
  struct Host {
    std::weak_ptr<kit::ViewController> screen;
    // Whether the list holds a post with this identifier.
    std::function<bool(const std::string& postID)> holdsPost;
    // Whether a page is being loaded (a block then waits).
    std::function<bool()> isLoadingMore;
    // What the list does once the service answered a block of a post's author (the feed and a
    // hashtag's posts load again on success).
    std::function<void(bool success)> didBlockUser;
    // Whether the more sheet of someone else's post offers blocking the author and reporting the
    // post (the home screen's does not).
    bool offersBlockAndReport = true;
  };

  static constexpr char kDeleteTitle[] = "Delete Post";
  static constexpr char kDeleteFailedText[] = "Failed to delete a post. Please try later.";
  static constexpr char kBusyText[] = "Server is busy right now. Try again in a few seconds.";
  static constexpr char kContestTitle[] = "Submit post into this week's contest?";
  static constexpr char kContestMessage[] =
      "By submitting your Lookbook into this week's contest, you agree to the contest's terms and "
      "conditions.";
  static constexpr char kNoContestText[] = "Unable to submit at the moment please try later.";
  static constexpr char kRecordingFailedText[] =
      "Unable to load video at the moment, try again later.";
  static constexpr char kTitleRequiredText[] = "A title is required for live video.";
  // How long a share waits for its pictures.
  static constexpr double kShareDeadline = 5;

  explicit PostFeedActions(Host host);

  // PostTableCellDelegate, forwarded by the list.
  void didTapSubmitToContest(PostTableCell& cell);
  void didTapMore(PostTableCell& cell, kit::Button& button);
  void didTapLike(PostTableCell& cell);
  void didTapShare(PostTableCell& cell, kit::Button& button);
  void didTapComment(PostTableCell& cell);
  void didTapViewAllComments(PostTableCell& cell);
  void didTapLikeLabel(PostTableCell& cell);
  void didTapAuthor(PostTableCell& cell);
  void didTapHashtag(const std::string& hashtag);

  // Deletes one of the person's own posts (after the confirmation).
  void deleteFeedPost(const std::shared_ptr<Post>& post);
  void showComments(const std::shared_ptr<Post>& post, bool raisingKeyboard);
  void openAuthor(const std::shared_ptr<Post>& post);
  void share(const std::shared_ptr<Post>& post, const std::string& caption,
             std::shared_ptr<kit::View> anchor);
  // The recording of a finished stream in the recording player.
  void playLiveStream(const LiveStream& stream);
  void goLive(const std::string& title);

 private:
  struct ShareJob;
  std::shared_ptr<kit::ViewController> screen() const { return host_.screen.lock(); }
  void open(std::shared_ptr<kit::ViewController> next);
  void blockAuthor(const std::shared_ptr<Post>& post);
  static void openShareSheet(const std::shared_ptr<ShareJob>& job);

  Host host_;
};

}  // namespace tavlin
