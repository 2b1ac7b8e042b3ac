/*
 * Implements the carousel as a horizontally paging collection. The nested Pages object is both its
 * data source and its delegate: it answers counts and cells from the owner's content and passes
 * taps, appearance and scrolling back to the owner. Section 0 holds the picture pages, repeated
 * slideLoopMultiplier times. Section 1 exists only with an item video and holds one video page.
 * Scrolling and layout work out a 1-based page, which is stored, reported to the delegate and
 * written into the page pill placed in the corner of shownPictureRect. The header video and its
 * thumbnail are separate views stacked over the collection, and a repeating timer drives
 * auto-scroll.
 */
#include "src/ui/ImageSlideView.hpp"

#include <algorithm>
#include <cmath>

#include "kelbrin/Log.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/CollectionViewDataSource.hpp"
#include "platform/ui/CollectionViewDelegateFlowLayout.hpp"
#include "platform/ui/CollectionViewFlowLayout.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/ImageCache.hpp"
#include "platform/ui/Screen.hpp"
#include "src/model/ClothItem.hpp"
#include "src/model/Post.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/VideoStartMute.hpp"
#include "src/ui/WebAddress.hpp"

namespace tavlin {

namespace {

// Full-size pill: a fixed 50 by 25 box set 10 points in from the picture's corner, its text at 13
// points.
constexpr double kIndicatorWidth = 50;
constexpr double kIndicatorHeight = 25;
constexpr double kIndicatorMargin = 10;
constexpr double kIndicatorFontSize = 13;
// A carousel narrower than this is a grid's tile: a garment's picture cut to fill it leaves only
// a strip of its ground beside the hem, a fifth of the tile wide, and the page pill is a smaller
// one, as wide as its figures, pressed into that corner (where a count of one figure fits).
constexpr double kCompactCarouselWidth = 240;
// Compact pill: its width is the measured text plus this padding on each side, 4 points in from
// the corner.
constexpr double kCompactIndicatorHeight = 20;
constexpr double kCompactIndicatorMargin = 4;
constexpr double kCompactIndicatorPadding = 5;
constexpr double kCompactIndicatorFontSize = 11;

// pageScrolled and updateAutoScroll both read this clock, so a scroll's timestamp and a timer tick
// compare on one scale.
double now() {
  return kit::MainQueue::shared()->now();
}

}  // namespace

// The carousel's data source and delegate, kept apart so that the collection can hold them
// weakly from the moment the view is made.
class ImageSlideView::Pages : public kit::CollectionViewDataSource,
                              public kit::CollectionViewDelegateFlowLayout {
 public:
  // Holds the owner by reference; the owner keeps this object alive through pages_.
  explicit Pages(ImageSlideView& owner) : owner_(owner) {}

  // The second section, with the single video page, exists only when itemVideoUrlString is a web
  // address.
  int numberOfSections(kit::CollectionView&) override { return owner_.hasItemVideo() ? 2 : 1; }

  // Besides counting, each reload of section 0 hides the pill for fewer than 2 slides, else shows
  // it and recomputes the page. Example: 5 slides with slideLoopMultiplier 3 give 15 items; a
  // multiplier of 0 or less counts as 1.
  int numberOfItemsInSection(kit::CollectionView&, int section) override {
    if (section == 1)
      return 1;
    if (section != 0)
      return 0;
    const int count = owner_.slideCount();
    if (count < 2) {
      owner_.pageIndicatorLabel_->setAlpha(0);
    } else {
      owner_.pageIndicatorLabel_->setAlpha(1);
      owner_.recomputePage();
    }
    return count * std::max(1, owner_.slideLoopMultiplier);
  }

  std::shared_ptr<kit::CollectionViewCell> cellForItemAt(kit::CollectionView& collection,
                                                         const kit::IndexPath& path) override {
    // A row maps to its slide by row % count: with 5 slides, row 12 shows slide 2. The count > 0
    // check keeps the modulo from dividing by zero.
    if (path.section == 0) {
      auto cell = std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(
          collection.dequeueReusableCell(FeaturedHeaderCollectionCell::kReuseIdentifier, path));
      const int count = owner_.slideCount();
      if (cell && count > 0) {
        cell->imageView()->setContentMode(owner_.imageContentMode);
        // The page pill sits in the corner of the picture shown, known once it has arrived.
        std::weak_ptr<kit::View> carousel = owner_.sharedAs<kit::View>();
        cell->pictureDidArrive = [carousel] {
          if (auto view = carousel.lock())
            view->setNeedsLayout();
        };
        owner_.configurePage(*cell, path.row % count);
        return cell;
      }
    } else if (path.section == 1) {
      auto cell = std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(
          collection.dequeueReusableCell(FeaturedHeaderCollectionCell::kVideoReuseIdentifier,
                                         path));
      // The video page drops any tag labels left from a picture page and switches the cell to its
      // video mode.
      if (cell && owner_.itemVideoUrlString) {
        cell->removeTagLabels();
        cell->mediaMode = FeaturedHeaderCollectionCell::MediaMode::video;
        cell->applyMediaMode();
        cell->itemVideoURL = owner_.itemVideoUrlString;
        return cell;
      }
      // The warning is logged only when the address is missing; a dequeue whose cell is not a
      // FeaturedHeaderCollectionCell falls through silently.
      if (!owner_.itemVideoUrlString)
        kelbrin::Log::log("failed to get item video url string.", kelbrin::Log::Level::warning,
                          "collectionView(_:cellForItemAt:)");
    }
    // A blank plain cell, so the collection always receives a cell even when a page cannot be
    // built.
    return std::make_shared<kit::CollectionViewCell>();
  }

  std::optional<kit::Size> sizeForItemAt(kit::CollectionView& collection,
                                         kit::CollectionViewLayout&,
                                         const kit::IndexPath&) override {
    // Every page is exactly the collection's size, which the page arithmetic relies on when it
    // divides the offset by the frame width.
    return collection.frame().size;
  }
  std::optional<kit::EdgeInsets> insetForSectionAt(kit::CollectionView&,
                                                   kit::CollectionViewLayout&,
                                                   int section) override {
    kelbrin::Log::log("section: " + std::to_string(section), kelbrin::Log::Level::trace,
                      "collectionView(_:layout:insetForSectionAt:)");
    return kit::EdgeInsets{};
  }
  std::optional<double> minimumLineSpacingForSectionAt(kit::CollectionView&,
                                                       kit::CollectionViewLayout&,
                                                       int) override {
    return 0.0;
  }
  std::optional<double> minimumInteritemSpacingForSectionAt(kit::CollectionView&,
                                                            kit::CollectionViewLayout&,
                                                            int) override {
    return 0.0;
  }

  void didSelectItemAt(kit::CollectionView&, const kit::IndexPath& path) override {
    owner_.didSelect(path.section, path.row);
  }

  // A page swiped into view starts its cell's video and takes the current tag visibility at once,
  // without a fade, so it matches what setTagsAreHidden last set.
  void willDisplayCell(kit::CollectionView&,
                       kit::CollectionViewCell& cell,
                       const kit::IndexPath&) override {
    auto* page = dynamic_cast<FeaturedHeaderCollectionCell*>(&cell);
    if (!page)
      return;
    page->playVideo();
    for (const auto& label : page->tagLabels())
      label->setAlpha(owner_.tagsAreHidden_ ? 0 : 1);
  }

  // Only pages that carry an item video are paused when they leave the screen.
  void didEndDisplayingCell(kit::CollectionView&,
                            kit::CollectionViewCell& cell,
                            const kit::IndexPath&) override {
    if (auto* page = dynamic_cast<FeaturedHeaderCollectionCell*>(&cell); page && page->itemVideoURL)
      page->pauseVideo();
  }

  // Called on every scroll step, including the steps of auto-scroll's animated moves.
  void scrollViewDidScroll(kit::ScrollView&) override { owner_.pageScrolled(); }

 private:
  ImageSlideView& owner_;
};

// Built through the default constructor, which first sizes the view to a screen square; the given
// frame then replaces that square.
std::shared_ptr<ImageSlideView> ImageSlideView::fromNib(const kit::Rect& frame) {
  auto view = std::make_shared<ImageSlideView>();
  view->setFrame(frame);
  return view;
}

ImageSlideView::ImageSlideView(std::string reuseIdentifier)
    : kit::CollectionReusableView(std::move(reuseIdentifier)) {
  accessibilityIdentifier = kIdentifier;
  setClipsToBounds(true);
  setBackgroundColor(kit::Color::white());
  // Laid out in a square of the screen's shorter side until the owner gives it a frame.
  const double side = UIUtil::screenSide();
  setFrame({0, 0, side, side});

  // With zero spacing, page n starts exactly at n times the width, which recomputePage and
  // pageScrolled assume.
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
  collectionView_->registerCell<FeaturedHeaderCollectionCell>(
      FeaturedHeaderCollectionCell::kVideoReuseIdentifier);
  // pages_ is the strong reference that keeps the data source and delegate alive while the
  // collection holds them.
  pages_ = std::make_shared<Pages>(*this);
  collectionView_->setDataSource(pages_);
  collectionView_->setDelegate(pages_);
  addSubview(collectionView_);

  // The video and thumbnail ignore touches, so taps and swipes fall through to the collection
  // beneath them.
  videoContainer_ = std::make_shared<kit::VideoPlayerView>();
  videoContainer_->accessibilityIdentifier = kVideoIdentifier;
  videoContainer_->setUserInteractionEnabled(false);
  addSubview(videoContainer_);
  videoThumbImageView_ = std::make_shared<kit::ImageView>();
  videoThumbImageView_->accessibilityIdentifier = kVideoThumbIdentifier;
  videoThumbImageView_->setContentMode(kit::ContentMode::scaleAspectFill);
  videoThumbImageView_->setClipsToBounds(true);
  videoThumbImageView_->setUserInteractionEnabled(false);
  // The thumbnail sits under the video and shows until the first frame covers it.
  insertSubview(videoThumbImageView_, 1);

  // The pill starts hidden; numberOfItemsInSection shows it once there are at least 2 slides.
  pageIndicatorLabel_ = std::make_shared<kit::Label>();
  pageIndicatorLabel_->accessibilityIdentifier = kPageIndicatorIdentifier;
  pageIndicatorLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", kIndicatorFontSize));
  pageIndicatorLabel_->setTextColor(kit::Color::white());
  // Dark enough under its white words for them to read on the lightest picture (4.5:1).
  pageIndicatorLabel_->setBackgroundColor(kit::Color{0, 0, 0, 0.55});
  pageIndicatorLabel_->setTextAlignment(kit::TextAlignment::center);
  // A radius of 12.5 is half the full pill's 25-point height, which gives it round ends.
  pageIndicatorLabel_->layer().cornerRadius = kIndicatorCornerRadius;
  pageIndicatorLabel_->setClipsToBounds(true);
  pageIndicatorLabel_->setAlpha(0);
  addSubview(pageIndicatorLabel_);

  // With no header video yet this hides the video and its thumbnail.
  playVideo();
}

// Invalidating the timer stops further ticks; the video is stopped along with the carousel.
ImageSlideView::~ImageSlideView() {
  if (autoScrollTimer_)
    autoScrollTimer_->invalidate();
  videoContainer_->stop();
}

void ImageSlideView::layoutSubviews() {
  kit::CollectionReusableView::layoutSubviews();
  const auto area = bounds();
  // Compared before the frame is set below; comparing after setFrame would never see a change.
  const bool resized = !(collectionView_->frame().size == area.size);
  collectionView_->setFrame(area);
  videoContainer_->setFrame(area);
  videoThumbImageView_->setFrame(area);
  layoutPageIndicator();
  // Pages are the view's size: a new size lays them out again, and a carousel reloaded before it
  // had a width learns its page now.
  if (resized) {
    // Invalidating makes the layout ask sizeForItemAt again, so the pages take the new size.
    collectionView_->collectionViewLayout()->invalidateLayout();
    if (slideCount() >= 2)
      recomputePage();
  }
  if (const auto listener = delegate.lock())
    listener->imageSlideViewDidLayoutPicture(*this);
}

// Example: a compact 200 by 200 carousel showing "2/5" measured 20 wide gives a pill 20 + 2 × 5 =
// 30 wide and 20 high at (200 − 30 − 4, 200 − 20 − 4) = (166, 176). std::max keeps the pill at 0
// when the picture is narrower than the pill and its margin.
void ImageSlideView::layoutPageIndicator() {
  const auto area = bounds();
  // In the bottom right-hand corner of the picture shown, which a picture fitted in leaves
  // short of the view's own; never past the view's edges.
  const kit::Rect picture = shownPictureRect();
  const bool compact = area.width() < kCompactCarouselWidth;
  // The font is set before measuring, so sizeThatFits measures the text at the size it will be
  // drawn.
  pageIndicatorLabel_->setFont(kit::Font::namedOrSystem(
      "AvenirNext-Medium", compact ? kCompactIndicatorFontSize : kIndicatorFontSize));
  const double height = compact ? kCompactIndicatorHeight : kIndicatorHeight;
  const double margin = compact ? kCompactIndicatorMargin : kIndicatorMargin;
  // ceil rounds the measured width up to a whole point, so the pill is never narrower than its
  // text.
  const double width =
      compact ? std::ceil(pageIndicatorLabel_->sizeThatFits({area.width(), height}).width) +
                    2 * kCompactIndicatorPadding
              : kIndicatorWidth;
  pageIndicatorLabel_->setFrame({std::max(0.0, picture.maxX() - width - margin),
                                 std::max(0.0, picture.maxY() - height - margin), width, height});
}

// Optionals count as set even when empty: coverImages holding an empty vector still wins over
// clothItems, and slideCount is then 0.
ImageSlideView::Content ImageSlideView::content() const {
  if (post)
    return Content::post;
  if (coverImages)
    return Content::coverImages;
  if (featuredHeaderInfos)
    return Content::featuredHeaderInfos;
  if (coverImageURLs)
    return Content::coverImageURLs;
  if (clothItems)
    return Content::clothItems;
  return Content::none;
}

int ImageSlideView::slideCount() const {
  switch (content()) {
    case Content::post:
      return static_cast<int>(post->imagesInfo.size());
    case Content::coverImages:
      return static_cast<int>(coverImages->size());
    case Content::featuredHeaderInfos:
      return static_cast<int>(featuredHeaderInfos->size());
    case Content::coverImageURLs:
      return static_cast<int>(coverImageURLs->size());
    case Content::clothItems:
      return static_cast<int>(clothItems->size());
    case Content::none:
      break;
  }
  return 0;
}

bool ImageSlideView::hasItemVideo() const {
  return itemVideoUrlString && isWebAddress(*itemVideoUrlString);
}

// slide must lie in [0, slideCount()); the callers pass row % count.
void ImageSlideView::configurePage(FeaturedHeaderCollectionCell& cell, int slide) const {
  const auto i = static_cast<std::size_t>(slide);
  const auto showImage = [&cell](const std::shared_ptr<kit::Image>& image) {
    cell.removeTagLabels();
    cell.mediaMode = FeaturedHeaderCollectionCell::MediaMode::image;
    cell.applyMediaMode();
    // Through the cache, so that a late picture of the page's last use never lands here.
    kit::ImageCache::shared().setImage(cell.imageView(), std::nullopt, image);
  };
  switch (content()) {
    case Content::post:
      cell.configure(post->imagesInfo[i], isTagEditable, isPinchable);
      break;
    case Content::coverImages:
      showImage((*coverImages)[i]);
      break;
    case Content::featuredHeaderInfos:
      cell.configure(std::optional<std::string>((*featuredHeaderInfos)[i].imageURL));
      cell.imageView()->setUserInteractionEnabled(false);
      break;
    case Content::coverImageURLs:
      cell.configure(std::optional<std::string>((*coverImageURLs)[i]));
      break;
    case Content::clothItems: {
      const auto& item = (*clothItems)[i];
      // A clothing item shows its in-memory image if it has one, else its first detail image
      // address. An item with neither, or a null item, configures the cell with no address.
      if (item && item->image) {
        showImage(item->image);
      } else {
        std::optional<std::string> address;
        if (item && !item->detailImageURLs.empty())
          address = item->detailImageURLs.front();
        cell.configure(address);
      }
      break;
    }
    case Content::none:
      break;
  }
}

// The probe point sits one point inside the offset, so it falls within the page at the left edge
// rather than on the boundary between two pages. The result is null when that cell is off screen
// or not a page cell.
std::shared_ptr<kit::Image> ImageSlideView::currentImage() const {
  const auto offset = collectionView_->contentOffset();
  const auto path = collectionView_->indexPathForItem({offset.x + 1, offset.y + 1});
  if (!path)
    return nullptr;
  auto cell = std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(
      collectionView_->cellForItem(*path));
  return cell ? cell->imageView()->image() : nullptr;
}

// Only aspect fit can leave empty bands. Example: a 300 by 300 view and a 600 by 400 image give
// scale min(0.5, 0.75) = 0.5, so a 300 by 200 picture at (0, 50). An image with no size returns
// the whole area.
kit::Rect ImageSlideView::shownPictureRect() const {
  const kit::Rect area({0, 0}, bounds().size);
  if (imageContentMode != kit::ContentMode::scaleAspectFit)
    return area;
  // The page's own picture: a post's photo as it is held, else what its page shows.
  std::shared_ptr<kit::Image> image;
  // pageNumber_ counts from 1, so it is turned back into a slide index before indexing the post's
  // photos.
  const int page = pageNumber_ - 1;
  if (content() == Content::post && page >= 0 && page < slideCount() &&
      post->imagesInfo[static_cast<std::size_t>(page)])
    image = post->imagesInfo[static_cast<std::size_t>(page)]->image;
  if (!image)
    image = currentImage();
  if (!image || image->size().width <= 0 || image->size().height <= 0)
    return area;
  const double scale = std::min(area.width() / image->size().width,
                                area.height() / image->size().height);
  const double width = image->size().width * scale;
  const double height = image->size().height * scale;
  return {(area.width() - width) / 2, (area.height() - height) / 2, width, height};
}

std::shared_ptr<FeaturedHeaderCollectionCell> ImageSlideView::cellAt(int row, int section) const {
  return std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(
      collectionView_->cellForItem(kit::IndexPath::forItem(row, section)));
}

void ImageSlideView::reloadData() {
  collectionView_->reloadData();
}

// Lays out both views first, so the collection has a size and its items before it scrolls. A row
// outside section 0 is ignored.
void ImageSlideView::scrollToRow(int row) {
  layoutIfNeeded();
  collectionView_->layoutIfNeeded();
  if (row < 0 || row >= collectionView_->numberOfItemsInSection(0))
    return;
  collectionView_->scrollToItem(kit::IndexPath::forItem(row, 0),
                                kit::CollectionView::ScrollPosition::centeredHorizontally, false);
}

// Example: width 300, offset 3900 and 5 slides give item 13, then slide 13 % 5 = 3, shown as page
// 4. The double modulo keeps the slide in range even when the item index is negative.
void ImageSlideView::recomputePage() {
  const double width = collectionView_->frame().width();
  const int count = slideCount();
  if (width <= 0 || count < 1)
    return;
  const int page = static_cast<int>(std::trunc(collectionView_->contentOffset().x / width));
  showPage(((page % count) + count) % count + 1);
}

// Every scroll restamps the wait time, so auto-scroll holds off after a touch. The page is
// reported only when the offset rests within kPageSettleTolerance past a page edge. Example: with
// width 300, x = 601 gives item 2 with 1 point over, so page 3 is shown; x = 650 leaves 50 over
// and changes nothing.
void ImageSlideView::pageScrolled() {
  autoScrollWaitTimestamp_ = now();
  const double width = collectionView_->frame().width();
  if (width <= 0)
    return;
  const double x = collectionView_->contentOffset().x;
  int page = static_cast<int>(std::trunc(x / width));
  if (x - width * page >= kPageSettleTolerance)
    return;
  const int count = slideCount();
  // With no slides the raw item index is kept as it is.
  if (count >= 1)
    page = ((page % count) + count) % count;
  showPage(page + 1);
}

void ImageSlideView::showPage(int page) {
  pageNumber_ = page;
  if (const auto listener = delegate.lock())
    listener->imageSlideViewDidShowPage(*this, page);
  updatePageIndicator(page);
}

// This only hides the pill; showing it happens in numberOfItemsInSection. The total in the text is
// the real slide count, not the repeated item count.
void ImageSlideView::updatePageIndicator(int page) {
  if (!showPageIndicator)
    pageIndicatorLabel_->setAlpha(0);
  pageIndicatorLabel_->setText(std::to_string(page) + "/" + std::to_string(slideCount()));
  layoutPageIndicator();
  // It follows the page's picture.
  setNeedsLayout();
}

// The image is null when the tapped cell is not on screen or has no picture yet. The two delegate
// calls come in a fixed order, and the index passed is the real slide, row % count.
void ImageSlideView::didSelect(int section, int row) {
  kelbrin::Log::log("collection cell is tapped...", kelbrin::Log::Level::trace,
                    "collectionView(_:didSelectItemAt:)");
  if (section == 0) {
    const int count = slideCount();
    if (count < 1)
      return;
    const auto cell = cellAt(row, 0);
    const auto image = cell ? cell->imageView()->image() : nullptr;
    if (const auto listener = delegate.lock()) {
      listener->imageSlideViewDidTapImage(*this, image);
    }
    if (const auto listener = delegate.lock())
      listener->imageSlideViewDidSelectItemAt(*this, row % count);
  } else if (section == 1) {
    if (const auto cell = cellAt(row, 1))
      cell->playVideo();
  }
}

// The flag is stored first, so pages swiped in later apply it in willDisplayCell. Only the first
// visible cell is animated.
void ImageSlideView::setTagsAreHidden(bool hidden) {
  tagsAreHidden_ = hidden;
  const auto visible = collectionView_->visibleCells();
  if (visible.empty())
    return;
  auto page = std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(visible.front());
  if (!page || page->tagLabels().empty())
    return;
  const auto labels = page->tagLabels();
  kit::View::animate(kTagFadeDuration, [labels, hidden] {
    for (const auto& label : labels)
      label->setAlpha(hidden ? 0 : 1);
  });
}

// Clearing the address also clears videoIsInitialized_, so resumeVideo does nothing until
// playVideo starts a video again.
void ImageSlideView::setVideoURL(std::optional<std::string> url) {
  videoURL_ = std::move(url);
  if (!videoURL_)
    videoIsInitialized_ = false;
}

// Without a web address both video views are hidden and nothing else changes. Otherwise this
// records the carousel's identity for resumeVideo, starts playback and sets the thumbnail, which
// is cleared when its address is unusable.
void ImageSlideView::playVideo() {
  if (!videoURL_ || !isWebAddress(*videoURL_)) {
    videoContainer_->setAlpha(0);
    videoThumbImageView_->setAlpha(0);
    return;
  }
  videoContainer_->setAlpha(1);
  videoThumbImageView_->setAlpha(1);
  lastVideoPlayerHash = identity();
  videoContainer_->play(*videoURL_, true);
  videoIsInitialized_ = true;
  const bool thumbUsable = videoThumbURL && isWebAddress(*videoThumbURL);
  kit::ImageCache::shared().setImage(videoThumbImageView_,
                                     thumbUsable ? videoThumbURL : std::nullopt);
}

// The player is resumed only if this carousel was the last to start it and it is paused. Any other
// state restarts the video from playVideo.
void ImageSlideView::resumeVideo() {
  if (!videoIsInitialized_)
    return;
  if (lastVideoPlayerHash == identity() &&
      videoContainer_->status() == kit::VideoPlayerView::Status::paused) {
    videoContainer_->resume();
    return;
  }
  playVideo();
}

void ImageSlideView::pauseVideo() {
  if (videoContainer_->isPlaying())
    videoContainer_->pause();
}

// Fewer than 2 slides never scroll. The wait stamp is reset so the first tick is not held back,
// and any old timer is stopped first so only one runs.
void ImageSlideView::startAutoScroll() {
  if (slideCount() < 2) {
    kelbrin::Log::printLater([] { return "skip auto scroll, reason: image count is less than 2."; });
    return;
  }
  autoScrollWaitTimestamp_ = 0;
  stopAutoScroll();
  // The timer holds the carousel weakly: a carousel its owner let go stops scrolling with it.
  std::weak_ptr<ImageSlideView> weak =
      std::static_pointer_cast<ImageSlideView>(shared_from_this());
  autoScrollTimer_ = kit::Timer::scheduled(kAutoScrollInterval, true, [weak](kit::Timer& timer) {
    if (auto self = weak.lock())
      self->updateAutoScroll();
    else
      timer.invalidate();
  });
}

void ImageSlideView::stopAutoScroll() {
  kelbrin::Log::printLater([] { return "stop auto scrolling"; });
  if (autoScrollTimer_)
    autoScrollTimer_->invalidate();
  autoScrollTimer_.reset();
}

// A tick is skipped within autoScrollWaitDuration_ of the last scroll. abs also holds off a stamp
// that lies ahead of the clock. Example: a width of 300 and a content width of 900 at offset 600
// give next = 900, which equals the content width, so the carousel jumps back to 0 without
// animation.
void ImageSlideView::updateAutoScroll() {
  if (!autoScrollTimer_ || !autoScrollTimer_->isValid())
    return;
  if (std::abs(now() - autoScrollWaitTimestamp_) < autoScrollWaitDuration_)
    return;
  const auto size = collectionView_->bounds().size;
  const auto offset = collectionView_->contentOffset();
  const double next = offset.x + size.width;
  if (next == collectionView_->contentSize().width)
    collectionView_->scrollRectToVisible({0, offset.y, size.width, size.height}, false);
  else
    collectionView_->scrollRectToVisible({next, offset.y, size.width, size.height}, true);
}

}  // namespace tavlin
