#include "src/posts/PostRowActions.hpp"

#include <algorithm>
#include <unordered_set>

#include "kelbrin/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Resets.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"

namespace tavlin {

using kelbrin::Log;

namespace {

std::string withBreak(const std::string& text, double statusBarHeight) {
  return statusBarHeight > 20 ? "\n" + text : text;
}

void postFavoriteSettled(const std::shared_ptr<Post>& post) {
  kit::NotificationCenter::defaultCenter().post(
      NotificationName::postTableCellDidUpdateFavorite, nullptr,
      kit::UserInfo{{UserInfoKey::kFeedPost, std::static_pointer_cast<kit::Object>(post)}});
}

// The posts whose like is on its way. The service flips a post's like per request, so a second
// request before the first is answered would undo it.
std::unordered_set<std::string>& pendingLikes() {
  static std::unordered_set<std::string> pending;
  return pending;
}

const bool postRowActionsResetRegistered = kit::registerReset([] { pendingLikes().clear(); });
// A like of an ended session is never answered: its post must not stay locked for the next user.
const bool postRowActionsSessionEnd = registerSessionEnd([] { pendingLikes().clear(); });

}  // namespace

void PostRowActions::favorite(const std::shared_ptr<Post>& post,
                              bool wanted,
                              const ShowLike& show) {
  if (!post || post->isFavorited == wanted)
    return;
  if (post->id.starts_with(kLocalPostPrefix)) {
    Log::log("skip, post has foo prefix id", Log::Level::trace, "favoritePost(_:)");
    return;
  }
  // While the post's like is on its way a tap does nothing, in this row or any other showing the
  // post: the heart already shows the tap's state, and the service flips the like per request.
  (void)postRowActionsSessionEnd;
  if (!pendingLikes().insert(post->id).second)
    return;
  const bool before = post->isFavorited;
  post->isFavorited = wanted;
  if (show) {
    show(wanted, wanted ? post->likeCount + 1 : std::max<std::int64_t>(post->likeCount - 1, 0));
  }
  PostService::favoriteFeedPost(
      post->id, [post, before](AddRemoveStatus status, std::optional<std::string> message) {
        Log::log("message: " + message.value_or("nil"), Log::Level::trace, "favorite-feed-post");
        pendingLikes().erase(post->id);
        // The service flipped the like it held, which may not be the one the row showed (a list
        // that did not know this member's likes): its answer is the truth, and the count the
        // post was listed with moves with it, whatever the heart said.
        std::optional<bool> flippedTo;
        switch (status) {
          case AddRemoveStatus::added:
            flippedTo = true;
            break;
          case AddRemoveStatus::removed:
            flippedTo = false;
            break;
          case AddRemoveStatus::succeeded:
            flippedTo = !before;
            break;
          case AddRemoveStatus::failed:
            break;
        }
        if (flippedTo) {
          post->isFavorited = *flippedTo;
          post->likeCount =
              *flippedTo ? post->likeCount + 1 : std::max<std::int64_t>(post->likeCount - 1, 0);
        } else {
          post->isFavorited = before;
        }
        postFavoriteSettled(post);
      });
}

bool PostRowActions::takeOverFavorite(const std::shared_ptr<Post>& shown,
                                      const kit::Notification& notification) {
  const auto settled = notification.userInfoObject<Post>(UserInfoKey::kFeedPost);
  if (!shown || !settled || settled->id != shown->id)
    return false;
  if (settled != shown) {
    shown->isFavorited = settled->isFavorited;
    shown->likeCount = settled->likeCount;
  }
  return true;
}

void PostRowActions::takeOverFavorite(const std::vector<std::shared_ptr<Post>>& listed,
                                      const kit::Notification& notification) {
  for (const auto& post : listed)
    takeOverFavorite(post, notification);
}

void PostRowActions::vote(const std::shared_ptr<Post>& post,
                          ReviewStatus status,
                          const ShowMessage& message) {
  if (!post || *locked_ || status == ReviewStatus::undetermined)
    return;
  if (post->reviewStatus != ReviewStatus::undetermined) {
    if (message)
      message(alreadyVotedText(statusBarHeight));
    return;
  }
  // The post's vote is cast once, from whichever row shows it.
  auto mark = InFlight::begin("review-post:" + post->id);
  if (!mark)
    return;
  *locked_ = true;
  PostService::reviewPost(post, status,
                          [locked = locked_, post, status, message, mark](
                              std::string, bool success, std::int64_t dazzo, std::int64_t pass) {
                            mark->end();
                            *locked = false;
                            if (!success) {
                              if (message)
                                message(voteFailedText(statusBarHeight));
                              return;
                            }
                            post->reviewStatus = status;
                            post->passCount = pass;
                            post->dazzoCount = dazzo;
                            kit::NotificationCenter::defaultCenter().post(
                                NotificationName::didUpdatePost, post);
                          });
}

std::string PostRowActions::alreadyVotedText(double height) {
  return withBreak("You already voted on this post.", height);
}

std::string PostRowActions::voteFailedText(double height) {
  return withBreak("Failed to vote on the post. Please make sure you have network connection",
                   height);
}

}  // namespace tavlin
