/*
 * Carries out what a row of a post list asks for, on behalf of the screen that `Host` lends. Every
 * action first reaches that screen through its weak pointer and does nothing once it is gone.
 * Service calls reach the screen only through weak captures, so their answers are dropped when it
 * has closed. Deleting, blocking, reporting and contest entry each take an `InFlight` mark keyed
 * by the post or user, so a repeated tap sends nothing while one request is pending. Sharing a
 * photo or lookbook post collects its pictures into a shared `ShareJob`, which the cache callbacks
 * and a deadline both feed until one of them opens the sheet.
 */
#include "src/posts/PostFeedActions.hpp"

#include <algorithm>
#include <vector>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/SocialSharing.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Pasteboard.hpp"
#include "platform/ui/AlertAction.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/NavigationController.hpp"
#include "src/api/ContestService.hpp"
#include "src/api/InFlight.hpp"
#include "src/api/LiveStreamService.hpp"
#include "src/api/PostService.hpp"
#include "src/api/UserService.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentContest.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Factory.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/EditPostVC.hpp"
#include "src/posts/PostRowActions.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/shell/AppState.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebAddress.hpp"

namespace tavlin {

using kelbrin::AlertStore;
using kelbrin::Log;

// One share of a photo or lookbook post: the pictures gathered so far, in the order they came,
// and whether its sheet has opened. A share opens one sheet at most, whether all its pictures
// came or the deadline passed first.
struct PostFeedActions::ShareJob {
  // Held weakly, so the share does not keep the screen alive; when the screen is gone by the time
  // the sheet would open, `openShareSheet` opens nothing.
  std::weak_ptr<kit::ViewController> screen;
  std::shared_ptr<kit::View> anchor;
  std::vector<std::shared_ptr<kit::Image>> images;
  // The number of distinct picture addresses. The sheet opens early only when `images` reaches
  // this count; a failed load adds nothing, so that share waits for the deadline.
  std::size_t expected = 0;
  std::string caption;
  // Set on the first cache miss, so the progress indicator is shown once and hidden once, by
  // whichever path ends the share.
  bool progressShown = false;
  // Set by `openShareSheet`; the deadline and every arriving picture check it first, so pictures
  // that come later are dropped.
  bool opened = false;
  kit::TaskHandle deadline;
};

PostFeedActions::PostFeedActions(Host host) : host_(std::move(host)) {}

// Shows `next` from the host's screen; a screen that is gone, or a factory that returned null,
// leaves this a no-op.
void PostFeedActions::open(std::shared_ptr<kit::ViewController> next) {
  auto from = screen();
  if (from && next)
    pushOrPresent(*from, std::move(next), true);
}

void PostFeedActions::didTapLike(PostTableCell& cell) {
  if (!cell.post()) {
    Log::log("cell's post is unexpectedly nil", Log::Level::warning,
             "postTableCell(_:didTapLike:)");
    return;
  }
  // Flips the liked state from the post's current `isFavorited`.
  cell.favoritePost(!cell.post()->isFavorited);
}

void PostFeedActions::didTapComment(PostTableCell& cell) {
  if (!cell.post())
    return;
  Console::writeLine("post id: " + cell.post()->id);
  // The comment button opens the comments with the keyboard raised; "view all" passes false and
  // opens them without it.
  showComments(cell.post(), true);
}

void PostFeedActions::didTapViewAllComments(PostTableCell& cell) {
  if (cell.post())
    showComments(cell.post(), false);
}

void PostFeedActions::showComments(const std::shared_ptr<Post>& post, bool raisingKeyboard) {
  // Each `Screens` factory may be unset; the tap then does nothing.
  if (const auto& make = Screens::shared().makeCommentVC)
    open(make(post, raisingKeyboard));
}

void PostFeedActions::didTapLikeLabel(PostTableCell& cell) {
  const auto& make = Screens::shared().makePostLikersVC;
  if (cell.post() && make)
    open(make(cell.post()->id));
}

void PostFeedActions::didTapHashtag(const std::string& hashtag) {
  if (const auto& make = Screens::shared().makeHashtagPostVC)
    open(make(hashtag));
}

void PostFeedActions::didTapAuthor(PostTableCell& cell) {
  openAuthor(cell.post());
}

void PostFeedActions::openAuthor(const std::shared_ptr<Post>& post) {
  if (!post || !post->byUsername || post->byUsername->empty())
    return;
  // A user the factory already knows opens at once. Otherwise the profile is fetched by username
  // and opens only if the screen still exists when the answer comes.
  if (auto cached = Factory::shared().userWithUsername(*post->byUsername)) {
    if (auto from = screen())
      UIUtil::showUser(cached, from);
    return;
  }
  std::weak_ptr<kit::ViewController> weak = host_.screen;
  UserService::getUserProfileWith(std::nullopt, post->byUsername,
                                  [weak](auto, auto, bool, std::shared_ptr<User> user) {
                                    auto from = weak.lock();
                                    if (user && from)
                                      UIUtil::showUser(user, from);
                                  });
}

// --- The more sheet ---

void PostFeedActions::didTapMore(PostTableCell& cell, kit::Button&) {
  auto from = screen();
  auto post = cell.post();
  if (!from || !post)
    return;
  auto sheet = kit::AlertController::make(std::nullopt, std::nullopt,
                                          kit::AlertControllerStyle::actionSheet);
  std::weak_ptr<kit::ViewController> weak = from;
  // The post counts as one's own only when someone is signed in, the post has an author id and the
  // two match; any missing piece leads to the other branch.
  const bool own = currentUser && post->byUserID && *post->byUserID == currentUser->id;
  // One's own post gets Delete and Edit. Someone else's gets Block and Report only when the host
  // allows it. Cancel is added in every case.
  if (own) {
    sheet->addAction(std::make_shared<kit::AlertAction>(
        "Delete", kit::AlertActionStyle::destructive, [this, weak, post](kit::AlertAction&) {
          auto presenter = weak.lock();
          if (!presenter)
            return;
          AlertStore::showConfirmationAlertWithTitle(kDeleteTitle, "Are you sure?", "Cancel",
                                                     kit::AlertActionStyle::cancel, "Yes",
                                                     presenter.get(), {}, [this, weak, post] {
                                                       // The screen is checked again because the
                                                       // confirmation can outlive it.
                                                       if (weak.lock())
                                                         deleteFeedPost(post);
                                                     });
        }));
    sheet->addAction(std::make_shared<kit::AlertAction>(
        "Edit Post", kit::AlertActionStyle::default_, [weak, post](kit::AlertAction&) {
          auto presenter = weak.lock();
          if (!presenter)
            return;
          auto editor = std::make_shared<EditPostVC>(post, true);
          auto stack = std::make_shared<kit::NavigationController>(editor);
          stack->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
          presenter->present(stack, true);
        }));
  } else if (host_.offersBlockAndReport) {
    sheet->addAction(std::make_shared<kit::AlertAction>(
        "Block This User", kit::AlertActionStyle::default_, [this, weak, post](kit::AlertAction&) {
          if (weak.lock())
            blockAuthor(post);
        }));
    sheet->addAction(std::make_shared<kit::AlertAction>(
        "Report Abuse", kit::AlertActionStyle::default_, [post](kit::AlertAction&) {
          // Keyed by post, so a second Report sent while the first is pending does nothing. The
          // answer is only logged.
          auto mark = InFlight::begin("report-post:" + post->id);
          if (!mark)
            return;
          PostService::reportPostWith(post->id, "Report Abuse", [mark](bool reported) {
            mark->end();
            Log::log(std::string("reported: ") + (reported ? "true" : "false"), Log::Level::trace,
                     "postTableCell(_:didTapMore:)");
          });
        }));
  }
  sheet->addAction(std::make_shared<kit::AlertAction>("Cancel", kit::AlertActionStyle::cancel));
  from->present(sheet, true);
}

void PostFeedActions::deleteFeedPost(const std::shared_ptr<Post>& post) {
  if (!post)
    return;
  // A post whose id has the local prefix is announced as deleted at once, so lists drop it, and
  // the service is not asked.
  if (post->id.starts_with(PostRowActions::kLocalPostPrefix)) {
    Log::log("skip, post has foo prefix id", Log::Level::trace, "delete(feedPost:)");
    kit::NotificationCenter::defaultCenter().post(NotificationName::didDeletePost, post);
    return;
  }
  // The service is asked only about a post this list holds; an unset `holdsPost` counts as not
  // holding it.
  if (!host_.holdsPost || !host_.holdsPost(post->id)) {
    Log::log("no post found.", Log::Level::warning, "delete(feedPost:)");
    return;
  }
  // The post's delete is asked once: another row or screen showing it sends nothing meanwhile.
  auto mark = InFlight::begin(InFlight::deletePostKey(post->id));
  if (!mark)
    return;
  auto from = screen();
  if (from)
    UIUtil::showProgress(from->view());
  std::weak_ptr<kit::ViewController> weak = host_.screen;
  // The mark is ended and the progress hidden even when the screen has gone, so a later delete of
  // the same post can go ahead. The deletion notice and the failure alert need the screen.
  PostService::deleteFeedPost(
      post->id, [weak, post, mark](bool success, std::optional<std::string>) {
        mark->end();
        UIUtil::hideProgress();
        auto presenter = weak.lock();
        if (!presenter)
          return;
        if (success)
          kit::NotificationCenter::defaultCenter().post(NotificationName::didDeletePost, post);
        else
          AlertStore::okayAlertWithTitle("", kDeleteFailedText, presenter.get());
      });
}

void PostFeedActions::blockAuthor(const std::shared_ptr<Post>& post) {
  auto from = screen();
  if (!from)
    return;
  // While a page is loading, the block is refused with the busy alert.
  if (host_.isLoadingMore && host_.isLoadingMore()) {
    AlertStore::okayAlertWithTitle(std::nullopt, kBusyText, from.get());
    return;
  }
  // A post without an author has nobody to block; the service is not asked.
  if (!post->byUserID || post->byUserID->empty())
    return;
  auto mark = InFlight::begin(InFlight::blockUserKey(*post->byUserID));
  if (!mark)
    return;
  std::weak_ptr<kit::ViewController> weak = host_.screen;
  // Copied when the block starts, and called only if the screen is still there when the service
  // answers.
  auto answered = host_.didBlockUser;
  UserService::blockUserWith(*post->byUserID, [weak, answered, mark](bool success) {
    mark->end();
    if (weak.lock() && answered)
      answered(success);
  });
}

// --- Contest ---

void PostFeedActions::didTapSubmitToContest(PostTableCell& cell) {
  auto from = screen();
  auto post = cell.post();
  if (!from || !post)
    return;
  std::weak_ptr<kit::ViewController> weak = from;
  AlertStore::showConfirmationAlertWithTitle(
      kContestTitle, kContestMessage, "Cancel", kit::AlertActionStyle::cancel, "Submit", from.get(),
      {}, [weak, post] {
        auto presenter = weak.lock();
        if (!presenter)
          return;
        // The contest is read when Submit is confirmed, not when the row was tapped.
        if (!currentContest) {
          AlertStore::okayAlertWithTitle(std::nullopt, kNoContestText, presenter.get());
          return;
        }
        // One entry of the post at a time, however often Submit is confirmed meanwhile.
        auto mark = InFlight::begin("submit-post:" + post->id);
        if (!mark)
          return;
        ContestService::submitPost(
            post->id, currentContest->id, [weak, mark](bool success, std::string message) {
              mark->end();
              auto screen = weak.lock();
              if (!screen)
                return;
              if (success)
                AlertStore::okayAlertWithTitle("Submitted Successfully", "Thank you very much!",
                                               screen.get());
              else
                AlertStore::okayAlertWithTitle(
                    std::nullopt,
                    AlertStore::messageOr(message, ContestService::kSubmitFailureText),
                    screen.get());
            });
      });
}

// --- Share ---

void PostFeedActions::didTapShare(PostTableCell& cell, kit::Button& button) {
  if (!cell.post())
    return;
  // The caption comes from the cell's caption label, as shown, not from the post.
  share(cell.post(), cell.captionLabel()->text(), button.sharedAs<kit::View>());
}

void PostFeedActions::share(const std::shared_ptr<Post>& post,
                            const std::string& caption,
                            std::shared_ptr<kit::View> anchor) {
  auto from = screen();
  if (!from || !post)
    return;
  // A video post shares its video address as text, plus the caption when there is one, which is
  // also copied to the pasteboard. No download or progress is involved.
  if (post->postType == PostType::video) {
    if (!post->videoUrlString)
      return;
    std::vector<kit::ActivityItem> items{kit::ActivityItem::makeText(*post->videoUrlString)};
    if (!caption.empty()) {
      items.push_back(kit::ActivityItem::makeText(caption));
      kit::Pasteboard::general().setString(caption);
    }
    kelbrin::SocialSharing::shareSheet(from.get(), anchor, std::nullopt, std::move(items), {});
    return;
  }
  // Each picture once, whatever number of times the post lists it.
  std::vector<std::string> addresses;
  // Only web addresses are kept. Example: pictures A, B, A give addresses [A, B], so `expected` is
  // 2.
  for (const auto& info : post->imagesInfo)
    if (info && info->imageUrl && isWebAddress(*info->imageUrl) &&
        std::find(addresses.begin(), addresses.end(), *info->imageUrl) == addresses.end())
      addresses.push_back(*info->imageUrl);
  if (addresses.empty())
    return;
  auto job = std::make_shared<ShareJob>();
  job->screen = from;
  job->anchor = std::move(anchor);
  job->expected = addresses.size();
  job->caption = caption;
  // When the deadline comes first, the progress is hidden and the sheet opens with whatever
  // pictures arrived; with none, no sheet opens at all. Example: A loads and B fails, so at the
  // deadline the sheet opens with A alone.
  job->deadline = kit::MainQueue::main().asyncAfter(kShareDeadline, [job] {
    if (job->opened)
      return;
    if (job->progressShown)
      UIUtil::hideProgress();
    if (!job->images.empty())
      openShareSheet(job);
  });
  // Null images count toward nothing, so only a complete set opens the sheet before the deadline;
  // that path also cancels the deadline.
  auto arrived = [job](std::shared_ptr<kit::Image> image) {
    if (job->opened)
      return;
    if (image)
      job->images.push_back(std::move(image));
    if (job->images.size() == job->expected) {
      if (job->progressShown)
        UIUtil::hideProgress();
      job->deadline.cancel();
      openShareSheet(job);
    }
  };
  for (const auto& url : addresses) {
    kit::ImageCache::shared().cachedImage(url, [job, arrived](std::shared_ptr<kit::Image> image,
                                                              std::optional<kit::ImageLoadError>,
                                                              const std::string& address) {
      // A cache hit goes straight to `arrived`. A miss shows the progress once, over the
      // navigation controller's view if there is one, and then loads the picture.
      if (image) {
        arrived(std::move(image));
        return;
      }
      if (!job->progressShown && !job->opened) {
        job->progressShown = true;
        if (auto screen = job->screen.lock())
          UIUtil::showProgress(screen->navigationController()
                                   ? screen->navigationController()->view()
                                   : screen->view());
      }
      kit::ImageCache::shared().loadImage(
          address, [arrived](std::shared_ptr<kit::Image> loaded, std::optional<kit::ImageLoadError>,
                             const std::string&) { arrived(loaded); });
    });
  }
}

void PostFeedActions::openShareSheet(const std::shared_ptr<ShareJob>& job) {
  // Set before the screen check, so the other path stops even when no sheet opens.
  job->opened = true;
  auto screen = job->screen.lock();
  if (!screen)
    return;
  std::vector<kit::ActivityItem> items;
  for (const auto& image : job->images)
    items.push_back(kit::ActivityItem::makeImage(image));
  if (!job->caption.empty()) {
    items.push_back(kit::ActivityItem::makeText(job->caption));
    kit::Pasteboard::general().setString(job->caption);
  }
  kelbrin::SocialSharing::shareSheet(screen.get(), job->anchor, std::nullopt, std::move(items), {});
}

// --- Live streams ---

void PostFeedActions::playLiveStream(const LiveStream& stream) {
  // A stream whose status is started or starting opens nothing.
  if (stream.status == LiveStream::Status::started || stream.status == LiveStream::Status::starting)
    return;
  std::weak_ptr<kit::ViewController> weak = host_.screen;
  auto openPlayer = [weak, stream](const CompletedVideoInfo& video) {
    auto from = weak.lock();
    const auto& make = Screens::shared().makeVideoPlayerVC;
    if (!from || !make)
      return;
    auto player = make(video.downloadUrl, stream);
    if (!player)
      return;
    player->modalPresentationStyle = kit::ModalPresentationStyle::fullScreen;
    from->present(player, true);
  };
  // The recording is looked for in order: on the stream itself, then in the service's cache by
  // stream id, then from the service with progress shown.
  if (stream.completedVideoInfo) {
    openPlayer(*stream.completedVideoInfo);
    return;
  }
  const auto cached = LiveStreamService::cachedCompletedVideos.find(stream.id);
  if (cached != LiveStreamService::cachedCompletedVideos.end()) {
    openPlayer(cached->second);
    return;
  }
  auto from = screen();
  // The progress covers the main tab bar controller's view when there is one, otherwise the
  // screen's.
  if (currentMainTabBC)
    UIUtil::showProgress(currentMainTabBC->view());
  else if (from)
    UIUtil::showProgress(from->view());
  LiveStreamService::getCompletedVideo(
      stream.userId, stream.id, [weak, openPlayer](std::optional<CompletedVideoInfo> video) {
        UIUtil::hideProgress();
        auto presenter = weak.lock();
        if (!presenter)
          return;
        // When no recording is found, the error alert is shown instead of the player.
        if (!video) {
          AlertStore::okayAlertWithTitle("Error", kRecordingFailedText, presenter.get());
          return;
        }
        Console::writeLine("video info found");
        openPlayer(*video);
      });
}

void PostFeedActions::goLive(const std::string& title) {
  auto from = screen();
  if (from && title.empty())
    AlertStore::okayAlertWithTitle(std::nullopt, kTitleRequiredText, from.get());
}

}  // namespace tavlin
