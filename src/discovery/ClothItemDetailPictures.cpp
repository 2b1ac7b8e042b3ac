// The item screen's pictures: the header's carousel of the item's pictures and video, whose video
// plays while the header shows, and the larger picture a tap on it opens.

#include <algorithm>
#include <vector>

#include "kelbrin/PopoverVC.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "src/discovery/ClothItemDetailVC.hpp"
#include "src/model/ClothItem.hpp"
#include "src/ui/FeaturedHeaderCollectionCell.hpp"

namespace tavlin {

namespace {

// Taps this near the top or the bottom of the pictures do not open the larger picture.
constexpr double kSlideTapTopMargin = 104;
constexpr double kSlideTapBottomMargin = 60;
// The larger picture's distance from the bar above it and from the foot of the screen.
constexpr double kLargerPictureMargin = 8;
// Its least distance above a line of text its foot would otherwise cut across.
constexpr double kLargerPictureTextGap = 4;

// The boxes of the lines of text that show in `view` and the views in it, in `root`'s
// coordinates, as far as the views that clip them let them show (`clip`, in `root`'s too).
void collectShownTextLines(const kit::View& view,
                           const kit::View& root,
                           kit::Rect clip,
                           std::vector<kit::Rect>& lines) {
  if (view.isHidden() || view.alpha() <= 0)
    return;
  if (view.clipsToBounds()) {
    const auto inside = clip.intersection(view.convertRectTo(view.bounds(), &root));
    if (!inside || inside->isEmpty())
      return;
    clip = *inside;
  }
  if (const auto* label = dynamic_cast<const kit::Label*>(&view); label && !label->text().empty())
    for (const kit::Rect& line : label->lineRects())
      if (const auto shown = view.convertRectTo(line, &root).intersection(clip);
          shown && !shown->isEmpty())
        lines.push_back(*shown);
  for (const auto& subview : view.subviews())
    collectShownTextLines(*subview, root, clip, lines);
}

}  // namespace

void ClothItemDetailVC::setupSlides() {
  // The item's detail pictures, one page each; without them its own picture followed by the
  // stock pictures "cloth0" to "cloth8" that the resources hold. An item video follows the last.
  const auto self = std::static_pointer_cast<ClothItemDetailVC>(shared_from_this());
  slideImagesView_ = ImageSlideView::fromNib(slideImageContainer_->bounds());
  if (!clothItem_->detailImageURLs.empty()) {
    slideImagesView_->coverImageURLs = clothItem_->detailImageURLs;
  } else {
    std::vector<std::shared_ptr<kit::Image>> images;
    if (clothItem_->image)
      images.push_back(clothItem_->image);
    // Only those the app has: the others are no missing pictures, just not among the stock.
    for (int index = 0; index <= kStockSlideCount; ++index) {
      const std::string name = "cloth" + std::to_string(index);
      if (kit::Image::isRegistered(name))
        images.push_back(kit::Image::named(name));
    }
    slideImagesView_->coverImages = std::move(images);
  }
  slideImagesView_->itemVideoUrlString = clothItem_->videoURLString;
  slideImagesView_->imageContentMode = kit::ContentMode::scaleAspectFit;
  slideImagesView_->delegate = std::static_pointer_cast<ImageSlideViewDelegate>(self);
  slideImagesView_->showPageIndicator = false;
  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  tap->addTarget(self, &ClothItemDetailVC::slideImagesViewTapped);
  tap->setDelegate(std::static_pointer_cast<kit::GestureRecognizerDelegate>(self));
  slidesTap_ = tap;
  slideImagesView_->addGestureRecognizer(tap);
  // Two fingers switch the pictures between fitting and filling the header.
  auto twoFingers = std::make_shared<kit::TapGestureRecognizer>();
  twoFingers->numberOfTouchesRequired = 2;
  twoFingers->addTarget(self, &ClothItemDetailVC::slideImagesViewTwoFingersTapped);
  slideImagesView_->addGestureRecognizer(twoFingers);
  slideImageContainer_->addSubview(slideImagesView_);
  slideImagesView_->reloadData();
  itemImageView_->setHidden(true);
}

bool ClothItemDetailVC::gestureRecognizerShouldRecognizeSimultaneously(
    kit::GestureRecognizer& recognizer,
    kit::GestureRecognizer&) {
  return &recognizer == slidesTap_.lock().get();
}

std::shared_ptr<FeaturedHeaderCollectionCell> ClothItemDetailVC::firstVisibleSlideCell() const {
  if (!slideImagesView_)
    return nullptr;
  const auto visible = slideImagesView_->collectionView()->visibleCells();
  return visible.empty() ? nullptr
                         : std::dynamic_pointer_cast<FeaturedHeaderCollectionCell>(visible.front());
}

void ClothItemDetailVC::playSlideVideo() {
  if (const auto cell = firstVisibleSlideCell())
    cell->playVideo();
}

void ClothItemDetailVC::pauseSlideVideo() {
  if (const auto cell = firstVisibleSlideCell())
    cell->pauseVideo();
}

void ClothItemDetailVC::appDidBecomeActive() {
  if (isViewLoaded() && view()->window() && !detailViewExpanded_ && slideImagesView_)
    playSlideVideo();
}

void ClothItemDetailVC::slideImagesViewTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  const double y = recognizer.location(slideImageContainer_.get()).y;
  if (y > kSlideTapTopMargin && y < slideImageContainer_->bounds().height() - kSlideTapBottomMargin)
    showItemImagePopover();
}

void ClothItemDetailVC::slideImagesViewTwoFingersTapped(kit::TapGestureRecognizer& recognizer) {
  if (recognizer.state() != kit::GestureRecognizer::State::ended)
    return;
  if (!slideImagesView_)
    return;
  slideImagesView_->imageContentMode =
      slideImagesView_->imageContentMode == kit::ContentMode::scaleAspectFill
          ? kit::ContentMode::scaleAspectFit
          : kit::ContentMode::scaleAspectFill;
  slideImagesView_->reloadData();
}

void ClothItemDetailVC::viewClothImageButtonTapped(kit::Button&) {
  showItemImagePopover();
}

void ClothItemDetailVC::showItemImagePopover() {
  const auto image = slideImagesView_ ? slideImagesView_->currentImage() : nullptr;
  // A picture without a width cannot be sized; nothing opens.
  if (!image || image->size().width <= 0)
    return;
  auto popover = std::make_shared<kelbrin::PopoverVC>(kelbrin::PopoverVC::PopoverType::image);
  popover->image = image;
  popover->imageContentMode = slideImagesView_->imageContentMode;
  // Below the bar of the back and share discs, whose taps then close it as any tap beside it
  // does, and above the foot of the screen; a picture too tall for that room is made smaller.
  const kit::Rect b = view()->bounds();
  const double top = topBar_->frame().maxY() + kLargerPictureMargin;
  const double room = b.height() - view()->safeAreaInsets().bottom - kLargerPictureMargin - top;
  double width = 0.95 * screenSide();
  double height = width * image->size().height / image->size().width;
  if (height > room && room > 0) {
    width *= room / height;
    height = room;
  }
  // Its foot cuts across no line of the screen's text under the dimming, which would leave
  // half-letters below it: it ends above such a line, made smaller.
  std::vector<kit::Rect> lines;
  collectShownTextLines(*view(), *view(), b, lines);
  std::sort(lines.begin(), lines.end(),
            [](const kit::Rect& a, const kit::Rect& c) { return a.minY() > c.minY(); });
  for (const kit::Rect& line : lines) {
    const double foot = top + height;
    const bool across = line.minY() < foot + kLargerPictureTextGap && line.maxY() > foot &&
                        line.maxX() > b.midX() - width / 2 && line.minX() < b.midX() + width / 2;
    const double fitted = line.minY() - kLargerPictureTextGap - top;
    if (across && fitted > 0) {
      width *= fitted / height;
      height = fitted;
    }
  }
  const kit::Rect source(b.midX(), top, 0, 0);
  (void)popover->presentPopOver(this, view(), source, kelbrin::PopoverVC::ArrowDirection::up,
                                width, height, kit::Color::white());
}

}  // namespace tavlin
