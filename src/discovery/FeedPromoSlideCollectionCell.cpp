/*
 * Holds the slides of the latest configure and shows their image addresses, in the same order, in
 * one ImageSlideView made on first use. A tap's index is looked up in that same vector, so taps
 * always act on the latest slides.
 */
#include "src/discovery/FeedPromoSlideCollectionCell.hpp"

#include <string>

#include "src/shell/AppState.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

FeedPromoSlideCollectionCell::FeedPromoSlideCollectionCell(std::string reuseIdentifier)
    : kit::CollectionViewCell(std::move(reuseIdentifier)) {}

void FeedPromoSlideCollectionCell::configure(
    std::vector<FeedPromoSlide> slides,
    const std::shared_ptr<kit::ViewController>& presenter) {
  feedPromoSlides_ = std::move(slides);
  delegate = presenter;
  if (!imageSlideView_) {
    // Created once and kept while the cell is reused; later configures only replace its pictures
    // and reload it.
    imageSlideView_ = ImageSlideView::fromNib(contentView()->bounds());
    contentView()->addSubview(imageSlideView_);
  }
  std::vector<std::string> pictures;
  pictures.reserve(feedPromoSlides_.size());
  for (const auto& slide : feedPromoSlides_)
    pictures.push_back(slide.imageUrl);
  imageSlideView_->coverImageURLs = std::move(pictures);
  imageSlideView_->delegate =
      std::static_pointer_cast<ImageSlideViewDelegate>(sharedAs<FeedPromoSlideCollectionCell>());
  imageSlideView_->reloadData();
}

void FeedPromoSlideCollectionCell::imageSlideViewDidSelectItemAt(ImageSlideView&, int index) {
  // An index outside 0 to size - 1 does nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= feedPromoSlides_.size())
    return;
  const auto& slide = feedPromoSlides_[static_cast<std::size_t>(index)];
  // Such a slide never opens a link; without a main tab bar controller it does nothing at all.
  if (slide.shouldShowMyVrell) {
    if (currentMainTabBC)
      currentMainTabBC->setSelectedIndex(kFeedTabIndex);
    return;
  }
  // Only web addresses open (UIUtil::openURL checks).
  UIUtil::openURL(slide.externalUrl, delegate.lock());
}

void FeedPromoSlideCollectionCell::layoutSubviews() {
  kit::CollectionViewCell::layoutSubviews();
  // Keeps the carousel filling the content view after every resize.
  if (imageSlideView_)
    imageSlideView_->setFrame(contentView()->bounds());
}

}  // namespace tavlin
