#include "src/ui/ImageSlideView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/ClothItem.hpp"

namespace tavlin {

std::shared_ptr<ImageSlideView> ImageSlideView::fromNib(const kit::Rect& frame) {
  auto view = std::make_shared<ImageSlideView>(frame);
  view->scrollView_->setDelegate(std::static_pointer_cast<ImageSlideView>(view->shared_from_this()));
  return view;
}

ImageSlideView::ImageSlideView(const kit::Rect& frame) : kit::View(frame) {
  accessibilityIdentifier = kIdentifier;
  setClipsToBounds(true);
  scrollView_ = std::make_shared<kit::ScrollView>(bounds());
  scrollView_->isPagingEnabled = true;
  addSubview(scrollView_);
  pageLabel_ = std::make_shared<kit::Label>();
  pageLabel_->accessibilityIdentifier = kPageLabelIdentifier;
  pageLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 12));
  pageLabel_->setTextColor(kit::Color::white());
  pageLabel_->setBackgroundColor(kit::Color::white(0, 0.4));
  pageLabel_->setTextAlignment(kit::TextAlignment::center);
  pageLabel_->layer().cornerRadius = 8;
  pageLabel_->setClipsToBounds(true);
  addSubview(pageLabel_);
}

void ImageSlideView::reloadData() {
  for (const auto& slide : slides_)
    slide->removeFromSuperview();
  slides_.clear();
  const auto placeholder = kit::Image::named(kPlaceholderImageName);
  for (const auto& item : clothItems.value_or(std::vector<std::shared_ptr<ClothItem>>{})) {
    auto slide = std::make_shared<kit::ImageView>();
    slide->setContentMode(imageContentMode);
    slide->setClipsToBounds(true);
    slide->setBackgroundColor(kit::Color::white());
    if (item && item->image)
      slide->setImage(item->image);
    else if (item && !item->detailImageURLs.empty())
      kit::ImageCache::shared().setImage(slide, item->detailImageURLs.front(), placeholder);
    else
      slide->setImage(placeholder);
    scrollView_->addSubview(slide);
    slides_.push_back(slide);
  }
  const int count = static_cast<int>(slides_.size());
  pageNumber_ = std::clamp(pageNumber_, 1, std::max(1, count));
  setNeedsLayout();
  layoutIfNeeded();
  updatePageLabel();
}

std::shared_ptr<kit::Image> ImageSlideView::currentImage() const {
  const auto index = static_cast<std::size_t>(pageNumber_ - 1);
  return index < slides_.size() ? slides_[index]->image() : nullptr;
}

void ImageSlideView::layoutSubviews() {
  const kit::Rect b = bounds();
  scrollView_->setFrame(kit::Rect(0, 0, b.width(), b.height()));
  for (std::size_t i = 0; i < slides_.size(); ++i)
    slides_[i]->setFrame(kit::Rect(b.width() * static_cast<double>(i), 0, b.width(), b.height()));
  scrollView_->setContentSize(
      kit::Size(b.width() * static_cast<double>(slides_.size()), b.height()));
  scrollView_->setContentOffset(kit::Point(b.width() * (pageNumber_ - 1), 0));
  pageLabel_->setFrame(kit::Rect(b.width() - 58, 10, 48, 22));
}

void ImageSlideView::scrollViewDidScroll(kit::ScrollView& scrollView) {
  const double width = scrollView.frame().width();
  if (width <= 0 || slides_.empty())
    return;
  const int page =
      std::clamp(static_cast<int>(std::lround(scrollView.contentOffset().x / width)) + 1, 1,
                 static_cast<int>(slides_.size()));
  if (page == pageNumber_)
    return;
  pageNumber_ = page;
  updatePageLabel();
  if (auto d = delegate.lock())
    d->imageSlideViewDidShowPage(*this, page);
}

void ImageSlideView::updatePageLabel() {
  pageLabel_->setText(std::to_string(pageNumber_) + "/" + std::to_string(slides_.size()));
  pageLabel_->setHidden(!showPageIndicator || slides_.empty());
}

}  // namespace tavlin
