#pragma once
// The app's one paging carousel. It shows, a page at a time and swiped sideways, a list of
// pictures (a post's photos with their shop tags, fixed images, the home's featured header
// slides, picture addresses or clothing items' pictures), optionally followed by one page with an
// item's video, or a muted header video playing over the whole view. It counts pages ("2/5"),
// can repeat its slides for endless swiping, can advance by itself every 3 seconds, and tells a
// weak delegate about taps and page changes. Each page is a FeaturedHeaderCollectionCell: the
// carousel decides what a page shows and when its video plays; the cell draws it.
//
// Callers set the content and flags, then reloadData(). At most one picture content is meant to
// be set; when several are, the first of post, coverImages, featuredHeaderInfos, coverImageURLs
// and clothItems wins everywhere (count, pages, taps).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/CollectionReusableView.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/VideoPlayerView.hpp"
#include "src/model/FeaturedHeaderInfo.hpp"

namespace tavlin {

class ClothItem;
class FeaturedHeaderCollectionCell;
class ImageSlideView;
class Post;

// What the carousel tells its owner. Every call has an empty default.
class ImageSlideViewDelegate {
 public:
  virtual ~ImageSlideViewDelegate() = default;
  // A picture page was tapped: its image, none while it loads.
  virtual void imageSlideViewDidTapImage(ImageSlideView& /*view*/,
                                         const std::shared_ptr<kit::Image>& /*image*/) {}
  // The page shown changed or was recomputed; `page` counts from 1.
  virtual void imageSlideViewDidShowPage(ImageSlideView& /*view*/, int /*page*/) {}
  // A picture page was tapped (right after imageSlideViewDidTapImage): the slide, from 0.
  virtual void imageSlideViewDidSelectItemAt(ImageSlideView& /*view*/, int /*index*/) {}
  // The carousel was laid out: the picture shown (shownPictureRect) may have moved, after a new
  // size, another page or the page's picture arriving.
  virtual void imageSlideViewDidLayoutPicture(ImageSlideView& /*view*/) {}
};

class ImageSlideView : public kit::CollectionReusableView,
                       private kelbrin::DisposeLog<ImageSlideView> {
 public:
  static constexpr char kReuseIdentifier[] = "ImageSlideView";
  static constexpr char kIdentifier[] = "ImageSlideView";
  static constexpr char kCollectionIdentifier[] = "ImageSlideView.slides";
  static constexpr char kVideoIdentifier[] = "ImageSlideView.video";
  static constexpr char kVideoThumbIdentifier[] = "ImageSlideView.videoThumb";
  static constexpr char kPageIndicatorIdentifier[] = "ImageSlideView.pageIndicator";
  static constexpr double kAutoScrollInterval = 3;
  static constexpr double kIndicatorCornerRadius = 12.5;
  static constexpr double kTagFadeDuration = 0.3;
  // The page counts as settled only while the view rests this close past a page's left edge.
  static constexpr double kPageSettleTolerance = 5;

  // A carousel laid out in a square of the screen's shorter side, then given `frame`.
  static std::shared_ptr<ImageSlideView> fromNib(const kit::Rect& frame);
  explicit ImageSlideView(std::string reuseIdentifier = kReuseIdentifier);
  ~ImageSlideView() override;

  kit::ContentMode imageContentMode = kit::ContentMode::scaleAspectFill;
  std::weak_ptr<ImageSlideViewDelegate> delegate;

  // Content, in the order of priority.
  std::shared_ptr<Post> post;
  std::optional<std::vector<std::shared_ptr<kit::Image>>> coverImages;
  std::optional<std::vector<FeaturedHeaderInfo>> featuredHeaderInfos;
  std::optional<std::vector<std::string>> coverImageURLs;
  std::optional<std::vector<std::shared_ptr<ClothItem>>> clothItems;
  // An item's video: when it is a web address, one video page follows the last picture page.
  std::optional<std::string> itemVideoUrlString;

  // Passed to each post photo page: its tags can be moved and edited; its picture pinch-zoomed.
  bool isTagEditable = false;
  bool isPinchable = false;

  // Whether the shop tags of post photos are hidden; a change fades the page on screen's tags.
  bool tagsAreHidden() const { return tagsAreHidden_; }
  void setTagsAreHidden(bool hidden);

  // The header video, playing muted over the whole view. Clearing it forgets that it started.
  const std::optional<std::string>& videoURL() const { return videoURL_; }
  void setVideoURL(std::optional<std::string> url);
  std::optional<std::string> videoThumbURL;
  bool videoIsInitialized() const { return videoIsInitialized_; }

  // False keeps the "2/5" indicator hidden.
  bool showPageIndicator = true;
  // How many times the slides repeat in the collection, for endless swiping.
  int slideLoopMultiplier = 1;

  // The real slides of the winning content.
  int slideCount() const;
  // The 1-based page last computed.
  int pageNumber() const { return pageNumber_; }
  // The picture of the page under the collection's content offset, if any.
  std::shared_ptr<kit::Image> currentImage() const;
  // Where the page shown draws its picture, in the view's coordinates: the whole view, but for a
  // picture fitted in (aspect fit), which may leave bands beside it.
  kit::Rect shownPictureRect() const;

  // Rebuilds the pages from the content.
  void reloadData();
  // Shows `row` of the picture section without animation, centred (a looped carousel starts at
  // slideCount() * (slideLoopMultiplier / 2) to have copies on both sides).
  void scrollToRow(int row);

  // Starts the header video muted (hides the video views when there is none to play).
  void playVideo();
  // Resumes the header video this carousel paused, else starts it; nothing before it started.
  void resumeVideo();
  void pauseVideo();

  // Advances a page every 3 seconds (from the last to the first without animation), skipping a
  // tick within half a second of any movement. The timer holds the carousel: an owner stops it
  // when the carousel goes off screen.
  void startAutoScroll();
  void stopAutoScroll();
  bool isAutoScrolling() const { return autoScrollTimer_ != nullptr; }
  // One tick of the auto-scroll, as the timer runs it.
  void updateAutoScroll();

  // Writes "page/count" into the indicator.
  void updatePageIndicator(int page);

  const std::shared_ptr<kit::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<kit::VideoPlayerView>& videoContainer() const { return videoContainer_; }
  const std::shared_ptr<kit::ImageView>& videoThumbImageView() const { return videoThumbImageView_; }
  const std::shared_ptr<kit::Label>& imagePageIndicatorLabel() const { return pageIndicatorLabel_; }
  // The page cell of `row` in `section` (0 pictures, 1 the video) while it is on screen.
  std::shared_ptr<FeaturedHeaderCollectionCell> cellAt(int row, int section = 0) const;

  void layoutSubviews() override;
  void prepareForReuse() override {}
  std::string kindName() const override { return "ImageSlideView"; }

 private:
  class Pages;
  friend class Pages;
  enum class Content { none, post, coverImages, featuredHeaderInfos, coverImageURLs, clothItems };
  Content content() const;
  bool hasItemVideo() const;
  void configurePage(FeaturedHeaderCollectionCell& cell, int slide) const;
  void pageScrolled();
  void recomputePage();
  void showPage(int page);
  // Sizes the page pill to its figures and puts it in the corner of the picture shown.
  void layoutPageIndicator();
  void didSelect(int section, int row);
  std::uintptr_t identity() const { return reinterpret_cast<std::uintptr_t>(this); }

  std::shared_ptr<Pages> pages_;
  std::shared_ptr<kit::CollectionView> collectionView_;
  std::shared_ptr<kit::VideoPlayerView> videoContainer_;
  std::shared_ptr<kit::ImageView> videoThumbImageView_;
  std::shared_ptr<kit::Label> pageIndicatorLabel_;
  std::optional<std::string> videoURL_;
  bool videoIsInitialized_ = false;
  bool tagsAreHidden_ = true;
  int pageNumber_ = 1;
  std::shared_ptr<kit::Timer> autoScrollTimer_;
  double autoScrollWaitTimestamp_ = 0;
  double autoScrollWaitDuration_ = 0.5;
};

}  // namespace tavlin
