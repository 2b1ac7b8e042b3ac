#pragma once
// The drawing properties of a view that the platform keeps on its backing layer: rounded
// corners, clipping, border, shadow and a 3-D transform. Every view owns one; screens reach it
// through View::layer().

#include <optional>

#include "platform/ui/Color.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/Transform3D.hpp"

namespace kit {

class View;

class Layer {
 public:
  explicit Layer(View& view) : view_(&view) {}
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  double cornerRadius = 0;
  // Clips the view's subviews (and its contents) to its bounds; View::clipsToBounds is the same.
  bool masksToBounds = false;
  double borderWidth = 0;
  Color borderColor = Color::black();
  std::optional<Color> shadowColor = Color::black();
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;

  // The full transform; View::transform() is its 2-D part and setting one sets the other.
  const Transform3D& transform() const { return transform_; }
  void setTransform(const Transform3D& transform);

  // Stops the view's running animations: their completions run with finished = false.
  void removeAllAnimations();

 private:
  View* view_;
  Transform3D transform_;
};

}  // namespace kit
