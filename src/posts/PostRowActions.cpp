#include "src/posts/PostRowActions.hpp"

#include <algorithm>
#include <unordered_map>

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

// For each post with like requests under way: how many, and the favorite state its stored count
// stands for. Replies may come for opposite requests; each moves the count only when the state it
// settles differs from the counted one.
struct PendingLikes {
  int requests = 0;
  bool counted = false;
};

std::unordered_map<std::string, PendingLikes>& pendingLikes() {
  static std::unordered_map<std::string, PendingLikes> pending;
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
  if (pendingLikes().contains(post->id))
    return;
  const bool before = post->isFavorited;
  const std::int64_t countBefore = post->likeCount;
  auto [entry, fresh] = pendingLikes().try_emplace(post->id);
  if (fresh)
    entry->second.counted = before;
  ++entry->second.requests;
  post->isFavorited = wanted;
  if (show)
    show(wanted, wanted ? countBefore + 1 : std::max<std::int64_t>(countBefore - 1, 0));
  PostService::favoriteFeedPost(
      post->id, [post, before](AddRemoveStatus status, std::optional<std::string> message) {
        Log::log("message: " + message.value_or("nil"), Log::Level::trace, "favorite-feed-post");
        bool settled = before;
        switch (status) {
          case AddRemoveStatus::added:
            settled = true;
            break;
          case AddRemoveStatus::removed:
            settled = false;
            break;
          case AddRemoveStatus::succeeded:
            settled = !before;
            break;
          case AddRemoveStatus::failed:
            settled = before;
            break;
        }
        auto& pending = pendingLikes();
        auto entry = pending.find(post->id);
        const bool counted = entry != pending.end() ? entry->second.counted : before;
        if (settled != counted) {
          post->likeCount =
              settled ? post->likeCount + 1 : std::max<std::int64_t>(post->likeCount - 1, 0);
        }
        if (entry != pending.end()) {
          entry->second.counted = settled;
          if (--entry->second.requests <= 0)
            pending.erase(entry);
        }
        post->isFavorited = settled;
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
