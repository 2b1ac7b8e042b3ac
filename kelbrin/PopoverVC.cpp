/*
 * Builds a popover card and presents it next to an anchor view. The constructor picks the popover
 * style and dimming, and loadView builds the rounded, bordered root and adds an image view for
 * image popovers. presentPopOver stores the size, anchor and arrow, refreshes the image view, and
 * presents this controller. It then moves the shown view itself by the arrow direction. The
 * controller must be owned by a shared_ptr, because it presents itself through shared_from_this.
 */
#include "kelbrin/PopoverVC.hpp"

#include <algorithm>

#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"

namespace kelbrin {

PopoverVC::PopoverVC(PopoverType type) : type_(type) {
  modalPresentationStyle = kit::ModalPresentationStyle::popover;
  // The screen beneath steps back, so the card reads as lifted off it on any ground.
  popoverDimming = kit::Color::black().withAlphaComponent(0.4);
}

void PopoverVC::loadView() {
  // The root takes preferredContentSize as it is when the view loads. presentPopOver sets that
  // size again and resizes the image view.
  auto root = std::make_shared<kit::View>(kit::Rect(kit::Point{}, preferredContentSize));
  // Framed as a card lifted off the screen beneath: rounded corners, a hairline edge that tells
  // a light picture from a light screen, and a soft shadow.
  root->setClipsToBounds(true);
  root->layer().cornerRadius = kCornerRadius;
  root->layer().borderWidth = kBorderWidth;
  root->layer().borderColor = kit::Color::white(0, 0.2);
  root->layer().shadowOpacity = 0.3;
  root->layer().shadowOffset = {0, 4};
  root->layer().shadowRadius = 12;
  // Only image popovers get an image view. A text popover's root stays empty here.
  if (type_ == PopoverType::image) {
    imageView_ = std::make_shared<kit::ImageView>(root->bounds());
    imageView_->setImage(image);
    imageView_->setContentMode(imageContentMode);
    root->addSubview(imageView_);
  }
  setView(root);
}

bool PopoverVC::presentPopOver(kit::ViewController* viewController,
                               std::shared_ptr<kit::View> sourceObject,
                               kit::Rect sourceRect,
                               ArrowDirection arrowDirection,
                               double popOverViewWidth,
                               double popOverViewHeight,
                               kit::Color backgroundColor) {
  // A presenter with no owning shared_ptr left (expired) is refused before anything changes.
  if (!viewController || viewController->weak_from_this().expired())
    return false;
  preferredContentSize = {popOverViewWidth, popOverViewHeight};
  popoverAnchor = {sourceObject, sourceRect};
  arrow_ = arrowDirection;
  view()->setBackgroundColor(backgroundColor);
  // The image and content mode are applied again, since either may have changed after loadView
  // ran, and the image view is resized to the new content size.
  if (imageView_) {
    imageView_->setImage(image);
    imageView_->setContentMode(imageContentMode);
    imageView_->setFrame(kit::Rect(kit::Point{}, preferredContentSize));
  }
  viewController->present(std::static_pointer_cast<PopoverVC>(shared_from_this()), true);
  // If present did not take, for example because the screen already shows something, no presenting
  // controller is set and the call reports failure.
  if (!presentingViewController())
    return false;
  // Placement runs only after presenting, because it needs the view and its source to be in a
  // window.
  placeAtSource();
  return true;
}

void PopoverVC::placeAtSource() {
  const auto source = popoverAnchor.sourceView.lock();
  const auto shown = viewIfLoaded();
  const auto window = shown ? shown->window() : nullptr;
  // Nothing moves if the anchor view is gone or if the popover or anchor is not in a window.
  if (!source || !window || !source->window())
    return;
  const kit::Rect bounds = window->bounds();
  // With no sourceRect, the anchor is the source's whole bounds, taken into window coordinates
  // because the clamp below uses the window's bounds.
  const kit::Rect anchor =
      source->convertRectTo(popoverAnchor.sourceRect.value_or(source->bounds()), nullptr);
  const kit::Size size = shown->frame().size;
  double x = anchor.midX() - size.width / 2;
  // Starts centred on the anchor, which is where `none` leaves it; each arrow replaces one axis.
  double y = anchor.midY() - size.height / 2;
  switch (arrow_) {
    case ArrowDirection::up:
      y = anchor.maxY();
      break;
    case ArrowDirection::down:
      y = anchor.minY() - size.height;
      break;
    case ArrowDirection::left:
      x = anchor.maxX();
      break;
    case ArrowDirection::right:
      x = anchor.minX() - size.width;
      break;
    case ArrowDirection::none:
      break;
    default:
      return;  // the platform's own placement: below when it fits, else above
  }
  // The upper limit never falls below the lower, so a popover larger than the window is pinned to
  // its top-left edge. For example, arrow up, anchor maxY 200, height 300 in a 400-high window
  // gives y = 200, which is clamped to 100.
  x = std::clamp(x, bounds.minX(), std::max(bounds.minX(), bounds.maxX() - size.width));
  y = std::clamp(y, bounds.minY(), std::max(bounds.minY(), bounds.maxY() - size.height));
  shown->setFrame(kit::Rect(x, y, size.width, size.height));
}

}  // namespace kelbrin
