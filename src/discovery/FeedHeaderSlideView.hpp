#pragma once
// The home screen's header media: a paging carousel of the featured header slides (or plain
// picture addresses), looped by repeating the slides, with a page indicator ("2/5"), or a muted
// header video with its thumbnail playing over the whole header. Used as the header of each home
// page's first section; taps on a slide go to a weak delegate with the slide's index.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/CollectionReusableView.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "src/model/FeaturedHeaderInfo.hpp"

namespace tavlin {

class FeedHeaderSlideView;

class FeedHeaderSlideViewDelegate {
 public:
  virtual ~FeedHeaderSlideViewDelegate() = default;
  // A slide was tapped: its index among the real slides (0-based).
  virtual void imageSlideViewDidSelectItemAt(FeedHeaderSlideView& view, int index) = 0;
};

class FeedHeaderSlideView : public kit::CollectionReusableView,
                            private kelbrin::DisposeLog<FeedHeaderSlideView> {
 public:
  static constexpr char kReuseIdentifier[] = "ImageSlideView";
  static constexpr char kIdentifier[] = "FeedHeaderSlideView";
  static constexpr char kCollectionIdentifier[] = "FeedHeaderSlideView.slides";
  static constexpr char kVideoIdentifier[] = "FeedHeaderSlideView.video";
  static constexpr char kVideoThumbIdentifier[] = "FeedHeaderSlideView.videoThumb";
  static constexpr char kPageIndicatorIdentifier[] = "FeedHeaderSlideView.pageIndicator";

  explicit FeedHeaderSlideView(std::string reuseIdentifier = kReuseIdentifier);
  ~FeedHeaderSlideView() override;

  std::weak_ptr<FeedHeaderSlideViewDelegate> delegate;
  // What the pages show; the slides win when both are set.
  std::optional<std::vector<FeaturedHeaderInfo>> featuredHeaderInfos;
  std::optional<std::vector<std::string>> coverImageURLs;
  std::optional<std::string> videoThumbURL;
  // How many times the slides repeat in the carousel, for endless swiping both ways.
  int slideLoopMultiplier = 1;

  const std::optional<std::string>& videoURL() const { return videoURL_; }
  // Clearing the video also forgets that it was started.
  void setVideoURL(std::optional<std::string> url);
  bool videoIsInitialized() const { return videoIsInitialized_; }

  // Whether anything is set to show.
  bool hasContent() const;
  // Empties every content and forgets the video.
  void clearContent();
  int slideCount() const;
  // The 1-based page last computed.
  int pageNumber() const { return pageNumber_; }

  // Reloads the pages; `startInTheMiddle` puts the first slide in the middle of the repeats.
  void reloadSlides(bool startInTheMiddle);
  // Starts the header video muted (or hides the video views when there is none).
  void playVideo();
  // Goes on with a video this header paused, else starts it; nothing before it was started.
  void resumeVideo();
  void pauseVideo();

  const std::shared_ptr<kit::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<kit::VideoPlayerView>& videoContainer() const { return videoContainer_; }
  const std::shared_ptr<kit::ImageView>& videoThumbImageView() const { return videoThumbImageView_; }
  const std::shared_ptr<kit::Label>& pageIndicatorLabel() const { return pageIndicatorLabel_; }

  void layoutSubviews() override;
  void prepareForReuse() override {}
  std::string kindName() const override { return "FeedHeaderSlideView"; }

 private:
  class Pages;
  friend class Pages;
  std::optional<std::string> slideAddress(int index) const;
  void pageChanged();
  void updatePageIndicator(int page);
  void didSelect(int row);
  std::uintptr_t identity() const { return reinterpret_cast<std::uintptr_t>(this); }

  std::shared_ptr<Pages> pages_;
  std::shared_ptr<kit::CollectionView> collectionView_;
  std::shared_ptr<kit::VideoPlayerView> videoContainer_;
  std::shared_ptr<kit::ImageView> videoThumbImageView_;
  std::shared_ptr<kit::Label> pageIndicatorLabel_;
  std::optional<std::string> videoURL_;
  bool videoIsInitialized_ = false;
  int pageNumber_ = 1;
};

}  // namespace tavlin
