/*
 * Shows the home page header as a horizontally paging carousel of slide pictures, with an optional
 * video and its thumbnail over it and an n/m page indicator in the corner. Pages serves the
 * collection as data source and delegate, and it calls back into the view for the slide count,
 * addresses, page tracking and taps. The slides repeat slideLoopMultiplier times, so reloadSlides
 * can start the pager in the middle copy and the user can scroll either way; every index is
 * reduced modulo the slide count. resumeVideo does nothing until playVideo has run, and clearing
 * the video address undoes that.
 */
#include "src/discovery/FeedHeaderSlideView.hpp"

#include <cmath>

#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/discovery/FeaturedHeaderCollectionCell.hpp"
#include "src/discovery/FeedAddress.hpp"
#include "src/discovery/VideoStartMute.hpp"

namespace tavlin {

namespace {

// The page indicator is a 50 by 25 pill set 10 points in from the bottom right corner.
constexpr double kIndicatorWidth = 50;
constexpr double kIndicatorHeight = 25;
constexpr double kIndicatorMargin = 10;
// The page index settles only while the pager rests this close past a page's left edge.
constexpr double kPageSettleTolerance = 5;

}  // namespace

// The carousel's data source and delegate, kept apart so the collection can hold it weakly from
// the moment the view is made.
class FeedHeaderSlideView::Pages : public kit::CollectionViewDataSource,
                                   public kit::CollectionViewDelegateFlowLayout {
 public:
  // Keeps a reference to the view, which owns this object through pages_.
  explicit Pages(FeedHeaderSlideView& owner) : owner_(owner) {}

  int numberOfItemsInSection(kit::CollectionView&, int section) override {
    if (section != 0) return 0;
    const int count = owner_.slideCount();
    // With no slide or one slide the indicator is hidden; with two or more it shows and its text
    // is refreshed.
    if (count < 2) {
      owner_.pageIndicatorLabel_->setAlpha(0);
    } else {
      owner_.pageIndicatorLabel_->setAlpha(1);
      owner_.pageChanged();
    }
    // Every slide is repeated at least once: 3 slides with a multiplier of 100 give 300 items, and
    // a multiplier of 0 gives 3.
    return count * std::max(1, owner_.slideLoopMultiplier);
  }

  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override {
    auto cell = std::static_pointer_cast<FeaturedHeaderCollectionCell>(
        collection.dequeueReusableCell(FeaturedHeaderCollectionCell::kReuseIdentifier, path));
    const int count = owner_.slideCount();
    // The row maps back to a slide, so row 7 of 3 slides shows slide 1.
    cell->configure(count > 0 ? owner_.slideAddress(path.row % count) : std::nullopt);
    return cell;
  }

  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collection,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override {
    // Each item fills the collection's frame, so one page is one slide.
    return collection.frame().size;
  }

  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override {
    if (path.section == 0) owner_.didSelect(path.row);
  }

  // Every scroll step checks again whether the pager rests on a page.
  void scrollViewDidScroll(kit::ScrollView&) override { owner_.pageChanged(); }

 private:
  FeedHeaderSlideView& owner_;
};

FeedHeaderSlideView::FeedHeaderSlideView(std::string reuseIdentifier)
    : kit::CollectionReusableView(std::move(reuseIdentifier)) {
  accessibilityIdentifier = kIdentifier;
  setClipsToBounds(true);
  setBackgroundColor(kit::Color::white());
  auto layout = std::make_shared<kit::CollectionViewFlowLayout>();
  layout->scrollDirection = kit::CollectionViewFlowLayout::ScrollDirection::horizontal;
  layout->minimumLineSpacing = 0;
  layout->minimumInteritemSpacing = 0;
  collectionView_ = std::make_shared<kit::CollectionView>(kit::Rect{}, layout);
  collectionView_->accessibilityIdentifier = kCollectionIdentifier;
  collectionView_->isPagingEnabled = true;
  collectionView_->showsHorizontalScrollIndicator = false;
  collectionView_->setBackgroundColor(kit::Color::white());
  collectionView_->registerCell<FeaturedHeaderCollectionCell>(
      FeaturedHeaderCollectionCell::kReuseIdentifier);
  // Pages is made before the collection is given it as data source and delegate.
  pages_ = std::make_shared<Pages>(*this);
  collectionView_->setDataSource(pages_);
  collectionView_->setDelegate(pages_);
  addSubview(collectionView_);

  videoContainer_ = std::make_shared<kit::VideoPlayerView>();
  videoContainer_->accessibilityIdentifier = kVideoIdentifier;
  videoContainer_->setUserInteractionEnabled(false);
  videoContainer_->setAlpha(0);
  addSubview(videoContainer_);
  videoThumbImageView_ = std::make_shared<kit::ImageView>();
  videoThumbImageView_->accessibilityIdentifier = kVideoThumbIdentifier;
  videoThumbImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  videoThumbImageView_->setClipsToBounds(true);
  videoThumbImageView_->setUserInteractionEnabled(false);
  videoThumbImageView_->setAlpha(0);
  // The thumbnail sits under the video and shows until the first frame covers it.
  insertSubview(videoThumbImageView_, 1);

  pageIndicatorLabel_ = std::make_shared<kit::Label>();
  pageIndicatorLabel_->accessibilityIdentifier = kPageIndicatorIdentifier;
  pageIndicatorLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  pageIndicatorLabel_->setTextColor(kit::Color::white());
  pageIndicatorLabel_->setBackgroundColor(kit::Color{0, 0, 0, 0.4});
  pageIndicatorLabel_->setTextAlignment(kit::TextAlignment::center);
  // Half the height rounds the ends into a pill.
  pageIndicatorLabel_->layer().cornerRadius = kIndicatorHeight / 2;
  pageIndicatorLabel_->setClipsToBounds(true);
  pageIndicatorLabel_->setAlpha(0);
  addSubview(pageIndicatorLabel_);
}

FeedHeaderSlideView::~FeedHeaderSlideView() { videoContainer_->stop(); }

void FeedHeaderSlideView::layoutSubviews() {
  kit::CollectionReusableView::layoutSubviews();
  const auto area = bounds();
  collectionView_->setFrame(area);
  videoContainer_->setFrame(area);
  videoThumbImageView_->setFrame(area);
  // Bounds of 375 by 250 give the frame (315, 215, 50, 25).
  pageIndicatorLabel_->setFrame({area.width() - kIndicatorWidth - kIndicatorMargin,
                                 area.height() - kIndicatorHeight - kIndicatorMargin,
                                 kIndicatorWidth, kIndicatorHeight});
}

void FeedHeaderSlideView::setVideoURL(std::optional<std::string> url) {
  videoURL_ = std::move(url);
  // Without an address the video counts as never started, so resumeVideo does nothing until
  // playVideo runs again.
  if (!videoURL_) videoIsInitialized_ = false;
}

bool FeedHeaderSlideView::hasContent() const {
  // Any one of the four sources counts as content.
  return featuredHeaderInfos || coverImageURLs || videoURL_ || videoThumbURL;
}

void FeedHeaderSlideView::clearContent() {
  coverImageURLs.reset();
  setVideoURL(std::nullopt);
  videoThumbURL.reset();
  featuredHeaderInfos.reset();
}

int FeedHeaderSlideView::slideCount() const {
  // Header infos take precedence over cover addresses when both are set.
  if (featuredHeaderInfos) return static_cast<int>(featuredHeaderInfos->size());
  if (coverImageURLs) return static_cast<int>(coverImageURLs->size());
  return 0;
}

std::optional<std::string> FeedHeaderSlideView::slideAddress(int index) const {
  if (index < 0 || index >= slideCount()) return std::nullopt;
  const auto i = static_cast<std::size_t>(index);
  if (featuredHeaderInfos) return (*featuredHeaderInfos)[i].imageURL;
  return (*coverImageURLs)[i];
}

void FeedHeaderSlideView::reloadSlides(bool startInTheMiddle) {
  collectionView_->reloadData();
  const int count = slideCount();
  if (!startInTheMiddle || count < 1) return;
  // Layout runs first, so the collection's frame and item sizes are known before scrolling.
  layoutIfNeeded();
  collectionView_->layoutIfNeeded();
  // Integer halving picks the start of the middle copy: 3 slides with a multiplier of 100 start at
  // item 150, which is slide 0. A multiplier of 1 starts at item 0.
  const int middle = count * (std::max(1, slideLoopMultiplier) / 2);
  collectionView_->scrollToItem(kit::IndexPath::forItem(middle, 0),
                                kit::CollectionView::ScrollPosition::centeredHorizontally, false);
}

void FeedHeaderSlideView::pageChanged() {
  const double width = collectionView_->frame().width();
  const int count = slideCount();
  if (width <= 0 || count < 1) return;
  const double x = collectionView_->contentOffset().x;
  int page = static_cast<int>(std::trunc(x / width));
  // Between pages, more than 5 points past a left edge, the page number stays as it was.
  if (x - width * page >= kPageSettleTolerance) return;
  // Wraps the page into 0 to count minus 1, negatives included. With a width of 375, x = 56250
  // gives page 150, which is slide 0 and shows as 1. With 3 slides, x = -375 gives page -1, which
  // is slide 2 and shows as 3.
  page = ((page % count) + count) % count;
  pageNumber_ = page + 1;
  updatePageIndicator(pageNumber_);
}

void FeedHeaderSlideView::updatePageIndicator(int page) {
  pageIndicatorLabel_->setText(std::to_string(page) + "/" + std::to_string(slideCount()));
}

void FeedHeaderSlideView::didSelect(int row) {
  const int count = slideCount();
  if (count < 1) return;
  // The delegate is held weakly; if it is gone, the tap is dropped.
  if (const auto listener = delegate.lock())
    listener->imageSlideViewDidSelectItemAt(*this, row % count);
}

void FeedHeaderSlideView::playVideo() {
  // An address that is missing or not usable hides both the video and its thumbnail.
  if (!videoURL_ || !isWebAddress(*videoURL_)) {
    videoContainer_->setAlpha(0);
    videoThumbImageView_->setAlpha(0);
    return;
  }
  videoContainer_->setAlpha(1);
  videoThumbImageView_->setAlpha(1);
  // resumeVideo continues in place only while this value still equals the view's identity.
  lastVideoPlayerHash = identity();
  videoContainer_->play(*videoURL_, true);
  videoIsInitialized_ = true;
  const bool thumbUsable = videoThumbURL && isWebAddress(*videoThumbURL);
  // An unusable thumbnail address passes an empty address to the cache.
  kit::ImageCache::shared().setImage(videoThumbImageView_,
                                     thumbUsable ? videoThumbURL : std::nullopt);
}

void FeedHeaderSlideView::resumeVideo() {
  if (!videoIsInitialized_) return;
  // If the identity matches and the video is paused, playback continues where it stopped; in every
  // other case it restarts through playVideo.
  if (lastVideoPlayerHash == identity() &&
      videoContainer_->status() == kit::VideoPlayerView::Status::paused) {
    videoContainer_->resume();
    return;
  }
  playVideo();
}

void FeedHeaderSlideView::pauseVideo() {
  // Only a playing video is paused; other states are left as they are.
  if (videoContainer_->isPlaying()) videoContainer_->pause();
}

}  // namespace tavlin
