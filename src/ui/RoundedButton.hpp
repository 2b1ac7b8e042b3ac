#pragma once
// A button whose corners, border and shadow its screen's layout code sets (the swipe deck's
// indicators, plain rounded buttons on many screens).

#include <optional>

#include "platform/ui/Button.hpp"

namespace tavlin {

class RoundedButton : public kit::Button {
 public:
  RoundedButton();
  explicit RoundedButton(const kit::Rect& frame);

  double cornerRadius() const { return cornerRadius_; }
  // Rounds the corners; the layer clips exactly when the radius is above 0, which hides a shadow
  // set before.
  void setCornerRadius(double radius);
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width);
  const std::optional<kit::Color>& borderColor() const { return borderColor_; }
  // None clears the border's colour.
  void setBorderColor(std::optional<kit::Color> color);
  bool shadowDesign() const { return shadowDesign_; }
  void setShadowDesign(bool on);

  std::string kindName() const override { return "RoundedButton"; }

 private:
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  std::optional<kit::Color> borderColor_;
  bool shadowDesign_ = false;
};

}  // namespace tavlin
