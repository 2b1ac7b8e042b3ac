/*
 * Pages horizontally through the photos of a post or of cloth items, one clipping container per
 * page holding an image view and, for posts, the photo's tag labels. Tag labels are centred from
 * each tag's fractional position at every layout; dragging one (when isTagEditable) writes the new
 * fraction back into the tag. Tapping one opens EditTagAlertView, and its completions edit both
 * the tag list and the labels. When scrolling settles, the page label shows "n/m" and the delegate
 * learns the new 1-based page, but only when it changed.
 */
#include "src/posts/ImageSlideView.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageCache.hpp"
#include "src/model/ClothItem.hpp"
#include "src/posts/EditTagAlertView.hpp"

namespace tavlin {

namespace {

constexpr char kPhotoPlaceholder[] = "cloth_placeholder_large";

}  // namespace

// The delegate is set here because the constructor has no shared pointer to itself yet.
std::shared_ptr<ImageSlideView> ImageSlideView::fromNib(const kit::Rect& frame) {
  auto view = std::make_shared<ImageSlideView>(frame);
  view->scrollView_->setDelegate(std::static_pointer_cast<kit::ScrollViewDelegate>(view));
  return view;
}

ImageSlideView::ImageSlideView(const kit::Rect& frame)
    : kit::View(frame),
      scrollView_(std::make_shared<kit::ScrollView>(kit::Rect{{0, 0}, frame.size})),
      pageLabel_(std::make_shared<kit::Label>()) {
  accessibilityIdentifier = kIdentifier;
  setClipsToBounds(true);
  scrollView_->isPagingEnabled = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  scrollView_->showsVerticalScrollIndicator = false;
  scrollView_->alwaysBounceVertical = false;
  addSubview(scrollView_);
  pageLabel_->accessibilityIdentifier = kPageLabelIdentifier;
  pageLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  pageLabel_->setTextColor(kit::Color::white());
  pageLabel_->setBackgroundColor(kit::Color::black().withAlphaComponent(0.5));
  pageLabel_->setTextAlignment(kit::TextAlignment::center);
  pageLabel_->layer().cornerRadius = 10;
  pageLabel_->setClipsToBounds(true);
  pageLabel_->setHidden(true);
  addSubview(pageLabel_);
}

// Kept for pages built later and applied at once to the pages already shown.
void ImageSlideView::setImageContentMode(kit::ContentMode mode) {
  imageContentMode_ = mode;
  for (const auto& page : pages_)
    page.imageView->setContentMode(mode);
}

void ImageSlideView::setShowPageIndicator(bool show) {
  showPageIndicator_ = show;
  updatePageLabel();
}

void ImageSlideView::setPost(const std::shared_ptr<Post>& post) {
  post_ = post;
  rebuild();
  if (!post)
    return;
  // A photo with an in-memory image uses it; otherwise its address is loaded through the cache
  // with the placeholder meanwhile. A missing info leaves an empty image view and no tags.
  const auto placeholder = kit::Image::named(kPhotoPlaceholder);
  for (std::size_t index = 0; index < post->imagesInfo.size(); ++index) {
    const auto& info = post->imagesInfo[index];
    Page page;
    page.container = std::make_shared<kit::View>();
    page.container->setClipsToBounds(true);
    page.imageView = std::make_shared<kit::ImageView>();
    page.imageView->setContentMode(imageContentMode_);
    page.container->addSubview(page.imageView);
    page.info = info;
    if (info && info->image)
      page.imageView->setImage(info->image);
    else if (info)
      kit::ImageCache::shared().setImage(page.imageView, info->imageUrl, placeholder);
    scrollView_->addSubview(page.container);
    pages_.push_back(std::move(page));
    // Labels are made after the page is pushed, because makeTagLabel adds the label to
    // pages_[index].container. Layout and the completions pair labels with tags by their position
    // in the list.
    if (info)
      for (const auto& tag : info->tags)
        if (tag)
          pages_.back().tags.push_back(makeTagLabel(static_cast<int>(index), tag));
  }
  setNeedsLayout();
  updatePageLabel();
  updateTagVisibility();
}

// Cloth items carry no tags, so no tag labels are made; an item with neither image nor address
// shows the placeholder.
void ImageSlideView::setClothItems(const std::vector<std::shared_ptr<ClothItem>>& items) {
  post_.reset();
  rebuild();
  const auto placeholder = kit::Image::named(kPhotoPlaceholder);
  for (const auto& item : items) {
    Page page;
    page.container = std::make_shared<kit::View>();
    page.container->setClipsToBounds(true);
    page.imageView = std::make_shared<kit::ImageView>();
    page.imageView->setContentMode(imageContentMode_);
    page.container->addSubview(page.imageView);
    if (item && item->image)
      page.imageView->setImage(item->image);
    else if (item && !item->detailImageURLs.empty())
      kit::ImageCache::shared().setImage(page.imageView, item->detailImageURLs.front(),
                                         placeholder);
    else
      page.imageView->setImage(placeholder);
    scrollView_->addSubview(page.container);
    pages_.push_back(std::move(page));
  }
  setNeedsLayout();
  updatePageLabel();
}

// Removes the old containers and scrolls back to the first page; lastReportedIndex_ returns to 0,
// so showing page 1 again is not reported.
void ImageSlideView::rebuild() {
  for (const auto& page : pages_)
    page.container->removeFromSuperview();
  pages_.clear();
  lastReportedIndex_ = 0;
  scrollView_->setContentOffset({0, 0});
}

std::shared_ptr<kit::Label> ImageSlideView::makeTagLabel(int index,
                                                         const std::shared_ptr<PostImageTag>& tag) {
  auto label = std::make_shared<kit::Label>();
  label->accessibilityIdentifier = kTagLabelIdentifier;
  label->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 15));
  label->setTextColor(kit::Color::white());
  label->setBackgroundColor(kit::Color::black());
  label->setTextAlignment(kit::TextAlignment::center);
  label->layer().cornerRadius = 4;
  label->setClipsToBounds(true);
  label->setText(tag->title);
  label->setUserInteractionEnabled(true);
  sizeTagLabel(*label);

  // Weak captures: the recognizers live on the label, a subview of this view, so strong ones would
  // keep the view and the tag alive.
  std::weak_ptr<ImageSlideView> weak = sharedAs<ImageSlideView>();
  std::weak_ptr<PostImageTag> weakTag = tag;
  std::weak_ptr<kit::Label> weakLabel = label;
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget([weak, weakTag, index](kit::GestureRecognizer& recognizer) {
    // Only a finished tap opens the prompt.
    if (recognizer.state() != kit::GestureRecognizer::State::ended)
      return;
    auto self = weak.lock();
    auto shown = weakTag.lock();
    if (self && shown)
      self->tagLabelTapped(index, shown);
  });
  label->addGestureRecognizer(tap);
  auto pan = std::make_shared<kit::PanGestureRecognizer>();
  pan->addTarget([weak, weakTag, weakLabel, index](kit::GestureRecognizer& recognizer) {
    auto self = weak.lock();
    auto shown = weakTag.lock();
    auto moved = weakLabel.lock();
    // Dragging does nothing unless tags are editable; tapping still works and opens the read-only
    // prompt.
    if (!self || !shown || !moved || !self->isTagEditable)
      return;
    auto& drag = static_cast<kit::PanGestureRecognizer&>(recognizer);
    const auto state = recognizer.state();
    if (state == kit::GestureRecognizer::State::began ||
        state == kit::GestureRecognizer::State::changed) {
      const auto container = moved->superview();
      const kit::Point by = drag.translation(container.get());
      kit::Rect frame = moved->frame();
      frame.origin = {frame.origin.x + by.x, frame.origin.y + by.y};
      moved->setFrame(frame);
      // The translation is reset after each step, so each change moves the label only by the
      // distance since the previous one.
      drag.setTranslation({0, 0}, container.get());
    } else if (state == kit::GestureRecognizer::State::ended ||
               state == kit::GestureRecognizer::State::cancelled) {
      // Only the final position is stored in the tag, when the drag ends or is cancelled.
      self->tagLabelMoved(index, shown, *moved);
    }
  });
  label->addGestureRecognizer(pan);
  pages_[static_cast<std::size_t>(index)].container->addSubview(label);
  return label;
}

// The width is the text's width plus padding, never below kTagMinWidth; the centre is kept, so the
// label grows or shrinks evenly around where it was.
void ImageSlideView::sizeTagLabel(kit::Label& label) const {
  const double textWidth = label.sizeThatFits({1000, kTagHeight}).width;
  const kit::Point centre = label.center();
  label.setFrame({0, 0, std::max(textWidth + kTagPadding, kTagMinWidth), kTagHeight});
  label.setCenter(centre);
}

void ImageSlideView::placeTagLabel(kit::Label& label,
                                   const PostImageTag& tag,
                                   kit::Size pageSize) const {
  // Positions are fractions of the page: a tag at 0.5, 0.25 on a 320 by 400 page is centred at
  // 160, 100.
  label.setCenter({tag.xPosition * pageSize.width, tag.yPosition * pageSize.height});
}

void ImageSlideView::tagLabelTapped(int index, const std::shared_ptr<PostImageTag>& tag) {
  // Without edit rights the prompt only shows the tag and offers no completions.
  if (!isTagEditable) {
    EditTagAlertView::fromNib(tag, EditTagAlertView::AlertStyle::view)->show();
    return;
  }
  auto prompt = EditTagAlertView::fromNib(tag, EditTagAlertView::AlertStyle::edit);
  std::weak_ptr<ImageSlideView> weak = sharedAs<ImageSlideView>();
  std::weak_ptr<PostImageTag> weakTag = tag;
  prompt->deleteCompletion = [weak, weakTag, index] {
    auto self = weak.lock();
    auto removed = weakTag.lock();
    // The page may have been rebuilt while the prompt was open; the range check and the search for
    // the same tag object then find nothing to change.
    if (!self || !removed || index >= self->pageCount())
      return;
    auto& page = self->pages_[static_cast<std::size_t>(index)];
    if (page.info) {
      auto& tags = page.info->tags;
      const auto at = std::find(tags.begin(), tags.end(), removed);
      if (at != tags.end()) {
        const auto position = static_cast<std::size_t>(at - tags.begin());
        // The tag is erased from the photo's own list, which is the data the post holds, and the
        // label at the same position goes with it.
        tags.erase(at);
        if (position < page.tags.size()) {
          page.tags[position]->removeFromSuperview();
          page.tags.erase(page.tags.begin() + static_cast<std::ptrdiff_t>(position));
        }
      }
    }
  };
  prompt->saveCompletion = [weak, weakTag, index] {
    auto self = weak.lock();
    auto saved = weakTag.lock();
    if (!self || !saved || index >= self->pageCount())
      return;
    auto& page = self->pages_[static_cast<std::size_t>(index)];
    if (!page.info)
      return;
    const auto& tags = page.info->tags;
    const auto at = std::find(tags.begin(), tags.end(), saved);
    const auto position = static_cast<std::size_t>(at - tags.begin());
    if (at != tags.end() && position < page.tags.size()) {
      // A save can change the title, so the label is retitled and resized around its current
      // centre.
      page.tags[position]->setText(saved->title);
      self->sizeTagLabel(*page.tags[position]);
    }
  };
  prompt->show();
}

void ImageSlideView::tagLabelMoved(int index,
                                   const std::shared_ptr<PostImageTag>& tag,
                                   kit::Label& label) {
  if (index >= pageCount())
    return;
  const kit::Size size = pages_[static_cast<std::size_t>(index)].container->bounds().size;
  // An unlaid page has no size to divide by, so the position stays as it was.
  if (size.width <= 0 || size.height <= 0)
    return;
  const kit::Point centre = label.center();
  // Clamped so a label dragged off the page records an edge: a centre at x 400 on a 320-wide page
  // gives 1.0.
  tag->xPosition = std::clamp(centre.x / size.width, 0.0, 1.0);
  tag->yPosition = std::clamp(centre.y / size.height, 0.0, 1.0);
}

void ImageSlideView::updateTagVisibility() {
  const int index = currentIndex();
  if (index < 0 || index >= pageCount())
    return;
  const auto& labels = pages_[static_cast<std::size_t>(index)].tags;
  if (labels.empty())
    return;
  // tagsAreHidden decides the alpha for every tag label on every page; nothing changes on a page
  // without tags.
  const double alpha = tagsAreHidden ? 0 : 1;
  kit::View::animate(kTagFadeDuration, [labels, alpha] {
    for (const auto& label : labels)
      label->setAlpha(alpha);
  });
  // The other slides follow without a fade, so a swipe shows them in the same state.
  for (const auto& page : pages_)
    for (const auto& label : page.tags)
      label->setAlpha(alpha);
}

int ImageSlideView::currentIndex() const {
  const double width = scrollView_->bounds().size.width;
  if (width <= 0 || pages_.empty())
    return 0;
  // The nearest page to the offset: an offset of 650 on a 320-wide page gives 2.03, so page index
  // 2, clamped to the pages there are.
  const int index = static_cast<int>(std::lround(scrollView_->contentOffset().x / width));
  return std::clamp(index, 0, pageCount() - 1);
}

void ImageSlideView::showPage(int index) {
  if (index < 0 || index >= pageCount())
    return;
  // The offset changes without an animation, so this method calls pageDidSettle itself to update
  // the label and report the page.
  scrollView_->setContentOffset({index * scrollView_->bounds().size.width, 0});
  pageDidSettle();
}

std::vector<std::shared_ptr<kit::Label>> ImageSlideView::tagLabels(int index) const {
  if (index < 0 || index >= pageCount())
    return {};
  // A copy of the page's labels; an index out of range gives an empty list.
  return pages_[static_cast<std::size_t>(index)].tags;
}

void ImageSlideView::pageDidSettle() {
  const int index = currentIndex();
  updatePageLabel();
  // The delegate hears only of a change of page, and gets it 1-based: index 0 is reported as page
  // 1.
  if (index == lastReportedIndex_)
    return;
  lastReportedIndex_ = index;
  if (auto owner = delegate.lock())
    owner->imageSlideViewDidShowPage(*this, index + 1);
}

void ImageSlideView::updatePageLabel() {
  // Shown only when enabled and there are at least two pages, as in "2/5".
  const bool show = showPageIndicator_ && pageCount() > 1;
  pageLabel_->setHidden(!show);
  if (show)
    pageLabel_->setText(std::to_string(currentIndex() + 1) + "/" + std::to_string(pageCount()));
}

void ImageSlideView::layoutSubviews() {
  View::layoutSubviews();
  const kit::Size size = bounds().size;
  scrollView_->setFrame({{0, 0}, size});
  // The content is at least one page wide, even with no pages.
  scrollView_->setContentSize({size.width * std::max(pageCount(), 1), size.height});
  for (std::size_t index = 0; index < pages_.size(); ++index) {
    auto& page = pages_[index];
    page.container->setFrame({static_cast<double>(index) * size.width, 0, size.width, size.height});
    page.imageView->setFrame({{0, 0}, size});
    if (page.info)
      for (std::size_t tag = 0; tag < page.tags.size() && tag < page.info->tags.size(); ++tag)
        placeTagLabel(*page.tags[tag], *page.info->tags[tag], size);
  }
  // A 44-point label with its right edge 12 points in from the right edge of the view.
  pageLabel_->setFrame({size.width - 56, 12, 44, 22});
}

void ImageSlideView::scrollViewDidEndDecelerating(kit::ScrollView&) {
  // Settling after a swipe is when the page label and the delegate are updated.
  pageDidSettle();
}

void ImageSlideView::scrollViewDidEndScrollingAnimation(kit::ScrollView&) {
  pageDidSettle();
}

}  // namespace tavlin
