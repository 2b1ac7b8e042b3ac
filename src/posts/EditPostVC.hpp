#pragma once
// The composer of a new post and the caption editor of an existing one. A new post shows its
// media (photos whose tags can be dragged and edited, a video with a sound toggle, or a
// lookbook), takes a caption and an optional place, and is sent through PostPublisher; the
// new-post screens close as soon as it is on its way. In edit mode only the caption changes: the
// editor waits for the service, closes when the caption is saved and keeps the text, saying so,
// when it is not.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/foundation/Notification.hpp"
#include "platform/foundation/ObserverToken.hpp"
#include "platform/sdk/PlaceAutocomplete.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextViewDelegate.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Post.hpp"
#include "src/shell/FolioPreviewView.hpp"
#include "src/ui/ImageSlideView.hpp"
#include "src/ui/KelbrinTextView.hpp"

namespace tavlin {

class EditPostVC : public kit::ViewController,
                   public kit::TextViewDelegate,
                   public ImageSlideViewDelegate,
                   public kit::PlaceAutocompleteDelegate,
                   private kelbrin::DisposeLog<EditPostVC> {
 public:
  static constexpr char kCaptionIdentifier[] = "EditPostVC.caption";
  static constexpr char kPostIdentifier[] = "EditPostVC.post";
  static constexpr char kCloseIdentifier[] = "EditPostVC.close";
  static constexpr char kShareIdentifier[] = "EditPostVC.share";
  static constexpr char kLocationIdentifier[] = "EditPostVC.location";
  static constexpr char kLocationRemoveIdentifier[] = "EditPostVC.locationRemove";
  static constexpr char kVideoIdentifier[] = "EditPostVC.video";
  static constexpr char kOverlayIdentifier[] = "EditPostVC.keyboardShownOverlay";
  static constexpr char kEmptyCaptionText[] = "Please enter a caption";
  static constexpr char kNoMediaText[] = "A post must contain an image or video";
  static constexpr char kCaptionNotSavedTitle[] = "Caption not saved";
  static constexpr char kCaptionNotSavedText[] =
      "Your caption could not be saved. Please try again.";
  static constexpr char kAddLocationText[] = "Add Location";
  static constexpr double kAudioFadeDuration = 3.5;
  static constexpr double kKeyboardAnimationDuration = 0.3;
  static constexpr char kLocationIconName[] = "icon_location";

  EditPostVC(std::shared_ptr<Post> post, bool isInEditMode);
  explicit EditPostVC(std::shared_ptr<FolioItem> folioItem);

  // The screen that goes back (closing the new-post screens) once a new post is sent.
  std::weak_ptr<kit::ViewController> delegate;

  const std::shared_ptr<Post>& post() const { return post_; }
  const std::shared_ptr<FolioItem>& folioItem() const { return folioItem_; }
  bool isInEditMode() const { return isInEditMode_; }
  bool isSending() const { return isSending_; }

  void postButtonTapped();
  void closeButtonTapped();
  void shareButtonTapped(kit::Button& sender);
  void locationContainerTapped(kit::TapGestureRecognizer& recognizer);
  void locationRemoveButtonTapped(kit::Button& sender);
  void videoContainerDidTap(kit::TapGestureRecognizer& recognizer);
  void viewTapped(kit::TapGestureRecognizer& recognizer);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }
  kit::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return kit::InterfaceOrientation::portrait;
  }

  // kit::TextViewDelegate
  bool textViewShouldChangeText(kit::TextView& textView,
                                kit::TextRange range,
                                const std::string& replacementText) override;
  // ImageSlideViewDelegate
  void imageSlideViewDidTapImage(ImageSlideView& view,
                                 const std::shared_ptr<kit::Image>& image) override;
  void imageSlideViewDidShowPage(ImageSlideView& view, int page) override;
  // kit::PlaceAutocompleteDelegate
  void didAutocompleteWith(kit::PlaceAutocompleteViewController& screen,
                           const kit::Place& place) override;
  void didFailAutocompleteWithError(kit::PlaceAutocompleteViewController& screen,
                                    const std::string& error) override;
  void wasCancelled(kit::PlaceAutocompleteViewController& screen) override;

  const std::shared_ptr<KelbrinTextView>& captionTextView() const { return captionTextView_; }
  const std::shared_ptr<kit::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<kit::Label>& locationLabel() const { return locationLabel_; }
  const std::shared_ptr<kit::View>& locationContainer() const { return locationContainer_; }
  const std::shared_ptr<kit::Button>& locationRemoveButton() const {
    return locationRemoveButton_;
  }
  const std::shared_ptr<kit::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<kit::ImageView>& locationIndicatorIcon() const {
    return locationIndicatorIcon_;
  }
  const std::shared_ptr<kit::Label>& tapToTagLabel() const { return tapToTagLabel_; }
  const std::shared_ptr<kit::View>& keyboardShownOverlay() const { return keyboardShownOverlay_; }
  const std::shared_ptr<ImageSlideView>& imageSlideView() const { return imageSlideView_; }
  // The preview of the lookbook of a lookbook post; none on the other routes.
  const std::shared_ptr<FolioPreviewView>& folioView() const { return folioView_; }
  const std::shared_ptr<kit::VideoPlayerView>& videoPlayer() const { return videoPlayer_; }
  const std::shared_ptr<kit::Button>& audioButton() const { return audioButton_; }
  double mediaHeight() const { return mediaHeight_; }

 private:
  // The steps of viewDidLoad, in its order.
  void buildViews();
  void setUpHeader();
  void setUpMedia();
  void connectControls();
  void observeKeyboard();
  void layoutForm();
  void updateLocationView();
  void updateAudioButton();
  // The hint about dragging tags shows over a photo (page from 1) that has a tag to drag.
  void updateTagHint(int page);
  void keyboardWillShow(const kit::Notification& notification);
  void keyboardWillHide();
  void publish(const std::string& caption);
  void saveCaption(const std::string& caption);
  void closeNewPostScreens();
  std::string trimmedCaption() const;

  std::shared_ptr<Post> post_;
  std::shared_ptr<FolioItem> folioItem_;
  bool isInEditMode_ = false;
  bool viewFirstAppear_ = true;
  bool isSending_ = false;
  double mediaHeight_ = 0;

  std::shared_ptr<kit::Label> titleLabel_;
  std::shared_ptr<kit::Button> closeButton_;
  std::shared_ptr<kit::Button> postButton_;
  std::shared_ptr<kit::View> header_;
  std::shared_ptr<kit::View> mediaArea_;
  std::shared_ptr<kit::ImageView> postImageView_;
  std::shared_ptr<kit::View> imageSlideContainer_;
  std::shared_ptr<kit::View> videoContainer_;
  std::shared_ptr<kit::VideoPlayerView> videoPlayer_;
  std::shared_ptr<kit::Button> audioButton_;
  std::shared_ptr<kit::Label> tapToTagLabel_;
  std::shared_ptr<kit::Button> shareButton_;
  std::shared_ptr<kit::View> folioContainer_;
  std::shared_ptr<kit::View> keyboardShownOverlay_;
  std::shared_ptr<KelbrinTextView> captionTextView_;
  std::shared_ptr<kit::View> bottomView_;
  std::shared_ptr<kit::View> locationContainer_;
  std::shared_ptr<kit::Label> locationLabel_;
  std::shared_ptr<kit::Button> locationRemoveButton_;
  std::shared_ptr<kit::ImageView> locationIndicatorIcon_;
  std::shared_ptr<ImageSlideView> imageSlideView_;
  std::shared_ptr<FolioPreviewView> folioView_;
  // Hides the sound mark a tap on the video showed.
  kit::TaskHandle audioFade_;
  kit::ObserverToken keyboardShowObserver_;
  kit::ObserverToken keyboardHideObserver_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
