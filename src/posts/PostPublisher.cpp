/*
 * Sends a new post through PostService by the kind of its draft, keeps a count of sends in
 * progress that drives a delayed "sending" banner, and settles each reply. A stored post gets its
 * author and type and goes to the home feed and the live feed screens; a post not stored is
 * offered again, or with a refused file, explained. send picks video, then images, then lookbook;
 * each path calls sendBegan just before its request, and the shared completion calls sendEnded
 * first, so the count follows the requests in flight. The sending state is cleared on a reset and
 * at the end of a session.
 */
#include "src/posts/PostPublisher.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/Banner.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/PostService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

using kelbrin::Log;

namespace {

// The posts on their way and the banner that says so.
struct Sending {
  // Requests in flight; the banner shows only while this is above zero.
  int count = 0;
  std::shared_ptr<kit::Banner> banner;
  // The delayed task that shows the banner, cancelled once the count falls back to zero.
  kit::TaskHandle notice;
};

Sending& sending() {
  static Sending state;
  return state;
}

void forgetSending() {
  auto& state = sending();
  // The pending task is cancelled first so it cannot show a banner after the state is cleared; the
  // assignment then sets the count back to zero.
  state.notice.cancel();
  if (auto banner = std::exchange(state.banner, nullptr))
    banner->dismiss(false);
  state = {};
}

const bool sendingResetRegistered = kit::registerReset(forgetSending);
// The replies of a session that ended reach nobody, so its posts are on their way no more.
const bool sendingSessionEnd = registerSessionEnd(forgetSending);

}  // namespace

void PostPublisher::sendBegan() {
  auto& state = sending();
  // Only the first send of a burst schedules the banner: going from 0 to 1 schedules it, from 1 to
  // 2 returns, so two sends at once share one banner.
  if (state.count++ > 0)
    return;
  state.notice = kit::MainQueue::main().asyncAfter(kSendingNoticeDelay, [] {
    auto& state = sending();
    auto top = UIUtil::topScreen();
    // Checked when the task runs: a send that ended within kSendingNoticeDelay (2 seconds) leaves
    // the count at zero and shows nothing.
    if (state.count == 0 || !top)
      return;
    state.banner = std::make_shared<kit::Banner>(kSendingTitle, kSendingMessage, accentColor);
    state.banner->setTextColor(kit::Color::white());
    // It stays while the post is on its way (an upload ends when its transfer does).
    state.banner->show(top->view(), kSendingBannerLimit);
  });
}

void PostPublisher::sendEnded() {
  auto& state = sending();
  // The zero check keeps a send ending after forgetSending from taking the count below zero; only
  // the last send to end cancels the notice and dismisses the banner.
  if (state.count == 0 || --state.count > 0)
    return;
  state.notice.cancel();
  if (auto banner = std::exchange(state.banner, nullptr))
    banner->dismiss();
}

std::shared_ptr<Post> PostPublisher::outgoingPost(const Submission& submission) {
  auto post = std::make_shared<Post>("foo");
  post->caption = submission.caption;
  if (submission.draft) {
    post->location = submission.draft->location;
    post->longitude = submission.draft->longitude;
    post->latitude = submission.draft->latitude;
  }
  post->timestamp = kit::Date::now();
  return post;
}

std::optional<std::string> PostPublisher::videoAddress(const Post& draft) {
  // A non-empty file address wins; an empty one falls through to the draft's address string.
  if (draft.videoURL && !draft.videoURL->empty())
    return draft.videoURL;
  if (draft.videoUrlString)
    return WebLink::openableURL(*draft.videoUrlString);
  return std::nullopt;
}

bool PostPublisher::send(Submission submission) {
  // A key is made only when none is set, so a resend of the same Submission keeps the key of its
  // first send.
  if (submission.clientKey.empty())
    submission.clientKey = kit::UUID().uuidString();
  auto outgoing = outgoingPost(submission);
  const auto& draft = submission.draft;
  const auto& key = submission.clientKey;
  // The completion holds its own copy of the submission, key included, so a post that was not
  // stored can be offered again as it was sent.
  auto done = [submission](std::optional<ApiError> error, std::optional<std::string> message, bool,
                           std::shared_ptr<Post> post) {
    sendEnded();
    if (!post && submission.draft && submission.draft->postType == PostType::video)
      Log::log("failed post a video, message: " + message.value_or("no message"), Log::Level::trace,
               "post-video");
    std::optional<std::string> refusal;
    // The service gives its reason with a refusal, and a post that failed before it went carries
    // the error (or went nowhere, with nobody signed in); a failed or stalled transfer has
    // neither, and a time-out its own line.
    auto why = NotStored::refused;
    // A file-domain error is a refused file, told with the service's message or else the error's
    // description. With no error and someone signed in, an empty message or the lookbook time-out
    // text counts as unanswered; anything else, such as no error and the message "Not allowed", is
    // a refusal.
    if (error && error->domain == ApiError::kFileDomain) {
      refusal = message.value_or(error->localizedDescription);
      why = NotStored::fileRefused;
    } else if (!error && currentUser &&
               (message.value_or("").empty() || message == PostService::folioPostTimeoutText())) {
      why = NotStored::unanswered;
    }
    didCreate(submission, std::move(post), why, std::move(refusal));
  };
  // A video draft goes as a video even with images or a lookbook, images come next, and a lookbook
  // goes only when the draft has neither.
  if (draft && draft->postType == PostType::video) {
    const auto address = videoAddress(*draft);
    // Without an address it returns before sendBegan, so the count and banner are untouched.
    if (!address)
      return false;
    outgoing->videoURL = address;
    sendBegan();
    PostService::createVideoPost(outgoing, done, key);
    return true;
  }
  if (draft && !draft->imagesInfo.empty()) {
    sendBegan();
    PostService::createMultipleImagesPost(draft->imagesInfo, outgoing, done, key);
    return true;
  }
  if (submission.folio) {
    sendBegan();
    PostService::createFolioPost(submission.folio->id, outgoing->caption.value_or(""),
                                 *outgoing->timestamp, done, key);
    return true;
  }
  return false;
}

void PostPublisher::didCreate(const Submission& submission,
                              std::shared_ptr<Post> post,
                              NotStored why,
                              std::optional<std::string> refusal) {
  if (!post) {
    tellNotSent(submission, why, std::move(refusal));
    return;
  }
  if (submission.draft && submission.draft->postType == PostType::video)
    Log::log("successfully post a video", Log::Level::trace, "post-video");
  // The post takes the author who sent it, not whoever is signed in when the answer comes.
  if (const auto& author = submission.author) {
    post->byUserID = author->id;
    post->byUsername = author->username;
    post->byUserImageURL = author->profileImageURL;
  }
  // Typed as a lookbook post only when the draft has no images and no video, the same test that
  // chose the lookbook request in send.
  if (submission.folio && (!submission.draft || (submission.draft->imagesInfo.empty() &&
                                                 submission.draft->postType != PostType::video))) {
    post->postType = PostType::folio;
    post->folio = submission.folio;
  } else if (submission.draft) {
    post->postType = submission.draft->postType;
    post->location = submission.draft->location;
    post->longitude = submission.draft->longitude;
    post->latitude = submission.draft->latitude;
  }
  insert(post);
}

void PostPublisher::insert(const std::shared_ptr<Post>& post) {
  if (const auto& home = Screens::shared().addPostToHomeFeed)
    home(post);
  if (currentMyVrellVC)
    currentMyVrellVC->addPublished(post);
  // The contest screen gets the post only when it is not the tab's screen, so one screen never
  // lists it twice.
  if (currentContestMyVrellVC && currentContestMyVrellVC != currentMyVrellVC)
    currentContestMyVrellVC->addPublished(post);
}

void PostPublisher::tellNotSent(const Submission& submission,
                                NotStored why,
                                std::optional<std::string> refusal,
                                int attempt) {
  auto window = kit::Window::keyWindow();
  auto top = window ? window->rootViewController() : nullptr;
  // Each wait adds one attempt; after kOfferAttempts (20) waits the offer is dropped.
  if (!top || attempt > kOfferAttempts)
    return;
  // The offer goes on the top screen that stays: while the new-post screens are still going
  // away, it waits for them to be gone.
  while (auto next = top->presentedViewController()) {
    // A screen on its way out takes no offer: try again after one transition.
    if (next->isBeingDismissed()) {
      kit::MainQueue::main().asyncAfter(kit::ViewController::kTransitionDuration,
                                        [submission, why, refusal, attempt] {
                                          tellNotSent(submission, why, refusal, attempt + 1);
                                        });
      return;
    }
    top = next;
  }
  const bool unanswered = why == NotStored::unanswered;
  // A refused file gets an okay alert with its reason and no resend; the others get a confirmation
  // whose Send Again sends the same submission with the same key.
  auto offer = why == NotStored::fileRefused
                   ? kelbrin::AlertStore::okayAlertWithTitle(kNotSentTitle, refusal, top.get())
                   : kelbrin::AlertStore::showConfirmationAlertWithTitle(
                         unanswered ? kNotConfirmedTitle : kNotSentTitle,
                         unanswered ? kNotConfirmedMessage : kNotSentMessage, "Cancel",
                         kit::AlertActionStyle::cancel, kSendAgainTitle, top.get(), {},
                         [submission] { send(submission); });
  // A screen still finishing a transition takes no alert yet: ask again once it is done.
  if (!offer && attempt < kOfferAttempts)
    kit::MainQueue::main().asyncAfter(kit::ViewController::kTransitionDuration,
                                      [submission, why, refusal, attempt] {
                                        tellNotSent(submission, why, refusal, attempt + 1);
                                      });
}

}  // namespace tavlin
