// The item screen's pictures: the header's carousel of the item's pictures and video, whose video
// plays while the header shows, and the larger picture a tap on it opens.

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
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

// Where a picture `width` by `height`, centred on `midX`, stands highest from `top` and ending by
// `bottom` while it covers each of `lines` whole or stays clear of it by the text gap; nowhere
// when it cannot.
std::optional<kit::Rect> placedClearOfLines(double width,
                                            double height,
                                            double midX,
                                            double top,
                                            double bottom,
                                            const std::vector<kit::Rect>& lines) {
  std::vector<double> tops{top};
  for (const kit::Rect& line : lines) {
    tops.push_back(line.minY() - kLargerPictureTextGap - height);
    tops.push_back(line.maxY() + kLargerPictureTextGap - height);
  }
  std::sort(tops.begin(), tops.end());
  for (const double y : tops) {
    if (y < top || y + height > bottom)
      continue;
    const kit::Rect frame(midX - width / 2, y, width, height);
    const bool slicesNone = std::none_of(lines.begin(), lines.end(), [&](const kit::Rect& line) {
      const kit::Rect spaced(line.minX(), line.minY() - kLargerPictureTextGap, line.width(),
                             line.height() + 2 * kLargerPictureTextGap);
      return frame.intersects(spaced) && !frame.contains(line);
    });
    if (slicesNone)
      return frame;
  }
  return std::nullopt;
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
  // does, and above the foot of the screen.
  const kit::Rect b = view()->bounds();
  const double top = topBar_->frame().maxY() + kLargerPictureMargin;
  const double bottom = b.height() - view()->safeAreaInsets().bottom - kLargerPictureMargin;
  const double aspect = image->size().height / image->size().width;
  // Never smaller than the picture on the page, whose whole shown area it covers, and else the
  // design's size; no larger than the room, which only a very tall picture fills.
  const double largest =
      bottom > top ? std::min(b.width(), (bottom - top) / aspect) : 0.95 * screenSide();
  const kit::Rect onPage = slideImagesView_->shownPictureRect();
  const double least = std::min(std::max(onPage.width(), onPage.height() / aspect), largest);
  const double design = std::clamp(0.95 * screenSide(), least, largest);
  // It covers each line of the screen's text under the dimming (the item's name, its price, a
  // tab's title) whole or stays clear of it, where cutting across it would leave half-letters
  // beside or below it: it stands lower, or is made a little larger or smaller, to end below or
  // above such a line. Of the sizes that do, the nearest to the design's, and no smaller than the
  // page's picture while one such fits.
  std::vector<kit::Rect> lines;
  collectShownTextLines(*view(), *view(), b, lines);
  std::vector<double> widths{design, least};
  for (const kit::Rect& line : lines)
    for (const double foot :
         {line.minY() - kLargerPictureTextGap, line.maxY() + kLargerPictureTextGap})
      if (foot > top && (foot - top) / aspect <= largest)
        widths.push_back((foot - top) / aspect);
  // No smaller than the page's picture first, then the nearest to the design's, then the larger.
  const auto rank = [&](double width) {
    return std::tuple(width < least, std::abs(width - design), -width);
  };
  std::sort(widths.begin(), widths.end(), [&](double x, double y) { return rank(x) < rank(y); });
  std::optional<kit::Rect> frame;
  for (const double width : widths)
    if ((frame = placedClearOfLines(width, width * aspect, b.midX(), top, bottom, lines)))
      break;
  if (!frame)
    frame = kit::Rect(b.midX() - design / 2, top, design, design * aspect);
  const kit::Rect source(b.midX(), frame->minY(), 0, 0);
  (void)popover->presentPopOver(this, view(), source, kelbrin::PopoverVC::ArrowDirection::up,
                                frame->width(), frame->height(), kit::Color::white());
}

}  // namespace tavlin
