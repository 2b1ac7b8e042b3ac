#include "src/posts/PostPublisher.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Window.hpp"
#include "src/api/PostService.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

using kelbrin::Log;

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
  if (draft.videoURL && !draft.videoURL->empty())
    return draft.videoURL;
  if (draft.videoUrlString && WebLink::openableURL(*draft.videoUrlString))
    return draft.videoUrlString;
  return std::nullopt;
}

bool PostPublisher::send(Submission submission) {
  auto outgoing = outgoingPost(submission);
  const auto& draft = submission.draft;
  auto done = [submission](std::optional<ApiError> error, std::optional<std::string> message, bool,
                           std::shared_ptr<Post> post) {
    if (!post && submission.draft && submission.draft->postType == PostType::video)
      Log::log("failed post a video, message: " + message.value_or("no message"), Log::Level::trace,
               "post-video");
    std::optional<std::string> refusal;
    if (error && error->domain == ApiError::kFileDomain)
      refusal = message.value_or(error->localizedDescription);
    didCreate(submission, std::move(post), std::move(refusal));
  };
  if (draft && draft->postType == PostType::video) {
    const auto address = videoAddress(*draft);
    if (!address)
      return false;
    outgoing->videoURL = address;
    PostService::createVideoPost(outgoing, done);
    return true;
  }
  if (draft && !draft->imagesInfo.empty()) {
    PostService::createMultipleImagesPost(draft->imagesInfo, outgoing, done);
    return true;
  }
  if (submission.folio) {
    PostService::createFolioPost(submission.folio->id, outgoing->caption.value_or(""),
                                 *outgoing->timestamp, done);
    return true;
  }
  return false;
}

void PostPublisher::didCreate(const Submission& submission,
                              std::shared_ptr<Post> post,
                              std::optional<std::string> refusal) {
  if (!post) {
    tellNotSent(submission, std::move(refusal));
    return;
  }
  if (submission.draft && submission.draft->postType == PostType::video)
    Log::log("successfully post a video", Log::Level::trace, "post-video");
  if (const auto& author = submission.author) {
    post->byUserID = author->id;
    post->byUsername = author->username;
    post->byUserImageURL = author->profileImageURL;
  }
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
  if (currentContestMyVrellVC && currentContestMyVrellVC != currentMyVrellVC)
    currentContestMyVrellVC->addPublished(post);
}

void PostPublisher::tellNotSent(const Submission& submission,
                                std::optional<std::string> refusal,
                                int attempt) {
  auto window = kit::Window::keyWindow();
  auto top = window ? window->rootViewController() : nullptr;
  if (!top || attempt > kOfferAttempts)
    return;
  // The offer goes on the top screen that stays: while the new-post screens are still going
  // away, it waits for them to be gone.
  while (auto next = top->presentedViewController()) {
    if (next->isBeingDismissed()) {
      kit::MainQueue::main().asyncAfter(
          kit::ViewController::kTransitionDuration,
          [submission, refusal, attempt] { tellNotSent(submission, refusal, attempt + 1); });
      return;
    }
    top = next;
  }
  auto offer = refusal
                   ? kelbrin::AlertStore::okayAlertWithTitle(kNotSentTitle, refusal, top.get())
                   : kelbrin::AlertStore::showConfirmationAlertWithTitle(
                         kNotSentTitle, kNotSentMessage, "Cancel", kit::AlertActionStyle::cancel,
                         kSendAgainTitle, top.get(), {}, [submission] { send(submission); });
  // A screen still finishing a transition takes no alert yet: ask again once it is done.
  if (!offer && attempt < kOfferAttempts)
    kit::MainQueue::main().asyncAfter(
        kit::ViewController::kTransitionDuration,
        [submission, refusal, attempt] { tellNotSent(submission, refusal, attempt + 1); });
}

}  // namespace tavlin
