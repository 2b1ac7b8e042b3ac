#pragma once
// A small screen shown in a popover next to a view: the in-house way to show an image larger
// (a lookbook's picture) over a screen, framed as a card. A tap beside it closes it.

#include <memory>

#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

namespace kelbrin {

class PopoverVC : public kit::ViewController {
 public:
  // What the popover shows, by the ordinal the screens pass.
  enum class PopoverType : int { text = 0, image = 1 };
  enum class ArrowDirection : unsigned {
    none = 0,
    up = 1,
    down = 2,
    left = 4,
    right = 8,
    any = 15
  };

  // The frame about the popover.
  static constexpr double kCornerRadius = 12;
  static constexpr double kBorderWidth = 0.5;

  explicit PopoverVC(PopoverType type);

  PopoverType type() const { return type_; }
  std::shared_ptr<kit::Image> image;
  kit::ContentMode imageContentMode = kit::ContentMode::scaleAspectFit;
  // The image view of an image popover, once the view is loaded.
  const std::shared_ptr<kit::ImageView>& imageView() const { return imageView_; }

  // Shows this popover over `viewController`, `popOverViewWidth` by `popOverViewHeight` points,
  // pointing at `sourceRect` of `sourceObject`, always inside the window. The arrow direction
  // places it: `up` below the rectangle, `down` above it, `left` to its right, `right` to its
  // left, `none` centred on it, and `any` (or several) below when it fits, else above. Returns
  // whether it is shown; a screen that already shows something, or is off screen, shows nothing.
  bool presentPopOver(kit::ViewController* viewController,
                      std::shared_ptr<kit::View> sourceObject,
                      kit::Rect sourceRect,
                      ArrowDirection arrowDirection,
                      double popOverViewWidth,
                      double popOverViewHeight,
                      kit::Color backgroundColor);
  ArrowDirection arrowDirection() const { return arrow_; }

  void loadView() override;

 private:
  // Moves the shown popover to its place by the arrow direction.
  void placeAtSource();

  PopoverType type_;
  ArrowDirection arrow_ = ArrowDirection::any;
  std::shared_ptr<kit::ImageView> imageView_;
};

}  // namespace kelbrin
