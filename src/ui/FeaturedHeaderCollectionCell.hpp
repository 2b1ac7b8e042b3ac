#pragma once
// One page of a media carousel: a picture, optionally with shop tags placed on it (the photos of
// a post), or a video with its thumbnail and a volume button. The page plays its own video,
// muted or with sound as the app-wide choice says (shouldStartPlayingVideoMuted), and a tap on the
// video toggles the sound and keeps the new choice for every later video. Tag labels sit over
// the picture at the fractions the tag gives; where tags are editable they can be dragged, and
// the tag then keeps the fractions of its new place.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PanGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/VideoPlayerView.hpp"

namespace tavlin {

class PostImageInfo;
class PostImageTag;

class FeaturedHeaderCollectionCell : public kit::CollectionViewCell,
                                     private kelbrin::DisposeLog<FeaturedHeaderCollectionCell> {
 public:
  static constexpr char kReuseIdentifier[] = "FeaturedHeaderCollectionCell";
  static constexpr char kVideoReuseIdentifier[] = "FeaturedHeaderCollectionCell_Video";
  static constexpr char kImageViewIdentifier[] = "FeaturedHeaderCollectionCell.imageView";
  static constexpr char kVideoThumbIdentifier[] = "FeaturedHeaderCollectionCell.videoThumb";
  static constexpr char kVolumeButtonIdentifier[] = "FeaturedHeaderCollectionCell.volumeButton";
  static constexpr char kTagLabelIdentifier[] = "FeaturedHeaderCollectionCell.tag";
  static constexpr char kAudioIconName[] = "icon_audio";
  static constexpr char kNoAudioIconName[] = "icon_no_audio";
  static constexpr double kTagHeight = 25;
  static constexpr double kTagMinimumWidth = 60;
  // How long the volume button stays after a video starts, and after the sound is toggled.
  static constexpr double kVolumeShownOnStart = 5;
  static constexpr double kVolumeShownOnToggle = 3.5;

  enum class MediaMode { image = 0, video = 1 };

  explicit FeaturedHeaderCollectionCell(std::string reuseIdentifier = kReuseIdentifier);
  ~FeaturedHeaderCollectionCell() override;

  MediaMode mediaMode = MediaMode::image;
  std::optional<std::string> itemVideoURL;
  // Told when a picture loaded from an address lands on the page, so that what sits on the
  // picture can follow where it shows.
  std::function<void()> pictureDidArrive;

  // Shows the views of `mediaMode`.
  void applyMediaMode();
  void removeTagLabels();
  // An image page without tags; no or an unusable address leaves the picture empty.
  void configure(const std::optional<std::string>& imageURL);
  // An image page showing a post's photo with its tags.
  void configure(const std::shared_ptr<PostImageInfo>& imageInfo,
                 bool isTagEditable,
                 bool isPinchable);
  void addTagLabel(const std::shared_ptr<PostImageTag>& tag);

  // Starts the page's video from the beginning, or resumes it when this page was the last to
  // start a video and it is paused. Nothing before the first layout, without a video or while it
  // plays.
  void playVideo();
  void pauseVideo();

  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<kit::VideoPlayerView>& videoContainer() const { return videoContainer_; }
  const std::shared_ptr<kit::ImageView>& videoThumbView() const { return videoThumbView_; }
  const std::shared_ptr<kit::Button>& volumeButton() const { return volumeButton_; }
  const std::vector<std::shared_ptr<kit::Label>>& tagLabels() const { return tagLabels_; }
  // The icon the volume button shows now ("icon_audio" or "icon_no_audio"; empty before any).
  const std::string& volumeIconName() const { return volumeIconName_; }
  bool isTagEditable() const { return isTagEditable_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "FeaturedHeaderCollectionCell"; }

 private:
  // The load completion that tells pictureDidArrive.
  kit::ImageCache::Completion arrivalHandler();
  void videoThumbViewTapped(kit::GestureRecognizer& recognizer);
  void tagPan(kit::PanGestureRecognizer& recognizer);
  // A tap on a tag label opens the tag's prompt (Screens::showImageTagPrompt): editable where
  // the tags are, so that a delete takes the tag and its label off the photo and a save renames
  // the label; the tag's details otherwise.
  void tagTapped(kit::GestureRecognizer& recognizer);
  void showVolumeButton(bool muted, double duration);
  void sizeTagLabel(kit::Label& label);
  // Where the photo is drawn in the page: all of it, but for a photo fitted in whole.
  kit::Rect shownPhotoRect() const;
  // Moves (and at most narrows) `label` so that it lies whole inside the photo shown.
  void keepTagLabelInside(kit::Label& label);
  std::uintptr_t identity() const { return reinterpret_cast<std::uintptr_t>(this); }

  std::shared_ptr<kit::ImageView> imageView_;
  std::shared_ptr<kit::VideoPlayerView> videoContainer_;
  std::shared_ptr<kit::ImageView> videoThumbView_;
  std::shared_ptr<kit::Button> volumeButton_;
  std::string volumeIconName_;
  std::vector<std::shared_ptr<kit::Label>> tagLabels_;
  bool subviewsDidSetup_ = false;
  std::shared_ptr<PostImageInfo> imageInfo_;
  bool isTagEditable_ = false;
  int imageTagTagNum_ = 0;
  std::map<int, std::shared_ptr<PostImageTag>> imageTagsFor_;
  kit::Point panningOrigin_;
  // Hides the sound mark a start of the video or a tap on it showed.
  kit::TaskHandle volumeFade_;
};

}  // namespace tavlin
