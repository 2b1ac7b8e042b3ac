/*
 * Edits one post before it goes out, or edits only the caption of an existing post. viewDidLoad
 * builds the header, the media area, the caption box, the place row and the share bar, and
 * layoutForm gives them frames from mediaHeight_, which shrinks while the keyboard would cover the
 * caption and returns to a full square when it hides. The media shows as a video, a photo carousel
 * or a lookbook preview. The carousel is only built on the first appearance. The Post button leads
 * either to saveCaption (edit mode, through PostService) or to publish (a new post, through
 * PostPublisher), and isSending_ keeps a second tap from sending again.
 */
#include "src/posts/EditPostVC.hpp"

#include <algorithm>
#include <any>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/SocialSharing.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Pasteboard.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/LineIcon.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "src/api/PostService.hpp"
#include "src/model/Console.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/posts/MyVrellVC.hpp"
#include "src/posts/PostPublisher.hpp"
#include "src/posts/PostRowActions.hpp"
#include "src/posts/PostTableCell.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/Screens.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/VideoStartMute.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

using kelbrin::AlertStore;
using kelbrin::Log;

namespace {

// Points. The side margin is shared by the caption, the place row and the share title. The heights
// belong to the screen's own header, the caption, the place row and the bottom bar, and the share
// button is centred inside that bar.
constexpr double kEditPostVCMargin = 12;
constexpr double kBarHeight = 44;
constexpr double kCaptionHeight = 90;
constexpr double kLocationHeight = 44;
constexpr double kBottomHeight = 56;
constexpr double kShareHeight = 40;

}  // namespace

// isInEditMode_ picks between "Save" and "Post", and postButtonTapped uses it to choose
// saveCaption or publish.
EditPostVC::EditPostVC(std::shared_ptr<Post> post, bool isInEditMode)
    : post_(std::move(post)), isInEditMode_(isInEditMode) {}

// The lookbook route: a new post whose id is a fresh UUID string, with its media coming from the
// folio item rather than from the post.
EditPostVC::EditPostVC(std::shared_ptr<FolioItem> folioItem)
    : post_(std::make_shared<Post>(kit::UUID().uuidString())), folioItem_(std::move(folioItem)) {}

void EditPostVC::loadView() {
  // Only the root view is made here; its width is what buildViews and layoutForm read to size
  // everything else.
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

// Creates every view once. Only the header row gets frames here; all the others are placed by
// layoutForm, which viewDidLoad calls last.
void EditPostVC::buildViews() {
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  // The header row sits under the status bar. For a width of 375, close covers x 4 to 48, the
  // title runs from 64 to 311 (375 − 128 = 247 wide), and POST covers 311 to 371.
  header_ = std::make_shared<kit::View>(kit::Rect{0, statusBarHeight, width, kBarHeight});
  closeButton_ = std::make_shared<kit::Button>(kit::Rect{4, 0, 44, kBarHeight});
  BarControls::showClose(*closeButton_);
  closeButton_->accessibilityIdentifier = kCloseIdentifier;
  titleLabel_ = std::make_shared<kit::Label>(kit::Rect{64, 0, width - 128, kBarHeight});
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  postButton_ = std::make_shared<kit::Button>(kit::Rect{width - 64, 0, 60, kBarHeight});
  postButton_->setTitle("POST", kit::ControlState::normal);
  postButton_->setTitleColor(accentColor, kit::ControlState::normal);
  postButton_->accessibilityIdentifier = kPostIdentifier;
  for (const auto& view :
       std::initializer_list<std::shared_ptr<kit::View>>{closeButton_, titleLabel_, postButton_})
    header_->addSubview(view);

  // The media area clips its children. When mediaHeight_ shrinks, the square video container and
  // the carousel are cut off at the bottom rather than overflowing onto the caption.
  mediaArea_ = std::make_shared<kit::View>();
  mediaArea_->setClipsToBounds(true);
  mediaArea_->setBackgroundColor(kit::Color::white(0.96));
  // The photo area of the media: shown for photos (under their carousel), hidden otherwise.
  postImageView_ = std::make_shared<kit::ImageView>();
  postImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
  imageSlideContainer_ = std::make_shared<kit::View>();
  videoContainer_ = std::make_shared<kit::View>();
  videoContainer_->accessibilityIdentifier = kVideoIdentifier;
  folioContainer_ = std::make_shared<kit::View>();
  audioButton_ = std::make_shared<kit::Button>();
  // The sound button is only an indicator. Muting is toggled by the tap on the video container in
  // videoContainerDidTap.
  audioButton_->setUserInteractionEnabled(false);
  tapToTagLabel_ = std::make_shared<kit::Label>();
  tapToTagLabel_->setText("Drag a tag to move it, tap it to edit");
  tapToTagLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  tapToTagLabel_->setTextColor(kit::Color::white());
  tapToTagLabel_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.5));
  tapToTagLabel_->setTextAlignment(kit::TextAlignment::center);
  // Dims the media while the caption is being typed in. Its alpha starts at 0 in connectControls
  // and follows the keyboard notifications.
  keyboardShownOverlay_ = std::make_shared<kit::View>();
  keyboardShownOverlay_->accessibilityIdentifier = kOverlayIdentifier;
  keyboardShownOverlay_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.4));
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           postImageView_, imageSlideContainer_, videoContainer_, folioContainer_, audioButton_,
           tapToTagLabel_, keyboardShownOverlay_})
    mediaArea_->addSubview(view);

  captionTextView_ = std::make_shared<KelbrinTextView>();
  captionTextView_->accessibilityIdentifier = kCaptionIdentifier;
  captionTextView_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 15));
  captionTextView_->setPlaceholder(std::string("Write a caption..."));
  locationContainer_ = std::make_shared<kit::View>();
  locationContainer_->accessibilityIdentifier = kLocationIdentifier;
  locationIndicatorIcon_ = std::make_shared<kit::ImageView>(kit::Image::named(kLocationIconName));
  locationIndicatorIcon_->setContentMode(kit::ContentMode::center);
  locationLabel_ = std::make_shared<kit::Label>();
  locationLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  locationRemoveButton_ = std::make_shared<kit::Button>();
  // A 12-point cross made of two diagonal strokes, each 1.6 points wide, tinted gray on the next
  // line.
  locationRemoveButton_->setImage(
      kit::lineIcon({12, 12}, {{{2, 2}, {10, 10}}, {{10, 2}, {2, 10}}}, 1.6),
      kit::ControlState::normal);
  locationRemoveButton_->setTintColor(kit::Color::gray());
  locationRemoveButton_->accessibilityLabel = "Remove the place";
  locationRemoveButton_->accessibilityIdentifier = kLocationRemoveIdentifier;
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           locationIndicatorIcon_, locationLabel_, locationRemoveButton_})
    locationContainer_->addSubview(view);
  bottomView_ = std::make_shared<kit::View>();
  shareButton_ = std::make_shared<kit::Button>();
  shareButton_->setImage(kit::Image::named(PostTableCell::kShareIconName),
                         kit::ControlState::normal);
  shareButton_->setTitle("Share", kit::ControlState::normal);
  // The mark under the place row's pin, the word under its text.
  shareButton_->setImageEdgeInsets({.left = 2, .right = -2});
  shareButton_->setTitleEdgeInsets({.left = 6, .right = -6});
  shareButton_->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  shareButton_->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  shareButton_->contentHorizontalAlignment = kit::ContentHorizontalAlignment::left;
  shareButton_->accessibilityIdentifier = kShareIdentifier;
  bottomView_->addSubview(shareButton_);
  // The header row is added last of the five.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           mediaArea_, captionTextView_, locationContainer_, bottomView_, header_})
    root.addSubview(view);
}

// Places everything from top to bottom. For example, with top 0 and mediaHeight_ 375, the caption
// spans 383 to 473 and the place row 481 to 525. The bottom bar then starts at 525, or at 481 when
// the place row is hidden.
void EditPostVC::layoutForm() {
  const double width = view()->bounds().size.width;
  const double side = UIUtil::screenSide();
  // Below the screen's own header on the lookbook route; the navigation bar's view starts below
  // the bar otherwise.
  const double top = postButton_->alpha() > 0 ? statusBarHeight + kBarHeight : 0;
  mediaArea_->setFrame({0, top, width, mediaHeight_});
  const kit::Rect square{0, 0, side, side};
  postImageView_->setFrame({0, 0, side, mediaHeight_});
  imageSlideContainer_->setFrame({0, 0, side, mediaHeight_});
  videoContainer_->setFrame(square);
  if (videoPlayer_)
    videoPlayer_->setFrame(square);
  folioContainer_->setFrame({0, 0, side, mediaHeight_});
  if (imageSlideView_)
    imageSlideView_->setFrame(imageSlideContainer_->bounds());
  if (folioView_)
    folioView_->setFrame(folioContainer_->bounds());
  // The sound button sits 48 points in from the right edge and from the bottom of the media. Its y
  // is clamped at 0 once the media area is shorter than 48.
  audioButton_->setFrame({side - 48, std::max(mediaHeight_ - 48, 0.0), 36, 36});
  tapToTagLabel_->setFrame({0, 0, width, 28});
  // The overlay follows the media height, so while the keyboard is up it covers exactly the part
  // of the media still on screen.
  keyboardShownOverlay_->setFrame({0, 0, width, mediaHeight_});
  double y = top + mediaHeight_ + 8;
  captionTextView_->setFrame({kEditPostVCMargin, y, width - 2 * kEditPostVCMargin, kCaptionHeight});
  y += kCaptionHeight + 8;
  locationContainer_->setFrame(
      {kEditPostVCMargin, y, width - 2 * kEditPostVCMargin, kLocationHeight});
  locationIndicatorIcon_->setFrame({0, 0, 28, kLocationHeight});
  locationLabel_->setFrame({30, 0, width - 2 * kEditPostVCMargin - 80, kLocationHeight});
  locationRemoveButton_->setFrame({width - 2 * kEditPostVCMargin - 44, 0, 44, kLocationHeight});
  // Only isHidden removes the place row's height. A row made invisible by alpha in edit mode still
  // keeps its 44 points.
  if (!locationContainer_->isHidden())
    y += kLocationHeight;
  bottomView_->setFrame({0, y, width, kBottomHeight});
  // Its title starts where the rows above start, centred in the bar's height.
  shareButton_->setFrame({kEditPostVCMargin, (kBottomHeight - kShareHeight) / 2, 120, kShareHeight});
}

// Order matters here. buildViews must come first, because the later steps set alphas, texts and
// actions on its views. mediaHeight_ must be set before layoutForm. updateLocationView must run
// before layoutForm, because the layout reads whether the place row is hidden.
void EditPostVC::viewDidLoad() {
  buildViews();
  setUpHeader();
  // The media area is a square until the keyboard needs room.
  mediaHeight_ = UIUtil::screenSide();
  setUpMedia();
  // Edit mode changes only the caption.
  if (isInEditMode_) {
    // In edit mode the tag hint and the share button are hidden, and the caption starts from the
    // post's stored one, or empty when the post has none.
    tapToTagLabel_->setAlpha(0);
    shareButton_->setAlpha(0);
    captionTextView_->setText(post_ ? post_->caption.value_or("") : "");
  } else if (post_ && post_->caption) {
    // A new post's caption typed before the person went back to the picker.
    captionTextView_->setText(*post_->caption);
  }
  titleLabel_->setTextColor(accentColor);
  connectControls();
  updateLocationView();
  observeKeyboard();
  layoutForm();
}

// The header: the screen's own on the lookbook route (no bar), else the navigation bar's.
void EditPostVC::setUpHeader() {
  // Every action here holds the screen only weakly, so a tap that arrives after the screen has
  // gone does nothing.
  std::weak_ptr<EditPostVC> weak = sharedAs<EditPostVC>();
  auto stack = navigationController();
  // With the navigation bar hidden, the screen shows its own header row. Its alpha of 1 also makes
  // layoutForm start the media below that row. With a visible bar, or with no navigation
  // controller at all, the bar items take over and the row is faded out.
  if (stack && stack->isNavigationBarHidden()) {
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{postButton_, closeButton_, titleLabel_})
      view->setAlpha(1);
  } else {
    auto postItem = std::make_shared<kit::BarButtonItem>(isInEditMode_ ? "Save" : "Post",
                                                         kit::BarButtonItem::Style::plain,
                                                         [weak](kit::BarButtonItem&) {
                                                           if (auto screen = weak.lock())
                                                             screen->postButtonTapped();
                                                         });
    postItem->tintColor = accentColor;
    navigationItem().setRightBarButtonItem(postItem);
    if (isInEditMode_) {
      navigationItem().setTitle("Edit Photo");
      auto cancelItem = std::make_shared<kit::BarButtonItem>(
          "Cancel", kit::BarButtonItem::Style::plain, [weak](kit::BarButtonItem&) {
            if (auto screen = weak.lock())
              screen->closeButtonTapped();
          });
      cancelItem->tintColor = accentColor;
      navigationItem().setLeftBarButtonItem(cancelItem);
    } else {
      navigationItem().setTitle("Photo");
    }
    for (const auto& view :
         std::initializer_list<std::shared_ptr<kit::View>>{postButton_, closeButton_, titleLabel_})
      view->setAlpha(0);
  }
  // These actions are attached on both routes, whichever header ends up showing.
  postButton_->addAction(kit::ControlEvent::touchUpInside, [weak](kit::Control&) {
    if (auto screen = weak.lock())
      screen->postButtonTapped();
  });
  closeButton_->addAction(kit::ControlEvent::touchUpInside, [weak](kit::Control&) {
    if (auto screen = weak.lock())
      screen->closeButtonTapped();
  });
}

// The caption's delegate, then the media by kind: a video with its sound button, photos under
// their tag hint, or the lookbook's preview.
void EditPostVC::setUpMedia() {
  auto self = sharedAs<EditPostVC>();
  captionTextView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
  audioButton_->setAlpha(0);
  videoContainer_->setAlpha(0);
  // A video post takes this branch even if it also has images. The player ignores touches so that
  // the container's tap, which toggles sound, receives them.
  if (post_ && post_->postType == PostType::video) {
    postImageView_->setAlpha(0);
    videoContainer_->setAlpha(1);
    audioButton_->setAlpha(1);
    imageSlideContainer_->setAlpha(0);
    folioContainer_->setAlpha(0);
    videoPlayer_ = std::make_shared<kit::VideoPlayerView>();
    videoPlayer_->setUserInteractionEnabled(false);
    videoContainer_->addSubview(videoPlayer_);
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, &EditPostVC::videoContainerDidTap);
    videoContainer_->setUserInteractionEnabled(true);
    videoContainer_->addGestureRecognizer(tap);
    tapToTagLabel_->setText("");
    tapToTagLabel_->setAlpha(0);
    titleLabel_->setText("VIDEO");
  } else if (post_ && !post_->imagesInfo.empty()) {
    postImageView_->setAlpha(1);
    imageSlideContainer_->setAlpha(1);
    folioContainer_->setAlpha(0);
    titleLabel_->setText("PHOTO");
    updateTagHint(1);
  } else if (folioItem_) {
    postImageView_->setAlpha(0);
    imageSlideContainer_->setAlpha(0);
    folioContainer_->setAlpha(1);
    titleLabel_->setText("LOOKBOOK");
    tapToTagLabel_->setAlpha(0);
    // The lookbook's preview: no position badges, no favourite button, its texts shown.
    const auto& make = Screens::shared().makeFolioItemsView;
    // Without a registered maker for lookbook views, no preview is shown and the container stays
    // empty.
    folioView_ = make ? make(folioItem_, false, folioContainer_->bounds()) : nullptr;
    if (folioView_) {
      folioView_->hideFavoriteButton = true;
      folioView_->favoriteButton()->setAlpha(0);
      folioView_->hideTextLables = false;
      folioView_->updateTextLabelsVisibility();
      folioContainer_->addSubview(folioView_);
    }
  }
}

// The overlay over the media while typing (hidden until the keyboard shows) and its tap that ends
// editing, the location row's taps and the share button.
void EditPostVC::connectControls() {
  // The overlay needs interaction enabled so its tap can end caption editing. The place row's tap
  // opens the place search.
  auto self = sharedAs<EditPostVC>();
  keyboardShownOverlay_->setAlpha(0);
  keyboardShownOverlay_->setUserInteractionEnabled(true);
  auto overlayTap = std::make_shared<kit::TapGestureRecognizer>();
  overlayTap->addTarget(self, &EditPostVC::viewTapped);
  keyboardShownOverlay_->addGestureRecognizer(overlayTap);
  locationContainer_->setUserInteractionEnabled(true);
  auto locationTap = std::make_shared<kit::TapGestureRecognizer>();
  locationTap->addTarget(self, &EditPostVC::locationContainerTapped);
  locationContainer_->addGestureRecognizer(locationTap);
  locationRemoveButton_->addTarget(self, &EditPostVC::locationRemoveButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  shareButton_->addTarget(self, &EditPostVC::shareButtonTapped, kit::ControlEvent::touchUpInside);
}

void EditPostVC::observeKeyboard() {
  auto& center = kit::NotificationCenter::defaultCenter();
  // The closures call through this. The returned tokens are kept in the two observer members.
  keyboardShowObserver_ = center.addObserver(
      kit::Keyboard::willShowNotification, nullptr,
      [this](const kit::Notification& notification) { keyboardWillShow(notification); });
  keyboardHideObserver_ =
      center.addObserver(kit::Keyboard::willHideNotification, nullptr,
                         [this](const kit::Notification&) { keyboardWillHide(); });
}

void EditPostVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Everything below runs only on the first appearance. Returning from the place search or the
  // share sheet neither restarts the video nor builds a second carousel.
  if (!viewFirstAppear_)
    return;
  viewFirstAppear_ = false;
  if (post_ && post_->postType == PostType::video && videoPlayer_) {
    // A non-empty videoUrlString is preferred to videoURL. With neither, the player is left idle
    // and the sound button keeps its default look.
    std::optional<std::string> address;
    if (post_->videoUrlString && !post_->videoUrlString->empty())
      address = post_->videoUrlString;
    else if (post_->videoURL)
      address = post_->videoURL;
    if (address) {
      videoPlayer_->play(*address, shouldStartPlayingVideoMuted());
      updateAudioButton();
    }
  }
  // The carousel is built for every kind of post, including videos and lookbooks, whose carousel
  // container is at alpha 0. In edit mode its tags are hidden and cannot be edited. Being its
  // delegate brings page changes to updateTagHint and image taps to the end of editing.
  imageSlideView_ = ImageSlideView::fromNib(imageSlideContainer_->bounds());
  imageSlideView_->imageContentMode = kit::ContentMode::scaleAspectFit;
  imageSlideView_->showPageIndicator = post_ && post_->imagesInfo.size() > 1;
  imageSlideView_->post = post_;
  imageSlideView_->isTagEditable = !isInEditMode_;
  imageSlideView_->isPinchable = false;
  imageSlideView_->setTagsAreHidden(isInEditMode_);
  imageSlideView_->reloadData();
  imageSlideView_->updatePageIndicator(1);
  imageSlideView_->delegate =
      std::static_pointer_cast<ImageSlideViewDelegate>(sharedAs<EditPostVC>());
  imageSlideContainer_->addSubview(imageSlideView_);
}

void EditPostVC::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  // A new post's draft keeps its caption: going back to the picker and picking again leads to
  // a new editor for the same post.
  if (post_ && !isInEditMode_ && !isSending_)
    post_->caption = captionTextView_->text();
}

void EditPostVC::viewDidDisappear(bool animated) {
  kit::ViewController::viewDidDisappear(animated);
  // Leaving the screen pauses a playing video; nothing here starts it again.
  if (post_ && post_->postType == PostType::video && videoPlayer_)
    videoPlayer_->pause();
}

// --- Caption and keyboard ---

bool EditPostVC::textViewShouldChangeText(kit::TextView& textView,
                                          kit::TextRange,
                                          const std::string& replacementText) {
  // Return ends editing instead of adding a line. Only an exact "\n" is caught, so pasted text
  // that contains line breaks still goes in.
  if (replacementText == "\n") {
    textView.resignFirstResponder();
    return false;
  }
  return true;
}

void EditPostVC::keyboardWillShow(const kit::Notification& notification) {
  // Keyboard notifications for other screens are ignored while this one is not in a window.
  if (!isViewLoaded() || !view()->window()) {
    Log::log("view is not visible", Log::Level::trace, "keyboardWillShow(_:)");
    return;
  }
  // The overlay only shows when the caption is the view being edited.
  if (captionTextView_->isFirstResponder())
    keyboardShownOverlay_->setAlpha(1);
  // Without an end frame of type Rect in the notification, the layout stays as it is.
  const auto found = notification.userInfo.find(kit::Keyboard::frameEndUserInfoKey);
  if (found == notification.userInfo.end())
    return;
  const auto* frame = std::any_cast<kit::Rect>(&found->second);
  if (!frame)
    return;
  const auto tabs = tabBarController();
  const double tabBarHeight = tabs && tabs->tabBar() ? tabs->tabBar()->frame().size.height : 0;
  // The overlap is how far the caption's bottom reaches below the top of the keyboard. The
  // keyboard's height is taken net of the tab bar and the safe-area inset is added. Example:
  // caption bottom 473, bottom bar bottom 581, keyboard 300, tab bar 49, inset 34. Then 581 − 251
  // + 34 = 364, so the overlap is 473 − 364 = 109, and the media shrinks to side − 109.
  const double overlap =
      captionTextView_->frame().maxY() -
      (bottomView_->frame().maxY() - (frame->size.height - tabBarHeight) + bottomSafeAreaInset);
  // When the caption is already clear of the keyboard, the media stays full size.
  if (overlap <= 0)
    return;
  mediaHeight_ = UIUtil::screenSide() - overlap;
  kit::View::animate(kKeyboardAnimationDuration, [this] { layoutForm(); });
}

void EditPostVC::keyboardWillHide() {
  if (!isViewLoaded() || !view()->window()) {
    Log::log("view is not visible", Log::Level::trace, "keyboardWillHide(_:)");
    return;
  }
  keyboardShownOverlay_->setAlpha(0);
  // Hiding the keyboard always restores the full square, whatever the earlier shrink was.
  mediaHeight_ = UIUtil::screenSide();
  kit::View::animate(kKeyboardAnimationDuration, [this] { layoutForm(); });
}

void EditPostVC::viewTapped(kit::TapGestureRecognizer& recognizer) {
  // Acts only once the tap has ended.
  if (recognizer.state() == kit::GestureRecognizer::State::ended)
    captionTextView_->resignFirstResponder();
}

void EditPostVC::imageSlideViewDidTapImage(ImageSlideView&, const std::shared_ptr<kit::Image>&) {
  view()->endEditing(true);
}

void EditPostVC::imageSlideViewDidShowPage(ImageSlideView&, int page) {
  updateTagHint(page);
}

void EditPostVC::updateTagHint(int page) {
  bool tagged = false;
  // Pages are numbered from 1. Page 2, for example, reads imagesInfo[1]. A video post, a page of
  // 0, or a page past the last image leaves the hint hidden.
  if (post_ && post_->postType != PostType::video && page >= 1 &&
      static_cast<std::size_t>(page) <= post_->imagesInfo.size()) {
    const auto& info = post_->imagesInfo[static_cast<std::size_t>(page - 1)];
    tagged = info && !info->tags.empty();
  }
  // The hint shows only when the current image already has tags, and never in edit mode.
  tapToTagLabel_->setAlpha(tagged && !isInEditMode_ ? 1 : 0);
}

// --- Video sound ---

void EditPostVC::updateAudioButton() {
  // Without a player, the icon shows sound on.
  const bool muted = videoPlayer_ && videoPlayer_->isMuted();
  audioButton_->setImage(kit::Image::named(muted ? "icon_no_audio" : "icon_audio"),
                         kit::ControlState::normal);
  // Any earlier flash is cancelled first, so each update restarts the fade from the beginning.
  audioFade_.cancel();
  audioFade_ = kelbrin::UIUtil::flash(*audioButton_, kAudioFadeDuration);
}

void EditPostVC::videoContainerDidTap(kit::TapGestureRecognizer& recognizer) {
  // Ignores taps that have not ended, and taps on a post with no player.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !videoPlayer_)
    return;
  videoPlayer_->setMuted(!videoPlayer_->isMuted());
  // The new mute state is stored as the start preference, which viewDidAppear reads when it starts
  // a video.
  setStartPlayingVideoMuted(videoPlayer_->isMuted());
  updateAudioButton();
}

// --- Share ---

void EditPostVC::shareButtonTapped(kit::Button& sender) {
  view()->endEditing(true);
  std::vector<kit::ActivityItem> items;
  if (post_) {
    // A video file URL comes first. Otherwise the URL string is shared only if WebLink turns it
    // into an openable URL.
    if (post_->videoURL)
      items.push_back(kit::ActivityItem::makeURL(*post_->videoURL));
    else if (const auto url = post_->videoUrlString ? WebLink::openableURL(*post_->videoUrlString)
                                                    : std::nullopt)
      items.push_back(kit::ActivityItem::makeURL(*url));
    // Every image that has been loaded is added, whatever the kind of post.
    for (const auto& info : post_->imagesInfo)
      if (info && info->image)
        items.push_back(kit::ActivityItem::makeImage(info->image));
  }
  const std::string caption = captionTextView_->text();
  if (!caption.empty()) {
    items.push_back(kit::ActivityItem::makeText(caption));
    // A non-empty caption is shared as text and also copied to the pasteboard, so it can be pasted
    // where the sheet's targets drop it.
    kit::Pasteboard::general().setString(caption);
  }
  kelbrin::SocialSharing::shareSheet(this, sender.sharedAs<kit::View>(), std::nullopt,
                                     std::move(items), {});
}

// --- Place ---

void EditPostVC::updateLocationView() {
  // A lookbook post is stored without a place, so none is offered for it.
  locationContainer_->setHidden(folioItem_ != nullptr);
  // With a place set, its name replaces the pin. The remove button shows only outside edit mode.
  if (post_ && post_->location && !post_->location->empty()) {
    locationLabel_->setText(*post_->location);
    locationIndicatorIcon_->setAlpha(0);
    locationRemoveButton_->setAlpha(isInEditMode_ ? 0 : 1);
  } else {
    locationLabel_->setText(kAddLocationText);
    locationIndicatorIcon_->setAlpha(1);
    locationRemoveButton_->setAlpha(0);
    // In edit mode an empty place row is made invisible, since its taps are ignored there.
    if (isInEditMode_)
      locationContainer_->setAlpha(0);
  }
}

void EditPostVC::locationContainerTapped(kit::TapGestureRecognizer& recognizer) {
  // The place cannot be changed in edit mode.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || isInEditMode_)
    return;
  // The search takes the typing from here on: the caption stops editing.
  view()->endEditing(true);
  auto search = std::make_shared<kit::PlaceAutocompleteViewController>();
  search->delegate =
      std::static_pointer_cast<kit::PlaceAutocompleteDelegate>(sharedAs<EditPostVC>());
  present(search, true);
}

void EditPostVC::didAutocompleteWith(kit::PlaceAutocompleteViewController& screen,
                                     const kit::Place& place) {
  // Name, longitude and latitude are stored together on the post, then the row is redrawn.
  post_->location = place.name;
  post_->longitude = place.longitude;
  post_->latitude = place.latitude;
  updateLocationView();
  screen.dismiss(true);
}

void EditPostVC::didFailAutocompleteWithError(kit::PlaceAutocompleteViewController&,
                                              const std::string& error) {
  // A failed search is only logged; the search screen stays open.
  Console::writeLine("Error: " + error);
}

void EditPostVC::wasCancelled(kit::PlaceAutocompleteViewController& screen) {
  screen.dismiss(true);
}

void EditPostVC::locationRemoveButtonTapped(kit::Button&) {
  // All three place fields are cleared together, so the post never keeps coordinates without a
  // name.
  post_->location.reset();
  post_->longitude.reset();
  post_->latitude.reset();
  updateLocationView();
}

// --- Sending ---

std::string EditPostVC::trimmedCaption() const {
  // For example, "  hi \n" gives "hi". A caption made only of spaces and line breaks gives "" and
  // is refused.
  return kit::Text::trimmingWhitespacesAndNewlines(captionTextView_->text());
}

void EditPostVC::closeButtonTapped() {
  goBack(*this, true);
}

void EditPostVC::postButtonTapped() {
  view()->endEditing(true);
  // A tap during a send does nothing.
  if (isSending_)
    return;
  const std::string caption = trimmedCaption();
  if (caption.empty()) {
    AlertStore::okayAlertWithTitle(std::nullopt, kEmptyCaptionText, this);
    return;
  }
  if (isInEditMode_)
    saveCaption(caption);
  else
    publish(caption);
}

void EditPostVC::saveCaption(const std::string& caption) {
  if (!post_)
    return;
  isSending_ = true;
  UIUtil::showProgress(view());
  // The post is held strongly by the reply. The saved caption and the update notification still
  // happen after the screen has gone. The progress indicator is hidden on both outcomes.
  auto post = post_;
  PostService::savePost(
      post->id, caption,
      [weak = std::weak_ptr<EditPostVC>(sharedAs<EditPostVC>()), post, caption](
          bool success, std::optional<std::string> message) {
        UIUtil::hideProgress();
        if (success) {
          post->caption = caption;
          kit::NotificationCenter::defaultCenter().post(
              NotificationName::postTableCellDidUpdateCaption, nullptr,
              {{UserInfoKey::kFeedPost, std::static_pointer_cast<kit::Object>(post)}});
        }
        auto self = weak.lock();
        if (!self)
          return;
        if (success) {
          // The editor is leaving: it sends nothing more.
          goBack(*self, false);
          return;
        }
        // On failure the screen can send again, and the service's message is shown when it gives a
        // non-empty one.
        self->isSending_ = false;
        // The typed caption stays in the editor for another try.
        AlertStore::okayAlertWithTitle(
            kCaptionNotSavedTitle,
            message && !message->empty() ? *message : std::string(kCaptionNotSavedText),
            self.get());
      });
}

void EditPostVC::closeNewPostScreens() {
  // The delegate, when still alive, is the screen to go back from, so every new-post screen closes
  // together.
  if (auto back = delegate.lock()) {
    goBack(*back, true);
    return;
  }
  // The lookbook route has no delegate: the stack's first screen takes the stack away.
  auto stack = navigationController();
  if (stack && !stack->viewControllers().empty())
    goBack(*stack->viewControllers().front(), true);
  else
    goBack(*this, true);
}

void EditPostVC::publish(const std::string& caption) {
  if (!currentUser)
    return;
  // A post whose id carries the local prefix is never sent. It is stamped now, given the caption,
  // and added to the open MyVrell list if there is one.
  if (post_ && post_->id.starts_with(PostRowActions::kLocalPostPrefix)) {
    post_->timestamp = kit::Date::now();
    post_->caption = caption;
    if (currentMyVrellVC)
      currentMyVrellVC->add(post_);
    if (auto stack = navigationController())
      goBack(*stack, true);
    else
      goBack(*this, true);
    return;
  }
  // One key for this post, kept by every time it is sent.
  PostPublisher::Submission submission{.draft = post_,
                                       .folio = folioItem_,
                                       .caption = caption,
                                       .author = currentUser,
                                       .clientKey = kit::UUID().uuidString()};
  // Media is missing only when all three checks fail. There is no playable video address, there
  // are no photos (or the post is a video), and there is no folio item. A photo post with images
  // passes. A video without an address fails unless a folio item is present.
  const bool mediaMissing =
      (!post_ || post_->postType != PostType::video || !PostPublisher::videoAddress(*post_)) &&
      (!post_ || post_->imagesInfo.empty() || post_->postType == PostType::video) && !folioItem_;
  if (mediaMissing) {
    AlertStore::okayAlertWithTitle(std::nullopt, kNoMediaText, this);
    return;
  }
  // isSending_ is set before the screens close, so viewWillDisappear leaves the draft's caption
  // alone. The submission is sent only after the screens have been dismissed.
  isSending_ = true;
  closeNewPostScreens();
  PostPublisher::send(std::move(submission));
}

}  // namespace tavlin
