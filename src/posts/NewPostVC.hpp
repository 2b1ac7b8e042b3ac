#pragma once
// The first screen of publishing: a photo post (one to five pictures), a video post (one video of
// at most ten minutes and 32 MB) or a lookbook post. Photos and videos come from the picker, which
// the screen presents; the picked media become a draft of the signed-in person's and the post
// editor is pushed onto the picker's stack. Going back to the picker and picking again keeps what
// was typed (caption, place, and the tags of photos picked again); cancelling the picker then asks
// before what was typed is thrown away. A lookbook post opens the person's lookbook list. Opened
// as the root of a navigation stack without a bar, presented full screen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MediaPicker.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/Post.hpp"
#include "src/model/PostType.hpp"

namespace tavlin {

class NewPostVC : public kit::ViewController,
                  public kit::MediaPickerDelegate,
                  private kelbrin::DisposeLog<NewPostVC> {
 public:
  static constexpr char kPhotoButtonIdentifier[] = "NewPostVC.photo";
  static constexpr char kVideoButtonIdentifier[] = "NewPostVC.video";
  static constexpr char kFolioButtonIdentifier[] = "NewPostVC.folio";
  static constexpr char kPhotoLabelIdentifier[] = "NewPostVC.photoLabel";
  static constexpr char kVideoLabelIdentifier[] = "NewPostVC.videoLabel";
  static constexpr char kFolioLabelIdentifier[] = "NewPostVC.folioLabel";
  static constexpr char kGoLiveIdentifier[] = "NewPostVC.goLive";
  static constexpr char kCloseIdentifier[] = "NewPostVC.close";
  static constexpr char kTitleIdentifier[] = "NewPostVC.title";
  static constexpr char kPhotoIconName[] = "icon_new_photo";
  static constexpr char kVideoIconName[] = "icon_new_video";
  static constexpr char kFolioIconName[] = "icon_new_lookbook";
  static constexpr int kMaxPhotos = 5;
  static constexpr int kMaxVideos = 1;
  static constexpr double kMaxVideoSeconds = 600;
  // Photos are scaled down to at most this many points wide.
  static constexpr double kMaxPhotoWidth = 600;
  static constexpr char kPhotoLimitText[] = "The limit is %d photos";
  static constexpr char kVideoLimitText[] = "The limit is %d video";
  static constexpr char kLiveTitlePromptTitle[] = "Live Video Title";
  static constexpr char kLiveTitlePromptCancel[] = "Cancel";
  static constexpr char kLiveTitlePromptSave[] = "Go Live";
  static constexpr char kTitleRequiredText[] = "A title is required for live video.";
  // Asked when the picker is cancelled with a draft that holds what the person typed.
  static constexpr char kDiscardDraftTitle[] = "Discard Post?";
  static constexpr char kDiscardDraftMessage[] =
      "The caption, place and tags you added to this post will be lost.";
  static constexpr char kKeepDraftTitle[] = "Keep Editing";
  static constexpr char kDiscardDraftAction[] = "Discard";

  NewPostVC() = default;

  // The picker's settings for a photo or a video post; none for another kind.
  static std::optional<kit::MediaPickerConfiguration> pickerConfiguration(PostType type);
  // `image` at most kMaxPhotoWidth points wide (never enlarged); unscaled when it cannot be.
  static std::shared_ptr<kit::Image> scaledForPost(const std::shared_ptr<kit::Image>& image);
  // A draft of the signed-in person's from what was picked; none when nothing usable was.
  static std::shared_ptr<Post> draft(const std::vector<kit::MediaPickerItem>& items, PostType type);
  // The files the photos of draft(items) come from, in the draft's order.
  static std::vector<std::string> photoSources(const std::vector<kit::MediaPickerItem>& items);
  // `post`, freshly drafted from photos `sources`, takes over what the person gave `earlier`
  // (drafted from `earlierSources`): its caption and place, and the tags of each photo picked
  // in both, found by the file it came from.
  static void keepTyped(Post& post,
                        const std::vector<std::string>& sources,
                        const Post& earlier,
                        const std::vector<std::string>& earlierSources);
  // Whether the person gave `draft` anything of their own: a caption, a place or a tag.
  static bool holdsTyped(const Post& draft);

  void presentPicker(PostType type);
  void showLookbookList();
  // Asks for the title of a live video; an empty one is refused. The go-live controls that lead
  // here stay hidden.
  void showLiveTitlePrompt();
  PostType postCreationType() const { return postCreationType_; }

  void postPhotoButtonTapped(kit::Button& sender);
  void postVideoButtonTapped(kit::Button& sender);
  void postFolioButtonTapped(kit::Button& sender);
  void closeButtonTapped(kit::Button& sender);
  void goLiveButtonTapped(kit::Button& sender);

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  const std::shared_ptr<kit::Button>& goLiveButton() const { return goLiveButton_; }
  const std::shared_ptr<kit::Label>& goLiveLabel() const { return goLiveLabel_; }

 private:
  void didFinishPicking(std::vector<kit::MediaPickerItem> items,
                        PostType type,
                        const std::shared_ptr<kit::MediaPicker>& picker);
  // The picker's Cancel: a draft holding what was typed goes only once the person says so.
  void pickerCancelled(const std::shared_ptr<kit::MediaPicker>& picker);
  void addLabelTap(const std::shared_ptr<kit::Label>& label,
                   void (NewPostVC::*action)(kit::Button&),
                   const std::shared_ptr<kit::Button>& button);

  PostType postCreationType_ = PostType::image;
  // The draft of the picker on screen and what it was drafted from: a pick after going back to
  // the picker starts from it.
  std::shared_ptr<Post> draft_;
  std::vector<std::string> draftSources_;
  std::shared_ptr<kit::Label> newPostLabel_;
  std::shared_ptr<kit::Button> postPhotoButton_;
  std::shared_ptr<kit::Label> postPhotoLabel_;
  std::shared_ptr<kit::Button> postVideoButton_;
  std::shared_ptr<kit::Label> postVideoLabel_;
  std::shared_ptr<kit::Button> goLiveButton_;
  std::shared_ptr<kit::Label> goLiveLabel_;
  std::shared_ptr<kit::Button> postFolioButton_;
  std::shared_ptr<kit::Label> postFolioLabel_;
  std::shared_ptr<kit::Button> closeButton_;
  kit::ObserverToken settingsObserver_;
};

}  // namespace tavlin
