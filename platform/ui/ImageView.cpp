/*
 * Displays a still image or steps through an AnimatedImage frame by frame on the main queue.
 * setImage() and setAnimatedImage() both call stopAnimating() first, so at most one frame task is
 * pending. showFrame() puts the current frame into image_ and reschedules itself until the
 * animation reports no next frame. The highlight state chooses what displayedImage() returns,
 * which the tint, sizing and state description all use.
 */
#include "platform/ui/ImageView.hpp"

#include <sstream>

namespace kit {

ImageView::ImageView() {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  if (image_)
    setFrame(Rect({0, 0}, image_->size()));
}

ImageView::~ImageView() {
  // Cancelling the pending frame task keeps it from calling showFrame() on a destroyed view.
  nextFrame_.cancel();
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  setImage(std::move(image), std::nullopt);
}

void ImageView::setImage(std::shared_ptr<Image> image, std::optional<std::string> address) {
  stopAnimating();
  image_ = std::move(image);
  imageAddress_ = std::move(address);
}

void ImageView::stopAnimating() {
  nextFrame_.cancel();
  // Reset to an empty handle so isAnimating(), which tests the handle, reads false.
  nextFrame_ = {};
  animation_.reset();
}

void ImageView::setAnimatedImage(std::shared_ptr<AnimatedImage> animation) {
  stopAnimating();
  image_.reset();
  imageAddress_.reset();
  if (!animation)
    return;
  animation_ = std::move(animation);
  // Frames are chosen by time elapsed since this start, not by counting frames, so a late task
  // still shows the frame that is due.
  animationStart_ = MainQueue::main().now();
  showFrame();
}

void ImageView::showFrame() {
  const double elapsed = MainQueue::main().now() - animationStart_;
  image_ = animation_->frames()[animation_->frameIndexAt(elapsed)].image;
  // Cleared first so that the final frame, with no next one, leaves isAnimating() false.
  nextFrame_ = {};
  if (const auto wait = animation_->timeToNextFrame(elapsed)) {
    // The view cancels this in its destructor, so the task never outlives it.
    nextFrame_ = MainQueue::main().asyncAfter(*wait, [this] { showFrame(); });
  }
}

std::shared_ptr<Image> ImageView::displayedImage() const {
  // A highlighted view with no highlighted image falls back to image_.
  return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

std::optional<Color> ImageView::templateTint() const {
  const auto image = displayedImage();
  if (!image || image->renderingMode() != Image::RenderingMode::alwaysTemplate) {
    return std::nullopt;
  }
  return tintColor();
}

Size ImageView::sizeThatFits(Size size) const {
  const auto image = displayedImage();
  return image ? image->size() : View::sizeThatFits(size);
}

std::string ImageView::stateDescription() const {
  const auto image = displayedImage();
  if (!image)
    return "no image";
  std::ostringstream s;
  s << "image " << image->size().width << "x" << image->size().height;
  return s.str();
}

}  // namespace kit
