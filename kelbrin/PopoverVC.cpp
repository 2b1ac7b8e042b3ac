#include "kelbrin/PopoverVC.hpp"

#include "platform/ui/Screen.hpp"

namespace kelbrin {

PopoverVC::PopoverVC(PopoverType type) : type_(type) {
  modalPresentationStyle = kit::ModalPresentationStyle::popover;
}

void PopoverVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Rect(kit::Point{}, preferredContentSize));
  root->setClipsToBounds(true);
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
  if (!viewController || viewController->weak_from_this().expired())
    return false;
  preferredContentSize = {popOverViewWidth, popOverViewHeight};
  popoverAnchor = {sourceObject, sourceRect};
  arrow_ = arrowDirection;
  view()->setBackgroundColor(backgroundColor);
  if (imageView_) {
    imageView_->setImage(image);
    imageView_->setContentMode(imageContentMode);
    imageView_->setFrame(kit::Rect(kit::Point{}, preferredContentSize));
  }
  viewController->present(std::static_pointer_cast<PopoverVC>(shared_from_this()), true);
  return presentingViewController() != nullptr;
}

}  // namespace kelbrin
