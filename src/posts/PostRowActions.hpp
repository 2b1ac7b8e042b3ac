#pragma once
// The two actions a post row carries out itself: the like toggle, shown at once and settled by
// the service, and the pass/dazzo vote, cast once per post. One instance per row: it holds the
// row's vote lock. Every list of posts (the feed, a user's or a hashtag's posts, the home screen)
// uses the same actions, so a post's counts move the same way wherever it is shown.
//
// The like's settlement changes the post's stored count exactly once, here, and then posts
// "PostTableCell.didUpdateFavorite"; rows only take the settled state over (takeOverFavorite), so
// a post shown in several rows, or by rows waiting in the reuse pool, is not counted again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/model/Post.hpp"

namespace kit {
struct Notification;
}

namespace tavlin {

class PostRowActions {
 public:
  // What the row draws at once for a like: the favorite flag and the like count to show.
  using ShowLike = std::function<void(bool favorited, std::int64_t shownCount)>;
  // Shows a vote message (the banner's subtitle).
  using ShowMessage = std::function<void(const std::string& subtitle)>;

  // Identifiers of posts made on the device, which the service does not know.
  static constexpr char kLocalPostPrefix[] = "foo-kelbrin-";

  // Asks for the favorite state `wanted`. Nothing for no post, a post already in that state, a
  // local post or a post whose like is still on its way (from any row). Otherwise `show` gets the
  // tap's state at once and the service settles it: the post takes the state the service answers
  // (which is the truth even where it is not the one asked for) and its count moves one step
  // with it, once; then "PostTableCell.didUpdateFavorite" is posted with the post under
  // "kFeedPost". A refused like puts the flag back and posts the same notification, so every row
  // shows the state of before the tap again.
  static void favorite(const std::shared_ptr<Post>& post, bool wanted, const ShowLike& show);

  // For a row's observer of "PostTableCell.didUpdateFavorite": when the notified post has the
  // identifier of `shown` (and is another object), `shown` takes over its flag and count. True
  // when the row should draw its like button and text again.
  static bool takeOverFavorite(const std::shared_ptr<Post>& shown,
                               const kit::Notification& notification);
  // For a list's observer of the same notification: each of its posts with the notified
  // identifier takes over the settled flag and count, so that a row drawn for it later (the one
  // that showed it was reused meanwhile) shows the settled like.
  static void takeOverFavorite(const std::vector<std::shared_ptr<Post>>& listed,
                               const kit::Notification& notification);

  // Votes pass or dazzo on `post`. Nothing for no post, an undetermined status or while this
  // row's vote, or any vote on the post, runs; a post already voted gets the "already voted"
  // message. On success the post takes the status and the counts of the reply and didUpdatePost is
  // posted with it; on failure the message says so and the post is unchanged. The lock is released
  // by every reply, the immediate one given when nobody is signed in included.
  void vote(const std::shared_ptr<Post>& post, ReviewStatus status, const ShowMessage& message);

  bool reviewButtonsLocked() const { return *locked_; }

  // The vote messages; with a leading line break below a status bar taller than 20 points.
  static std::string alreadyVotedText(double statusBarHeight);
  static std::string voteFailedText(double statusBarHeight);

 private:
  std::shared_ptr<bool> locked_ = std::make_shared<bool>(false);
};

}  // namespace tavlin
