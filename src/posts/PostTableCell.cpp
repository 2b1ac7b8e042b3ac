/*
 * Draws one post as a table row and reports its taps. The constructor builds and styles every view
 * once and subscribes to the favorite, caption and video-mute notifications; wire, run from the
 * first config, hooks the taps to the row. config then redraws the row for each post it is reused
 * for, clearing what the earlier post left and choosing photos, video or lookbook by post type.
 * Layout stacks header, square media, action buttons, like text, caption, view-all line and
 * comments, and sizeThatFits adds up the same heights. Taps go to the delegate from host(), likes
 * and votes go through PostRowActions, and video plays or pauses as the row and its table come
 * into and out of sight.
 */
#include "src/posts/PostTableCell.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include <unicode/uchar.h>

#include "kelbrin/LabelExtensions.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/model/Console.hpp"
#include "src/model/FolioItem.hpp"
#include "src/model/Globals.hpp"
#include "src/model/NotificationNames.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/ui/ImageViewZoom.hpp"
#include "src/ui/TapOnText.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/VideoStartMute.hpp"

namespace tavlin {

namespace {

// Layout lengths in points; the square media area itself is mediaSide() wide and high.
constexpr double kPostTableCellMargin = 12;
constexpr double kAvatarSize = 40;
constexpr double kLikeLabelHeight = 22;
constexpr double kViewAllHeight = 22;
constexpr double kBottomPadding = 12;
constexpr double kButtonSize = 40;
// The TAGS button's size and its distances from the photo's left and bottom edges.
constexpr double kTagButtonWidth = 56;
constexpr double kTagButtonHeight = 28;
constexpr double kTagButtonInset = 12;
constexpr char kCaptionFont[] = "AvenirNext-Medium";
constexpr double kCaptionFontSize = 15;

// The square's side: the portrait screen's width.
double mediaSide() {
  return UIUtil::screenSide();
}

// The shared look of the row's titled buttons; comment and share pass an empty title and get their
// icons in config.
std::shared_ptr<kit::Button> rowButton(const char* title, const char* identifier) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::black(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 14));
  button->accessibilityIdentifier = identifier;
  return button;
}

// L is built from args, so TimeLabel receives its text function (postAge) while plain labels take
// none; every label starts black.
template <class L = kit::Label, class... Args>
std::shared_ptr<L> rowLabel(double size, const char* font, Args&&... args) {
  auto label = std::make_shared<L>(std::forward<Args>(args)...);
  label->setFont(kit::Font::namedOrSystem(font, size));
  label->setTextColor(kit::Color::black());
  return label;
}

std::shared_ptr<kit::Label> rowLabel(double size) {
  return rowLabel(size, "AvenirNext-Regular");
}

// "2 hours ago".
std::string postAge(double time) {
  return kit::Text::lowercased(AppUtil::longRelativeTimeText(time));
}

// Adds `views` to `parent` in this order, the last on top.
void addSubviews(kit::View& parent, std::initializer_list<std::shared_ptr<kit::View>> views) {
  for (const auto& view : views)
    parent.addSubview(view);
}

// A null post is never a video, so the video calls below do nothing on a row without a post.
bool isVideo(const std::shared_ptr<Post>& post) {
  return post && post->postType == PostType::video;
}

// A usable address: present and not blank.
std::optional<std::string> address(const std::optional<std::string>& text) {
  // A whitespace-only address counts as none; a usable one is returned as given, untrimmed.
  if (!text || kit::Text::trimmingWhitespacesAndNewlines(*text).empty())
    return std::nullopt;
  return text;
}

}  // namespace

PostTableCell::PostTableCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::default_, reuseIdentifier),
      profileImageButton_(std::make_shared<kit::Button>()),
      usernameLabel_(rowLabel(15, "AvenirNext-DemiBold")),
      locationLabel_(rowLabel(12)),
      verifiedButton_(std::make_shared<kit::Button>()),
      timestampLabel_(rowLabel<TimeLabel>(11, "AvenirNext-Regular", postAge)),
      postContentContainer_(std::make_shared<kit::View>()),
      postImageView_(std::make_shared<kit::ImageView>()),
      videoContainer_(std::make_shared<kit::View>()),
      audioButton_(std::make_shared<kit::Button>()),
      messageLabel_(rowLabel(15, "AvenirNext-Medium")),
      tagButton_(rowButton("TAGS", kTagButtonIdentifier)),
      submitToContestButton_(rowButton("SUBMIT", kSubmitIdentifier)),
      moreButton_(rowButton("\u2022\u2022\u2022", kMoreIdentifier)),
      likeButton_(std::make_shared<kit::Button>()),
      commentButton_(rowButton("", kCommentIdentifier)),
      shareButton_(rowButton("", kShareIdentifier)),
      likeLabel_(rowLabel(14, "AvenirNext-DemiBold")),
      captionLabel_(rowLabel(kCaptionFontSize, kCaptionFont)),
      captionTextView_(std::make_shared<kit::TextView>()),
      viewAllCommentLabel_(rowLabel(13)),
      commentSection_(std::make_shared<kit::View>()),
      commentOneLabel_(rowLabel(13)),
      commentTwoLabel_(rowLabel(13)),
      voteSectionContainer_(std::make_shared<kit::View>()),
      passButton_(rowButton("PASS", kPassIdentifier)),
      passStatsLabel_(rowLabel(13)),
      passArrowButton_(std::make_shared<kit::Button>()),
      passIndicator_(std::make_shared<RoundedButton>()),
      dazzoButton_(rowButton("DAZZO", kDazzoIdentifier)),
      dazzoStatsLabel_(rowLabel(13)),
      dazzoArrowButton_(std::make_shared<kit::Button>()),
      dazzoIndicator_(std::make_shared<RoundedButton>()) {
  // The vote container is added after the media views, so it lies above them. drawLike gives a row
  // that has no post yet an empty heart and "0 likes". Taps are hooked later, in wire.
  selectionStyle = kit::TableViewCellSelectionStyle::none;
  setUpHeader();
  setUpMedia();
  setUpActions();
  setUpCaptionAndComments();
  setUpVoteArea();
  observeChanges();
  drawLike(false, 0);
}

// The author's avatar, name, badge and place, the post's age and the more button.
void PostTableCell::setUpHeader() {
  profileImageButton_->accessibilityIdentifier = kProfileImageIdentifier;
  profileImageButton_->imageView()->setContentMode(kit::ContentMode::scaleAspectFill);
  profileImageButton_->layer().cornerRadius = kAvatarSize / 2;
  profileImageButton_->setClipsToBounds(true);
  profileImageButton_->setBackgroundColor(kit::Color::lightGray());
  usernameLabel_->accessibilityIdentifier = kUsernameIdentifier;
  locationLabel_->accessibilityIdentifier = kLocationIdentifier;
  locationLabel_->setTextColor(kit::Color::darkGray());
  timestampLabel_->accessibilityIdentifier = kTimestampIdentifier;
  timestampLabel_->setTextColor(kit::Color::gray());
  timestampLabel_->setTextAlignment(kit::TextAlignment::right);
  addSubviews(*contentView(), {profileImageButton_, usernameLabel_, verifiedButton_, locationLabel_,
                               timestampLabel_, moreButton_});
}

// The square media area: photo, video, lookbook message, tag toggle.
void PostTableCell::setUpMedia() {
  postContentContainer_->accessibilityIdentifier = kMediaIdentifier;
  postContentContainer_->setClipsToBounds(true);
  postContentContainer_->setBackgroundColor(kit::Color::white(0.96));
  postContentContainer_->setUserInteractionEnabled(true);
  postImageView_->setContentMode(kit::ContentMode::scaleAspectFit);
  ImageViewZoom::setPinchZoomEnabled(*postImageView_, true);
  videoContainer_->accessibilityIdentifier = kVideoIdentifier;
  videoContainer_->setAlpha(0);
  videoContainer_->setUserInteractionEnabled(true);
  audioButton_->setAlpha(0);
  audioButton_->setUserInteractionEnabled(false);
  messageLabel_->accessibilityIdentifier = kMessageIdentifier;
  messageLabel_->setText("This lookbook is no longer available.");
  messageLabel_->setTextAlignment(kit::TextAlignment::center);
  messageLabel_->setAlpha(0);
  tagButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  tagButton_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.6));
  tagButton_->layer().cornerRadius = 4;
  tagButton_->setAlpha(0);
  addSubviews(*postContentContainer_,
              {postImageView_, videoContainer_, messageLabel_, audioButton_, tagButton_});
  contentView()->addSubview(postContentContainer_);
}

// Like, comment, share, submit to the contest, and the like count.
void PostTableCell::setUpActions() {
  likeButton_->accessibilityIdentifier = kLikeIdentifier;
  likeLabel_->accessibilityIdentifier = kLikeLabelIdentifier;
  likeLabel_->setUserInteractionEnabled(true);
  submitToContestButton_->setTitleColor(accentColor, kit::ControlState::normal);
  addSubviews(*contentView(),
              {likeButton_, commentButton_, shareButton_, submitToContestButton_, likeLabel_});
}

void PostTableCell::setUpCaptionAndComments() {
  captionLabel_->accessibilityIdentifier = kCaptionIdentifier;
  captionLabel_->setNumberOfLines(0);
  captionLabel_->setUserInteractionEnabled(true);
  // The text view carries the same caption for word taps; the label is what shows.
  captionTextView_->setEditable(false);
  captionTextView_->setHidden(true);
  viewAllCommentLabel_->accessibilityIdentifier = kViewAllCommentsIdentifier;
  viewAllCommentLabel_->setText("View all comments");
  viewAllCommentLabel_->setTextColor(kit::Color::gray());
  viewAllCommentLabel_->setUserInteractionEnabled(true);
  commentSection_->setClipsToBounds(true);
  commentSection_->addSubview(commentOneLabel_);
  commentSection_->addSubview(commentTwoLabel_);
  addSubviews(*contentView(),
              {captionLabel_, captionTextView_, viewAllCommentLabel_, commentSection_});
}

// Inside the media area, the vote bars; the area stays hidden: nothing shows it again.
void PostTableCell::setUpVoteArea() {
  addSubviews(*voteSectionContainer_,
              {passButton_, passStatsLabel_, passArrowButton_, passIndicator_, dazzoButton_,
               dazzoStatsLabel_, dazzoArrowButton_, dazzoIndicator_});
  voteSectionContainer_->setHidden(true);
  postContentContainer_->addSubview(voteSectionContainer_);
  passArrowButton_->setTintColor(accentColor);
  dazzoArrowButton_->setTintColor(accentColor);
  passIndicator_->setAlpha(0);
  dazzoIndicator_->setAlpha(0);
}

void PostTableCell::observeChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  // No sender filter: every row hears every post's favorite and caption update and checks the post
  // identifier itself.
  favoriteObserver_ = center.addObserver(
      NotificationName::postTableCellDidUpdateFavorite, nullptr,
      [this](const kit::Notification& notification) { didUpdateFavorite(notification); });
  captionObserver_ = center.addObserver(
      NotificationName::postTableCellDidUpdateCaption, nullptr,
      [this](const kit::Notification& notification) { didUpdateCaption(notification); });
  muteObserver_ =
      center.addObserver(NotificationName::didUpdateVideoMute, nullptr,
                         [this](const kit::Notification&) { videoPlayerDidUpdateMute(); });
}

PostTableCell::~PostTableCell() {
  // Cancels the pending sound-mark fade and stops the row's own player, so neither runs on after
  // the row.
  audioFade_.cancel();
  if (videoPlayer_)
    videoPlayer_->stop();
}

void PostTableCell::wire() {
  // config calls wire on every reuse; the flag hooks each target and recognizer once per cell,
  // since a second pass would register every handler again.
  if (wired_)
    return;
  wired_ = true;
  auto self = sharedAs<PostTableCell>();
  const auto touch = kit::ControlEvent::touchUpInside;
  profileImageButton_->addTarget(self, &PostTableCell::profileButtonTapped, touch);
  submitToContestButton_->addTarget(self, &PostTableCell::submitToContestButtonTapped, touch);
  moreButton_->addTarget(self, &PostTableCell::moreButtonTapped, touch);
  likeButton_->addTarget(self, &PostTableCell::likeButtonTapped, touch);
  commentButton_->addTarget(self, &PostTableCell::commentButtonTapped, touch);
  shareButton_->addTarget(self, &PostTableCell::shareButtonTapped, touch);
  tagButton_->addTarget(self, &PostTableCell::tagButtonTapped, touch);
  passButton_->addTarget(self, &PostTableCell::passButtonTapped, touch);
  dazzoButton_->addTarget(self, &PostTableCell::dazzoButtonTapped, touch);
  // Each view gets its own single-tap recognizer and is made to take touches.
  auto recognizer = [&](const std::shared_ptr<kit::View>& view,
                        void (PostTableCell::*method)(kit::TapGestureRecognizer&)) {
    auto tap = std::make_shared<kit::TapGestureRecognizer>();
    tap->addTarget(self, method);
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(tap);
  };
  recognizer(videoContainer_, &PostTableCell::videoContainerDidTap);
  recognizer(viewAllCommentLabel_, &PostTableCell::allCommentsLabelTapped);
  recognizer(likeLabel_, &PostTableCell::likeLabelTapped);
  recognizer(usernameLabel_, &PostTableCell::usernameLabelTapped);
  recognizer(captionLabel_, &PostTableCell::captionLabelTapped);
  recognizer(captionTextView_, &PostTableCell::captionTextViewTapped);
  // The double tap sits on the whole media square, over whichever of photo, video or lookbook is
  // shown.
  auto doubleTap = std::make_shared<kit::TapGestureRecognizer>();
  doubleTap->numberOfTapsRequired = 2;
  doubleTap->addTarget(self, &PostTableCell::doubleTappedPost);
  postContentContainer_->setUserInteractionEnabled(true);
  postContentContainer_->addGestureRecognizer(doubleTap);
}

void PostTableCell::observe(const std::shared_ptr<kit::TableView>& tableView) {
  // The first table given is the only one a cell observes: the flag is cleared then, and the
  // observers take that table as sender, so its appear and disappear reach this row and other
  // tables' don't.
  if (!shouldObserveTableView_ || !tableView)
    return;
  shouldObserveTableView_ = false;
  auto& center = kit::NotificationCenter::defaultCenter();
  appearObserver_ = center.addObserver(NotificationName::tableViewDidAppear, tableView,
                                       [this](const kit::Notification&) { tableViewDidAppear(); });
  disappearObserver_ =
      center.addObserver(NotificationName::tableViewDidDisappear, tableView,
                         [this](const kit::Notification&) { tableViewDidDisappear(); });
}

void PostTableCell::config(const std::shared_ptr<Post>& post, bool showSubmitToContest) {
  // wire comes first so a freshly dequeued row answers taps from its first post.
  wire();
  // The submit button is faded out, not hidden; submitToContestButtonTapped drops taps while it
  // stays faded.
  submitToContestButton_->setAlpha(showSubmitToContest ? 1 : 0);
  post_ = post;
  // With no post, post_ is cleared and nothing is redrawn: the views keep what the previous post
  // left.
  if (!post)
    return;
  usernameLabel_->setText(post->byUsername.value_or(""));
  locationLabel_->setText(post->location.value_or(""));
  locationLabel_->setHidden(!post->location || post->location->empty());
  verifiedButton_->setHidden(!post->isVerified);
  if (post->isVerified)
    verifiedButton_->setImage(kit::Image::named(kVerifiedIconName), kit::ControlState::normal);
  drawComments();
  drawLike(post->isFavorited, post->likeCount);
  commentButton_->setImage(kit::Image::named(kCommentIconName), kit::ControlState::normal);
  shareButton_->setImage(kit::Image::named(kShareIconName), kit::ControlState::normal);
  drawAge();
  drawCaption();

  // Clears what the previous post left in the media square before the type's own view is set up.
  postImageView_->setImage(nullptr);
  if (folioItemView_)
    folioItemView_->removeFromSuperview();
  messageLabel_->setAlpha(0);
  drawAvatar();
  if (imageSlideView_)
    imageSlideView_->removeFromSuperview();
  imageSlideView_.reset();
  tagButton_->setAlpha(0);
  // A reused row shows no sound mark of the post it showed before.
  audioFade_.cancel();
  audioButton_->layer().removeAllAnimations();
  audioButton_->setAlpha(0);

  // Each type shows its own view; photos and lookbooks detach any video player, and video makes
  // its container visible.
  switch (post->postType) {
    case PostType::image:
      showPhotos();
      break;
    case PostType::video:
      showVideo();
      break;
    case PostType::folio:
      showFolio();
      break;
  }
  // setNeedsLayout is needed because the caption's height and the media views changed with the
  // post.
  drawVoteArea();
  setNeedsLayout();
}

void PostTableCell::drawAvatar() {
  // Called only from config after its null check, so post_ is set. A blank or missing address
  // leaves the placeholder.
  const auto placeholder = kit::Image::named(kAvatarPlaceholder);
  profileImageButton_->setImage(placeholder, kit::ControlState::normal);
  const auto wanted = address(post_->byUserImageURL);
  if (!wanted)
    return;
  // The placeholder set above already turns away a load still running for the earlier author.
  kit::ImageCache::shared().setImage(profileImageButton_, kit::ControlState::normal, wanted,
                                     placeholder);
}

void PostTableCell::showPhotos() {
  videoContainer_->setAlpha(0);
  detachVideo();
  const auto& post = post_;
  // A fresh slide view is built per post at the container's current size. The TAGS button is
  // raised above it, and the page dots show only for more than one photo.
  if (!post->imagesInfo.empty()) {
    imageSlideView_ = ImageSlideView::fromNib(postContentContainer_->bounds());
    imageSlideView_->imageContentMode = kit::ContentMode::scaleAspectFit;
    postContentContainer_->addSubview(imageSlideView_);
    postContentContainer_->bringSubviewToFront(*tagButton_);
    imageSlideView_->delegate =
        std::static_pointer_cast<ImageSlideViewDelegate>(sharedAs<PostTableCell>());
    imageSlideView_->post = post;
    imageSlideView_->isTagEditable = false;
    imageSlideView_->isPinchable = true;
    imageSlideView_->showPageIndicator = post->imagesInfo.size() > 1;
    imageSlideView_->setTagsAreHidden(false);
    imageSlideView_->reloadData();
    // Pages count from 1 and photo infos from 0, so page 1 goes with index 0.
    imageSlideView_->updatePageIndicator(1);
    updateTagButton(0);
    imageSlideView_->setAlpha(1);
    return;
  }
  // Without photo infos, an image held in memory comes before the address; with neither, the image
  // view stays cleared by config.
  if (post->image) {
    postImageView_->setImage(post->image);
    return;
  }
  const auto wanted = address(post->imageURL);
  if (!wanted)
    return;
  kit::ImageCache::shared().setImage(postImageView_, wanted, kit::Image::named(kPhotoPlaceholder));
}

void PostTableCell::detachVideo() {
  if (videoPlayer_) {
    videoPlayer_->pause();
    videoPlayer_->removeFromSuperview();
  }
  // Forgetting the URL makes the next showVideo build a new player rather than take this detached
  // one back.
  videoUrl_.reset();
}

void PostTableCell::showVideo() {
  videoContainer_->setAlpha(1);
  // videoURL is preferred, and videoUrlString is taken when it is missing or blank; with neither,
  // nothing is loaded.
  auto url = address(post_->videoURL);
  if (!url)
    url = address(post_->videoUrlString);
  if (!url)
    return;
  // The same video keeps its player: a row drawn again neither reloads nor restarts it.
  if (videoUrl_ && *videoUrl_ == *url && videoPlayer_) {
    if (!videoPlayer_->superview())
      videoContainer_->addSubview(videoPlayer_);
    return;
  }
  // A player for another video is stopped and dropped before the new one replaces it.
  if (videoPlayer_) {
    videoPlayer_->stop();
    videoPlayer_->removeFromSuperview();
  }
  videoUrl_ = url;
  const double side = mediaSide();
  videoPlayer_ = std::make_shared<kit::VideoPlayerView>(kit::Rect{0, 0, side, side});
  videoPlayer_->setUserInteractionEnabled(false);
  videoContainer_->addSubview(videoPlayer_);
  // The sound mark stays above the player. The new player is not started here: playVideo starts it
  // once the row is displayed.
  videoContainer_->bringSubviewToFront(*audioButton_);
  // The video loops: at its end it starts again from the beginning.
  std::weak_ptr<kit::VideoPlayerView> player = videoPlayer_;
  videoEndObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
      kit::VideoPlayerView::kDidPlayToEndNotification, videoPlayer_,
      [player](const kit::Notification&) {
        Console::writeLine("restarting video...");
        if (auto playing = player.lock()) {
          playing->seekToStart();
          playing->resume();
        }
      });
}

void PostTableCell::showFolio() {
  detachVideo();
  const auto& folio = post_->folio;
  // No lookbook, or one with neither an identifier nor cloth items, shows the "no longer
  // available" message instead.
  if (!folio || (folio->id.empty() && folio->clothItems.empty())) {
    messageLabel_->setAlpha(1);
    return;
  }
  folioItemView_ = ImageSlideView::fromNib(postContentContainer_->bounds());
  // Each garment whole, collar to hem, as the lookbook's own carousels show it.
  folioItemView_->imageContentMode = kit::ContentMode::scaleAspectFit;
  folioItemView_->clothItems = folio->clothItems;
  folioItemView_->reloadData();
  postContentContainer_->addSubview(folioItemView_);
}

void PostTableCell::playVideo() {
  if (!isVideo(post_) || !videoPlayer_ || !videoUrl_)
    return;
  const bool muted = shouldStartPlayingVideoMuted();
  // An idle player loads the URL with the current mute choice. One already loaded resumes, taking
  // the mute choice again since it may have changed while paused.
  if (videoPlayer_->status() == kit::VideoPlayerView::Status::idle)
    videoPlayer_->play(*videoUrl_, muted);
  else {
    videoPlayer_->setMuted(muted);
    videoPlayer_->resume();
  }
}

void PostTableCell::pauseVideo() {
  if (isVideo(post_) && videoPlayer_)
    videoPlayer_->pause();
}

void PostTableCell::drawAge() {
  // The label formats the time with postAge; tableViewDidAppear calls this again so an age such as
  // "2 hours ago" does not go stale.
  const auto& time = post_ ? post_->timestamp : std::nullopt;
  timestampLabel_->setTime(time);
}

void PostTableCell::tableViewDidAppear() {
  drawAge();
  // Only rows marked displayed by rowWillDisplay play, so visible rows resume and rows in the
  // reuse pool stay silent.
  if (isVideo(post_) && cellIsDisplay_)
    playVideo();
}

void PostTableCell::tableViewDidDisappear() {
  pauseVideo();
}

void PostTableCell::videoPlayerDidUpdateMute() {
  // Every video row follows the shared mute choice whenever any row's tap changes it.
  if (isVideo(post_) && videoPlayer_)
    videoPlayer_->setMuted(shouldStartPlayingVideoMuted());
}

void PostTableCell::drawLike(bool favorited, std::int64_t count) {
  // Drawn from config, from the like's immediate tap state and from settled states taken over from
  // other rows.
  likeButton_->setImage(kit::Image::named(favorited ? kLikedIconName : kLikeIconName),
                        kit::ControlState::normal);
  // The liked heart is a template in the accent, as the hearts of items and lookbooks are.
  likeButton_->setTintColor(favoritedTintColor);
  likeButton_->setSelected(favorited);
  likeLabel_->setText(postLikeText(count));
}

void PostTableCell::drawComments() {
  // Labels are emptied first, so a reused row keeps nothing of the earlier post; a comment without
  // a user name shows its text unstyled.
  const auto [first, second] = postCommentLineComments(*post_);
  // The name takes the first line's size; the rest keeps each label's own font and colour.
  const double nameSize = commentOneLabel_->font().size;
  for (const auto& [label, comment] :
       {std::pair{commentOneLabel_, first}, std::pair{commentTwoLabel_, second}}) {
    label->setText("");
    if (!comment)
      continue;
    if (auto line = commentLineText(*comment, label->font(), label->textColor(), nameSize))
      label->setAttributedText(std::move(*line));
    else
      label->setText(comment->caption.value_or(""));
  }
  // The comment lines are laid out but not shown: the section has no height.
  commentSectionHeight_ = 0;
}

void PostTableCell::drawCaption() {
  // hashtags_ is refilled on every draw; both tap handlers hit-test against it, so it must match
  // the text shown.
  hashtags_.clear();
  const std::string text = post_ && post_->caption ? *post_->caption : std::string();
  // An empty caption clears both views and leaves no tags to tap.
  if (text.empty()) {
    captionLabel_->setAttributedText(std::nullopt);
    captionLabel_->setText("");
    captionTextView_->setText("");
    return;
  }
  const kit::Font font = kit::Font::namedOrSystem(kCaptionFont, kCaptionFontSize);
  kit::AttributedString styled(text, {{kit::TextAttribute::font, font},
                                      {kit::TextAttribute::foregroundColor, kit::Color::black()}});
  // Each tag's first occurrence is drawn in system blue over the black caption.
  hashtags_ = captionHashtags(text);
  for (const auto& tag : hashtags_)
    styled.addAttribute(kit::TextAttribute::foregroundColor, kit::Color::systemBlue(),
                        {tag.location, tag.length});
  captionLabel_->setAttributedText(styled);
  // The hidden text view carries the same styled text, so its character indexes match the label's
  // words.
  captionTextView_->setAttributedText(styled);
}

void PostTableCell::drawVoteArea() {
  const auto shares = post_ ? postVoteShares(*post_) : std::nullopt;
  // No shares (not voted or no votes): arrows take their full width, and texts, indicators and any
  // bars are hidden.
  if (!shares) {
    passArrowWidth_ = dazzoArrowWidth_ = kArrowWidth;
    passStatsLabel_->setText("");
    dazzoStatsLabel_->setText("");
    passIndicator_->setAlpha(0);
    dazzoIndicator_->setAlpha(0);
    if (passBar_)
      passBar_->setAlpha(0);
    if (dazzoBar_)
      dazzoBar_->setAlpha(0);
    return;
  }
  passArrowWidth_ = dazzoArrowWidth_ = 0;
  passStatsLabel_->setText(std::to_string(shares->passPercent) + "% ");
  dazzoStatsLabel_->setText(std::to_string(shares->dazzoPercent) + "% ");
  const double side = mediaSide();
  // Bars are made once per cell and then reused; a new bar is added on top of the media container.
  for (auto* bar : {&passBar_, &dazzoBar_}) {
    if (!*bar) {
      *bar = std::make_shared<kit::View>();
      postContentContainer_->addSubview(*bar);
    }
    (*bar)->setAlpha(1);
    (*bar)->setBackgroundColor(kit::Color::black());
  }
  // Both bars stand on the square's bottom edge. With 3 pass and 1 dazzo on a 375-point square,
  // pass (75%) starts at y 93.75 with height 281.25 on the left, and dazzo (25%) at y 281.25 with
  // height 93.75 on the right.
  passBar_->setFrame(
      {0, side * shares->dazzoPercent / 100.0, kVoteBarWidth, side * shares->passFraction});
  dazzoBar_->setFrame({side - kVoteBarWidth, side * shares->passPercent / 100.0, kVoteBarWidth,
                       side * shares->dazzoFraction});
  // A pass status shows the pass indicator; any other voted status shows the dazzo one.
  const bool pass = post_->reviewStatus == ReviewStatus::pass;
  passIndicator_->setAlpha(pass ? 1 : 0);
  dazzoIndicator_->setAlpha(pass ? 0 : 1);
}

void PostTableCell::updateTagButton(int index) {
  // The index is 0-based into the photo infos; an index out of range, or no post, leaves the
  // button as it is. The button shows only when that photo's info exists and has tags.
  if (!post_ || index < 0 || index >= static_cast<int>(post_->imagesInfo.size()))
    return;
  const auto& info = post_->imagesInfo[static_cast<std::size_t>(index)];
  tagButton_->setAlpha(info && !info->tags.empty() ? 1 : 0);
}

void PostTableCell::imageSlideViewDidShowPage(ImageSlideView&, int page) {
  updateTagButton(page - 1);
}

void PostTableCell::imageSlideViewDidLayoutPicture(ImageSlideView& view) {
  // Only the current slide view moves the button; a callback from one already replaced is ignored.
  if (&view == imageSlideView_.get())
    layoutTagButton();
}

// A photo fitted in whole leaves white bands beside it (or above and below it) in the square: the
// button stands on the photo shown, not half on a band, and follows it from photo to photo. A
// photo too small to hold it keeps it at the square's corner.
void PostTableCell::layoutTagButton() {
  // Example: a landscape photo shown at {0, 94, 375, 187} in a 375-point square puts the 56 by 28
  // button at x 12, y 241. The photo must be at least 80 by 52 to take it.
  const double side = mediaSide();
  kit::Rect photo{0, 0, side, side};
  if (imageSlideView_) {
    const kit::Rect shown = imageSlideView_->convertRectTo(imageSlideView_->shownPictureRect(),
                                                           postContentContainer_.get());
    if (shown.width() >= kTagButtonWidth + 2 * kTagButtonInset &&
        shown.height() >= kTagButtonHeight + 2 * kTagButtonInset)
      photo = shown;
  }
  tagButton_->setFrame({photo.minX() + kTagButtonInset,
                        photo.maxY() - kTagButtonInset - kTagButtonHeight, kTagButtonWidth,
                        kTagButtonHeight});
}

void PostTableCell::favoritePost(bool favorited) {
  // The callback holds the row weakly, so it never keeps a row alive and draws nothing once the
  // row is gone.
  std::weak_ptr<PostTableCell> weak = sharedAs<PostTableCell>();
  PostRowActions::favorite(post_, favorited, [weak](bool on, std::int64_t count) {
    if (auto self = weak.lock())
      self->drawLike(on, count);
  });
}

void PostTableCell::didUpdateFavorite(const kit::Notification& notification) {
  // The settlement has already changed the stored count; this row only copies the settled flag and
  // count and redraws from them.
  if (PostRowActions::takeOverFavorite(post_, notification))
    drawLike(post_->isFavorited, post_->likeCount);
}

void PostTableCell::didUpdateCaption(const kit::Notification& notification) {
  const auto changed = notification.userInfoObject<Post>(UserInfoKey::kFeedPost);
  // Only the row showing a post with the same identifier takes the new caption; it copies it into
  // its own post object, whose caption height may differ.
  if (!changed || !post_ || changed->id != post_->id)
    return;
  post_->caption = changed->caption;
  drawCaption();
  setNeedsLayout();
}

void PostTableCell::vote(ReviewStatus status) {
  // actions_ holds this row's vote lock, so a second tap while a vote runs does nothing.
  actions_.vote(post_, status, &PostTableCell::showVoteMessage);
}

void PostTableCell::showVoteMessage(const std::string& subtitle) {
  // A banner with a blank title, carrying the vote message.
  UIUtil::showBanner(" ", subtitle, kit::Color::black(), kit::Color::white(), 15);
}

// --- Taps ---

void PostTableCell::profileButtonTapped(kit::Button& sender) {
  if (auto owner = host())
    owner->postTableCellDidTapProfileImage(*this, sender);
}

void PostTableCell::submitToContestButtonTapped(kit::Button& sender) {
  // Taps on the button while config keeps it faded to alpha 0 are dropped.
  if (submitToContestButton_->alpha() < 0.01)
    return;
  if (auto owner = host())
    owner->postTableCellDidTapSubmitToContest(*this, sender);
}

void PostTableCell::moreButtonTapped(kit::Button& sender) {
  if (auto owner = host())
    owner->postTableCellDidTapMore(*this, sender);
}

void PostTableCell::likeButtonTapped(kit::Button& sender) {
  if (auto owner = host())
    owner->postTableCellDidTapLike(*this, sender);
}

void PostTableCell::commentButtonTapped(kit::Button& sender) {
  if (auto owner = host())
    owner->postTableCellDidTapComment(*this, sender);
}

void PostTableCell::shareButtonTapped(kit::Button& sender) {
  if (auto owner = host())
    owner->postTableCellDidTapShare(*this, sender);
}

void PostTableCell::tagButtonTapped(kit::Button&) {
  // TAGS toggles the tags of the slide view's photos; a video or lookbook row has no slide view
  // and ignores it.
  if (!imageSlideView_)
    return;
  imageSlideView_->setTagsAreHidden(!imageSlideView_->tagsAreHidden());
}

void PostTableCell::passButtonTapped(kit::Button&) {
  vote(ReviewStatus::pass);
}

void PostTableCell::dazzoButtonTapped(kit::Button&) {
  vote(ReviewStatus::dazzo);
}

bool PostTableCell::tapIsOnLabelText(kit::TapGestureRecognizer& recognizer) const {
  // Only a finished tap on a label counts, and only at a point the label's text area contains, as
  // textAreaContains judges it.
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return false;
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  return label && kelbrin::textAreaContains(*label, recognizer.location(label.get()), true);
}

void PostTableCell::usernameLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (!tapIsOnLabelText(recognizer))
    return;
  if (auto owner = host())
    owner->postTableCellDidTapUsernameLabel(*this, *usernameLabel_);
}

void PostTableCell::allCommentsLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (!tapIsOnLabelText(recognizer))
    return;
  if (auto owner = host())
    owner->postTableCellDidTapViewAllComments(*this, *viewAllCommentLabel_);
}

void PostTableCell::likeLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (!tapIsOnLabelText(recognizer))
    return;
  if (auto owner = host())
    owner->postTableCellDidTapLikeLabel(*this, *likeLabel_);
}

void PostTableCell::captionLabelTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  // The first tag whose range the tap hits is reported; a tag written twice has one range, so only
  // its first occurrence answers.
  for (const auto& tag : hashtags_) {
    if (TapOnText::isTapOnText(recognizer, *captionLabel_, {tag.location, tag.length})) {
      if (auto owner = host())
        owner->postTableCellDidTapHashtag(*this, tag.hashtag);
      return;
    }
  }
}

// Returns the run of word characters (letters, marks, numbers, '_') around a UTF-16 index, as
// UTF-8. Example: in "Go #sun!" index 5 starts at byte 5; the walk back passes 's' and stops at
// '#', and the walk forward stops at '!', giving "sun".
std::string PostTableCell::wordAround(std::string_view text, std::size_t index) {
  // Blanks and punctuation of every script end a word, not only ASCII ones.
  const auto isWord = [](char32_t c) {
    return c == '_' || (U_GET_GC_MASK(static_cast<UChar32>(c)) &
                        (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
  };
  // An index with no byte offset becomes the end of the text, so only the backward walk can find a
  // word.
  std::size_t start =
      std::min(kit::Utf16::byteOffset(text, index).value_or(text.size()), text.size());
  std::size_t end = start;
  while (start > 0) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the character just
    // before start.
    std::size_t previous = start - 1;
    while (previous > 0 && (static_cast<unsigned char>(text[previous]) & 0xC0) == 0x80)
      --previous;
    std::size_t at = previous;
    // The character must end exactly at start; otherwise the walk stops there.
    if (!isWord(kit::Utf16::decode(text, at)) || at != start)
      break;
    start = previous;
  }
  while (end < text.size()) {
    std::size_t next = end;
    if (!isWord(kit::Utf16::decode(text, next)))
      break;
    end = next;
  }
  return std::string(text.substr(start, end - start));
}

void PostTableCell::captionTextViewTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  const auto index = captionTextView_->characterIndex(recognizer.location(captionTextView_.get()));
  if (!index)
    return;
  // The tapped word counts only when "#" plus the word matches one of the caption's tags, as "sun"
  // does for #sun.
  const std::string word = wordAround(captionTextView_->text(), *index);
  if (word.empty())
    return;
  Console::writeLine("tapped word -> " + word);
  const std::string hashtag = "#" + word;
  for (const auto& tag : hashtags_) {
    if (tag.hashtag == hashtag) {
      if (auto owner = host())
        owner->postTableCellDidTapHashtag(*this, hashtag);
      return;
    }
  }
}

void PostTableCell::videoContainerDidTap(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  // Flips the shared mute choice and posts it, so every video row, this one included, applies it;
  // the sound mark then flashes the new state.
  const bool muted = !shouldStartPlayingVideoMuted();
  setStartPlayingVideoMuted(muted);
  kit::NotificationCenter::defaultCenter().post(NotificationName::didUpdateVideoMute);
  audioButton_->setImage(kit::Image::named(muted ? "icon_no_audio" : "icon_audio"),
                         kit::ControlState::normal);
  // A running fade is cancelled first, so a quick second tap restarts the flash.
  audioFade_.cancel();
  audioFade_ = kelbrin::UIUtil::flash(*audioButton_, kAudioFadeDuration);
}

// --- Layout ---

double PostTableCell::captionHeight(double width) const {
  // Zero when neither a plain nor a styled caption is set; otherwise the fitted height, rounded
  // up, with 10000 as an unbounded height.
  if (captionLabel_->text().empty() && !captionLabel_->attributedText())
    return 0;
  return std::ceil(captionLabel_->sizeThatFits({width, 10000}).height);
}

kit::Size PostTableCell::sizeThatFits(kit::Size size) const {
  // A width of 0 or less falls back to the square's side. The sum must match the heights
  // layoutSubviews stacks: with a 40-point caption, 6 is added for its gaps, and the comment
  // section adds 0.
  const double width = size.width > 0 ? size.width : mediaSide();
  const double caption = captionHeight(width - 2 * kPostTableCellMargin);
  return {width, kHeaderHeight + mediaSide() + kActionsHeight + kLikeLabelHeight +
                     (caption > 0 ? caption + 6 : 0) + kViewAllHeight + commentSectionHeight_ +
                     kBottomPadding};
}

void PostTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double side = mediaSide();
  profileImageButton_->setFrame({kPostTableCellMargin, 8, kAvatarSize, kAvatarSize});
  const double textX = kPostTableCellMargin + kAvatarSize + 10;
  // The name is capped at the width minus 200 (175 on a 375-point row), leaving room for the time
  // and the more button.
  const double nameWidth = std::min(usernameLabel_->sizeThatFits({1000, 20}).width, width - 200);
  usernameLabel_->setFrame({textX, 8, nameWidth, 20});
  verifiedButton_->setFrame({textX + nameWidth + 4, 8, 18, 20});
  locationLabel_->setFrame({textX, 28, width - textX - 120, 18});
  moreButton_->setFrame({width - kPostTableCellMargin - 32, 8, 32, kAvatarSize});
  timestampLabel_->setFrame({width - kPostTableCellMargin - 32 - 110, 8, 106, 20});

  postContentContainer_->setFrame({0, kHeaderHeight, side, side});
  const kit::Rect square{0, 0, side, side};
  postImageView_->setFrame(square);
  videoContainer_->setFrame(square);
  if (videoPlayer_)
    videoPlayer_->setFrame(square);
  messageLabel_->setFrame(square);
  audioButton_->setFrame({side - 44, side - 44, 32, 32});
  if (imageSlideView_)
    imageSlideView_->setFrame(square);
  layoutTagButton();
  if (folioItemView_)
    folioItemView_->setFrame(square);
  // The vote container has no height at the square's bottom and stays hidden.
  voteSectionContainer_->setFrame({0, side, side, 0});

  double y = kHeaderHeight + side;
  likeButton_->setFrame({kPostTableCellMargin - 4, y + 2, kButtonSize, kButtonSize});
  commentButton_->setFrame({kPostTableCellMargin + kButtonSize, y + 2, kButtonSize, kButtonSize});
  shareButton_->setFrame(
      {kPostTableCellMargin + 2 * kButtonSize + 4, y + 2, kButtonSize, kButtonSize});
  submitToContestButton_->setFrame({width - kPostTableCellMargin - 90, y + 6, 90, 32});
  y += kActionsHeight;
  likeLabel_->setFrame(
      {kPostTableCellMargin, y, width - 2 * kPostTableCellMargin, kLikeLabelHeight});
  y += kLikeLabelHeight;
  const double caption = captionHeight(width - 2 * kPostTableCellMargin);
  // The caption sits 3 points below the like text, inside the 6 points sizeThatFits adds with it;
  // the hidden text view takes the same frame so tapped indexes match.
  captionLabel_->setFrame({kPostTableCellMargin, y + 3, width - 2 * kPostTableCellMargin, caption});
  captionTextView_->setFrame(captionLabel_->frame());
  if (caption > 0)
    y += caption + 6;
  viewAllCommentLabel_->setFrame(
      {kPostTableCellMargin, y, width - 2 * kPostTableCellMargin, kViewAllHeight});
  y += kViewAllHeight;
  commentSection_->setFrame(
      {kPostTableCellMargin, y, width - 2 * kPostTableCellMargin, commentSectionHeight_});
  // The comment labels are placed inside a section of height 0 that clips, so they are not seen.
  commentOneLabel_->setFrame({0, 0, width - 2 * kPostTableCellMargin, 18});
  commentTwoLabel_->setFrame({0, 20, width - 2 * kPostTableCellMargin, 18});
}

}  // namespace tavlin
