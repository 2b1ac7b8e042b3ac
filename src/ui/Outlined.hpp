#pragma once
// A view of the toolkit with the corners and border its screen's layout code sets, kept as set and
// put on the view's layer: the app's text view and its rounded button are such views.

#include <optional>

#include "platform/ui/Color.hpp"

namespace tavlin {

template <typename ViewKind>
class Outlined : public ViewKind {
 public:
  using ViewKind::ViewKind;

  double cornerRadius() const { return cornerRadius_; }
  // Rounds the corners; the layer clips to them exactly while the radius is above 0, which hides
  // a shadow set before.
  void setCornerRadius(double radius) {
    cornerRadius_ = radius;
    this->layer().cornerRadius = radius;
    this->layer().masksToBounds = radius > 0;
  }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) {
    borderWidth_ = width;
    this->layer().borderWidth = width;
  }
  const std::optional<kit::Color>& borderColor() const { return borderColor_; }
  // None clears the border's colour: the layer has no colourless border, and a clear colour draws
  // nothing.
  void setBorderColor(std::optional<kit::Color> color) {
    borderColor_ = color;
    this->layer().borderColor = color.value_or(kit::Color::clear());
  }

 private:
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  std::optional<kit::Color> borderColor_;
};

}  // namespace tavlin
