#pragma once
// Shows an image scaled by the view's content mode. A template image is drawn in the view's tint
// colour. Takes no touches unless a screen turns user interaction on.

#include <memory>

#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(const Rect& frame);
  // Sized to the image.
  explicit ImageView(std::shared_ptr<Image> image);

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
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
  std::shared_ptr<Image> image_;
  std::shared_ptr<Image> highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace kit
