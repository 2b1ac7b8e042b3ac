/*
 * Builds one carousel page from four views stacked over the whole page: the picture view, a video
 * player, a thumbnail over the player that takes the sound taps, and a volume button;
 * applyMediaMode picks which of them show, by alpha. Configuring a picture clears the old tags,
 * switches to image mode and hands the address to the shared image cache; each picture that
 * arrives moves the tag labels back inside the shown photo and tells pictureDidArrive. Tag labels
 * carry a view tag number that keys imageTagsFor_, and taps and drags use it to find the
 * PostImageTag they change. Video waits for the first layoutSubviews, and playVideo compares
 * lastVideoPlayerHash with this cell's address to choose between resuming and starting afresh.
 */
#include "src/ui/FeaturedHeaderCollectionCell.hpp"

#include <algorithm>

#include "kelbrin/PaddingLabel.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/PostImageInfo.hpp"
#include "src/model/PostImageTag.hpp"
#include "src/shell/Screens.hpp"
#include "src/ui/ImageViewZoom.hpp"
#include "src/ui/VideoStartMute.hpp"
#include "src/ui/WebAddress.hpp"

namespace tavlin {

namespace {

constexpr double kVolumeButtonSide = 32;
constexpr double kVolumeButtonMargin = 10;
constexpr double kTagWidthPadding = 14;
constexpr double kTagCornerRadius = 4;
constexpr double kTagFontSize = 15;

}  // namespace

FeaturedHeaderCollectionCell::FeaturedHeaderCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {
  auto content = contentView();
  content->setClipsToBounds(true);
  imageView_ = std::make_shared<kit::ImageView>();
  imageView_->accessibilityIdentifier = kImageViewIdentifier;
  imageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setUserInteractionEnabled(true);
  content->addSubview(imageView_);
  // Pinch zoom is on from the start; the tagged configure turns it on or off per photo.
  ImageViewZoom::setPinchZoomEnabled(*imageView_, true);

  videoContainer_ = std::make_shared<kit::VideoPlayerView>();
  videoContainer_->setBackgroundColor(kit::Color::black());
  content->addSubview(videoContainer_);
  videoThumbView_ = std::make_shared<kit::ImageView>();
  videoThumbView_->accessibilityIdentifier = kVideoThumbIdentifier;
  videoThumbView_->setContentMode(kit::ContentMode::scaleAspectFill);
  videoThumbView_->setClipsToBounds(true);
  // The thumbnail takes the taps that toggle the sound; the cell outlives its recognizer.
  videoThumbView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      [this](kit::GestureRecognizer& recognizer) { videoThumbViewTapped(recognizer); }));
  videoThumbView_->setUserInteractionEnabled(true);
  content->addSubview(videoThumbView_);

  volumeButton_ = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
  volumeButton_->accessibilityIdentifier = kVolumeButtonIdentifier;
  // The button lies over the thumbnail but takes no touches, so a tap on it reaches the
  // thumbnail's recognizer.
  volumeButton_->setUserInteractionEnabled(false);
  content->addSubview(volumeButton_);
  // mediaMode starts as image, so a new cell shows the picture view and hides every video view.
  applyMediaMode();
}

FeaturedHeaderCollectionCell::~FeaturedHeaderCollectionCell() {
  // The pending fade is cancelled first, so it never runs on the button of a cell that is going.
  volumeFade_.cancel();
  removeTagLabels();
  videoContainer_->stop();
}

void FeaturedHeaderCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  imageView_->setFrame(bounds);
  videoContainer_->setFrame(bounds);
  videoThumbView_->setFrame(bounds);
  // The button sits in the bottom-right corner, kVolumeButtonMargin in from both edges: in a 375
  // by 300 page its frame starts at (333, 258).
  volumeButton_->setFrame({bounds.width() - kVolumeButtonSide - kVolumeButtonMargin,
                           bounds.height() - kVolumeButtonSide - kVolumeButtonMargin,
                           kVolumeButtonSide, kVolumeButtonSide});
  // playVideo does nothing until this flag is set, so a video address given before the first
  // layout starts here, once the player has a frame.
  if (!subviewsDidSetup_) {
    subviewsDidSetup_ = true;
    playVideo();
  }
}

void FeaturedHeaderCollectionCell::applyMediaMode() {
  if (mediaMode == MediaMode::video) {
    imageView_->setImage(nullptr);
    imageView_->setAlpha(0);
    videoContainer_->setAlpha(1);
    volumeButton_->setAlpha(1);
    videoThumbView_->setAlpha(1);
    videoThumbView_->setUserInteractionEnabled(true);
    videoThumbView_->setImage(nullptr);
    return;
  }
  // Picture mode drops itemVideoURL, so a later playVideo, pauseVideo or thumbnail tap finds no
  // address and does nothing.
  videoContainer_->setAlpha(0);
  // A page reused for a picture shows no sound mark of the video it showed before.
  volumeFade_.cancel();
  volumeButton_->setAlpha(0);
  videoThumbView_->setAlpha(0);
  videoThumbView_->setUserInteractionEnabled(false);
  itemVideoURL.reset();
  videoThumbView_->setImage(nullptr);
  imageView_->setAlpha(1);
}

void FeaturedHeaderCollectionCell::removeTagLabels() {
  for (const auto& label : tagLabels_)
    label->removeFromSuperview();
  tagLabels_.clear();
  imageTagsFor_.clear();
  // Tag numbers restart at 0 with each configure; the labels and the map are cleared together, so
  // no number points to a tag of the page's earlier use.
  imageTagTagNum_ = 0;
}

kit::ImageCache::Completion FeaturedHeaderCollectionCell::arrivalHandler() {
  // The completion holds the cell only weakly: a load that ends after the cell has gone does
  // nothing.
  std::weak_ptr<FeaturedHeaderCollectionCell> weak = sharedAs<FeaturedHeaderCollectionCell>();
  return [weak](std::shared_ptr<kit::Image> image, std::optional<kit::ImageLoadError> error,
                const std::string&) {
    auto cell = weak.lock();
    // A failed or empty load leaves the labels where they are and does not tell pictureDidArrive.
    if (!cell || !image || error)
      return;
    // The photo's own shape is known now: its tags' labels move inside it.
    for (const auto& label : cell->tagLabels_)
      cell->keepTagLabelInside(*label);
    if (cell->pictureDidArrive)
      cell->pictureDidArrive();
  };
}

void FeaturedHeaderCollectionCell::configure(const std::optional<std::string>& imageURL) {
  removeTagLabels();
  mediaMode = MediaMode::image;
  applyMediaMode();
  imageView_->setUserInteractionEnabled(false);
  const bool usable = imageURL && isWebAddress(*imageURL);
  // Always through the cache, so that a late picture of the page's last use never lands here.
  kit::ImageCache::shared().setImage(imageView_, usable ? imageURL : std::nullopt, nullptr,
                                     arrivalHandler());
}

void FeaturedHeaderCollectionCell::configure(const std::shared_ptr<PostImageInfo>& imageInfo,
                                             bool isTagEditable,
                                             bool isPinchable) {
  removeTagLabels();
  imageInfo_ = imageInfo;
  mediaMode = MediaMode::image;
  applyMediaMode();
  // A post's own image is handed to the cache as well; without a usable address it is set with no
  // completion, so neither the tag labels are moved nor pictureDidArrive is told.
  const auto localImage = imageInfo ? imageInfo->image : nullptr;
  ImageViewZoom::setPinchZoomEnabled(*imageView_, isPinchable);
  // Set before the labels are added, because addTagLabel reads it to decide on the drag
  // recognizer.
  isTagEditable_ = isTagEditable;
  if (imageInfo && imageInfo->imageUrl && isWebAddress(*imageInfo->imageUrl))
    kit::ImageCache::shared().setImage(imageView_, imageInfo->imageUrl, localImage,
                                       arrivalHandler());
  else
    kit::ImageCache::shared().setImage(imageView_, std::nullopt, localImage);
  // With no info the picture is cleared and no tags are shown.
  if (!imageInfo)
    return;
  for (const auto& tag : imageInfo->tags)
    addTagLabel(tag);
}

void FeaturedHeaderCollectionCell::sizeTagLabel(kit::Label& label) {
  label.sizeToFit();
  auto frame = label.frame();
  // The width gets kTagWidthPadding and at least kTagMinimumWidth, the height is always
  // kTagHeight: a title 30 wide gives a label 60 wide, one 80 wide gives 94.
  frame.size = {std::max(frame.width() + kTagWidthPadding, kTagMinimumWidth), kTagHeight};
  label.setFrame(frame);
}

kit::Rect FeaturedHeaderCollectionCell::shownPhotoRect() const {
  const kit::Rect page = contentView()->bounds();
  const auto& image = imageView_->image();
  // Only a photo fitted in whole leaves bands; for any other content mode, or no image, or an
  // image with no width or height, the whole page counts.
  if (!image || imageView_->contentMode() != kit::ContentMode::scaleAspectFit ||
      image->size().width <= 0 || image->size().height <= 0)
    return page;
  // A photo fitted in whole leaves bands beside it (or above and below it).
  const double scale =
      std::min(page.width() / image->size().width, page.height() / image->size().height);
  const double width = image->size().width * scale;
  const double height = image->size().height * scale;
  return {page.midX() - width / 2, page.midY() - height / 2, width, height};
}

void FeaturedHeaderCollectionCell::keepTagLabelInside(kit::Label& label) {
  const kit::Rect area = shownPhotoRect();
  if (area.width() <= 0 || area.height() <= 0)
    return;  // not laid out yet: nothing to keep it inside
  kit::Rect frame = label.frame();
  // Narrowing first keeps the x range of std::clamp valid; for y, std::max pins a label taller
  // than the photo to its top rather than giving std::clamp a low bound above the high one. In a
  // photo from x 50 to 350, a label 60 wide at x 320 moves to 290.
  frame.size.width = std::min(frame.width(), area.width());
  frame.origin.x = std::clamp(frame.minX(), area.minX(), area.maxX() - frame.width());
  frame.origin.y =
      std::clamp(frame.minY(), area.minY(), std::max(area.minY(), area.maxY() - frame.height()));
  label.setFrame(frame);
}

void FeaturedHeaderCollectionCell::addTagLabel(const std::shared_ptr<PostImageTag>& tag) {
  if (!tag)
    return;
  auto label = std::make_shared<kelbrin::PaddingLabel>();
  label->accessibilityIdentifier = kTagLabelIdentifier;
  label->setText(tag->title);
  label->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", kTagFontSize));
  label->setTextColor(kit::Color::white());
  label->setBackgroundColor(kit::Color::black());
  label->setTextAlignment(kit::TextAlignment::center);
  sizeTagLabel(*label);
  const auto size = bounds().size;
  // The tag's position is a fraction of the page: x 0.5, y 0.25 in a 400 by 300 page centres the
  // label at (200, 75).
  label->setCenter({tag->xPosition * size.width, tag->yPosition * size.height});
  // A tag near the photo's edge keeps its words whole: its label moves in from the edge.
  keepTagLabelInside(*label);
  label->layer().cornerRadius = kTagCornerRadius;
  label->setClipsToBounds(true);
  // Only editable tags can be dragged; every tag takes taps.
  if (isTagEditable_) {
    auto pan = std::make_shared<kit::PanGestureRecognizer>(
        [this](kit::GestureRecognizer& r) { tagPan(static_cast<kit::PanGestureRecognizer&>(r)); });
    label->addGestureRecognizer(pan);
  }
  label->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      [this](kit::GestureRecognizer& r) { tagTapped(r); }));
  label->setUserInteractionEnabled(true);
  // The number is both the label's view tag and its key in imageTagsFor_; numbers are never reused
  // within one configuration, even after a delete.
  label->setTag(imageTagTagNum_);
  imageTagsFor_[imageTagTagNum_] = tag;
  ++imageTagTagNum_;
  tagLabels_.push_back(label);
  // Added after the image and video views, so labels lie above them.
  contentView()->addSubview(label);
}

void FeaturedHeaderCollectionCell::tagTapped(kit::GestureRecognizer& recognizer) {
  const auto& show = Screens::shared().showImageTagPrompt;
  auto label = std::dynamic_pointer_cast<kit::Label>(recognizer.view());
  // With no prompt registered, or a tap that has not ended, nothing opens.
  if (recognizer.state() != kit::GestureRecognizer::State::ended || !show || !label)
    return;
  const auto found = imageTagsFor_.find(label->tag());
  if (found == imageTagsFor_.end())
    return;
  const auto tag = found->second;
  if (!isTagEditable_) {
    // A read-only prompt, with no delete or save callbacks.
    show(tag, false, {}, {});
    return;
  }
  // The callbacks hold the cell, label and tag weakly, so the prompt keeps none of them alive; if
  // any has gone, a callback does nothing.
  std::weak_ptr<FeaturedHeaderCollectionCell> weak = sharedAs<FeaturedHeaderCollectionCell>();
  std::weak_ptr<kit::Label> weakLabel = label;
  std::weak_ptr<PostImageTag> weakTag = tag;
  auto deleted = [weak, weakLabel, weakTag] {
    auto self = weak.lock();
    auto shown = weakLabel.lock();
    auto removed = weakTag.lock();
    if (!self || !shown || !removed)
      return;
    // The tag also leaves the post's image info, so a later configure with that info does not
    // bring it back.
    if (self->imageInfo_)
      std::erase(self->imageInfo_->tags, removed);
    std::erase(self->tagLabels_, shown);
    self->imageTagsFor_.erase(shown->tag());
    shown->removeFromSuperview();
  };
  auto saved = [weak, weakLabel, weakTag] {
    auto self = weak.lock();
    auto shown = weakLabel.lock();
    auto renamed = weakTag.lock();
    if (!self || !shown || !renamed)
      return;
    // The label keeps its centre while its width follows the new title, then moves back inside the
    // photo if it grew past an edge.
    const auto centre = shown->center();
    shown->setText(renamed->title);
    self->sizeTagLabel(*shown);
    shown->setCenter(centre);
    self->keepTagLabelInside(*shown);
  };
  show(tag, true, deleted, saved);
}

void FeaturedHeaderCollectionCell::tagPan(kit::PanGestureRecognizer& recognizer) {
  const auto label = recognizer.view();
  if (!label)
    return;
  // Translation is the total since the drag began, in content-view terms, so each change sets the
  // frame from panningOrigin_ rather than adding up steps: an origin of (100, 40) dragged by (30,
  // -10) lands at (130, 30).
  const auto translation = recognizer.translation(contentView().get());
  using State = kit::GestureRecognizer::State;
  switch (recognizer.state()) {
    case State::began:
      panningOrigin_ = label->frame().origin;
      break;
    case State::changed: {
      auto frame = label->frame();
      frame.origin = {panningOrigin_.x + translation.x, panningOrigin_.y + translation.y};
      label->setFrame(frame);
      if (auto shown = std::dynamic_pointer_cast<kit::Label>(label))
        keepTagLabelInside(*shown);
      break;
    }
    case State::ended:
    case State::cancelled: {
      const auto found = imageTagsFor_.find(label->tag());
      if (found == imageTagsFor_.end())
        break;
      // The centre is stored as fractions of the image view, the inverse of addTagLabel: a centre
      // of (200, 150) in 400 by 300 gives 0.5 and 0.5. A view with no size is skipped so nothing
      // divides by zero.
      const auto size = imageView_->bounds().size;
      if (size.width <= 0 || size.height <= 0)
        break;
      found->second->xPosition = label->center().x / size.width;
      found->second->yPosition = label->center().y / size.height;
      break;
    }
    default:
      break;
  }
}

void FeaturedHeaderCollectionCell::showVolumeButton(bool muted, double duration) {
  volumeIconName_ = muted ? kNoAudioIconName : kAudioIconName;
  volumeButton_->setImage(kit::Image::named(volumeIconName_), kit::ControlState::normal);
  // The earlier fade is cancelled so it cannot hide the button before this showing's own duration
  // ends; the new handle lets the next call or a switch to a picture cancel it.
  volumeFade_.cancel();
  volumeFade_ = kelbrin::UIUtil::flash(*volumeButton_, duration);
}

void FeaturedHeaderCollectionCell::playVideo() {
  if (!subviewsDidSetup_ || !itemVideoURL || !isWebAddress(*itemVideoURL))
    return;
  if (videoContainer_->isPlaying())
    return;
  // Resuming keeps the player's own mute state; a fresh start takes the app-wide choice and
  // records this cell as the last to start a video.
  if (lastVideoPlayerHash == identity() &&
      videoContainer_->status() == kit::VideoPlayerView::Status::paused) {
    showVolumeButton(videoContainer_->isMuted(), kVolumeShownOnStart);
    videoContainer_->resume();
    return;
  }
  const bool muted = shouldStartPlayingVideoMuted();
  videoContainer_->play(*itemVideoURL, muted);
  showVolumeButton(muted, kVolumeShownOnStart);
  lastVideoPlayerHash = identity();
}

void FeaturedHeaderCollectionCell::pauseVideo() {
  if (itemVideoURL && isWebAddress(*itemVideoURL) && videoContainer_->isPlaying())
    videoContainer_->pause();
}

void FeaturedHeaderCollectionCell::videoThumbViewTapped(kit::GestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  if (!itemVideoURL || !isWebAddress(*itemVideoURL))
    return;
  // The player's current mute state is flipped and kept as the app-wide choice, so later videos
  // start the same way.
  const bool muted = !videoContainer_->isMuted();
  videoContainer_->setMuted(muted);
  setStartPlayingVideoMuted(muted);
  showVolumeButton(muted, kVolumeShownOnToggle);
}

}  // namespace tavlin
