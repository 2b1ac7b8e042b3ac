#pragma once
// Shows an image scaled by the view's content mode, cut at the view's bounds (unless it paints
// beyond them). A template image is drawn in the view's tint colour. An animated image plays on the main queue's clock. Takes no touches unless a screen
// turns user interaction on.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/AnimatedImage.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  // Sized to the image.
  explicit ImageView(std::shared_ptr<Image> image);
  ~ImageView() override;

  const std::shared_ptr<Image>& image() const { return image_; }
  // Also stops an animation, and clears the image address.
  void setImage(std::shared_ptr<Image> image);
  // Shows `image` as the picture (or the placeholder) of `address`; the image cache does this.
  void setImage(std::shared_ptr<Image> image, std::optional<std::string> address);
  // The address whose picture the view shows or waits for, while nothing else was set on it: a
  // load that ends for another address, or after another image was set, changes nothing.
  const std::optional<std::string>& imageAddress() const { return imageAddress_; }

  // Plays `animation` from its first frame, each frame shown as image() for its delay, until it
  // has played its loops (the last frame stays) or another image is set. None stops and clears.
  void setAnimatedImage(std::shared_ptr<AnimatedImage> animation);
  const std::shared_ptr<AnimatedImage>& animatedImage() const { return animation_; }
  bool isAnimating() const { return static_cast<bool>(nextFrame_); }
  const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  // The image on screen: the highlighted one while highlighted, when there is one.
  std::shared_ptr<Image> displayedImage() const;
  // The colour a template image is drawn in, or none for an image drawn as it is.
  std::optional<Color> templateTint() const;

  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "ImageView"; }
  std::string stateDescription() const override;

 private:
  void stopAnimating();
  // Shows the frame due now and schedules the next one.
  void showFrame();

  std::shared_ptr<Image> image_;
  std::optional<std::string> imageAddress_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
  std::shared_ptr<AnimatedImage> animation_;
  double animationStart_ = 0;
  TaskHandle nextFrame_;
};

}  // namespace kit
