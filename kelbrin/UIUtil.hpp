#pragma once
// The in-house view effects: showing or hiding a view with a fade, a drop shadow along one edge
// (or all around), and a short sideways shake that says "no". Not to be confused with the app's
// own UIUtil of screen helpers.

#include <functional>
#include <optional>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Size.hpp"
#include "platform/ui/View.hpp"

namespace kelbrin {

// Where a shadow falls, by the ordinal the screens pass.
enum class ShadowPosition : int { top = 0, left = 1, bottom = 2, right = 3, all = 4 };

class UIUtil {
 public:
  static constexpr double kShakeDuration = 0.4;

  // The view ends hidden (true) or shown (false). Animated, it fades over `duration` and is
  // hidden at the end, unless it was shown again meanwhile; the completion hears whether the
  // fade ran to its end.
  static void hide(bool hide,
                   kit::View& view,
                   double duration = 0.3,
                   bool animated = true,
                   std::function<void(bool)> completion = {});

  // Shows `view` at once (whatever an earlier fade left: hidden or transparent) and hides it with
  // a fade once `seconds` have passed on the main queue's clock: a mark that says what a tap did.
  // A fade sets its end value at once, so the mark waits before it, not during it. The handle
  // stops the hiding; cancel the previous one before flashing the same view again.
  static kit::TaskHandle flash(kit::View& view, double seconds, double fadeDuration = 0.3);

  // A shadow of `height` points along the chosen edge (all around: `width` and `height` offset
  // it right and down), in `shadowColor`. `viewSize` and `width` bound the shadow's area on the
  // phone; the shadow here follows the layer's own shape.
  static void addShadowTo(kit::View& view,
                          std::optional<kit::Size> viewSize,
                          ShadowPosition position,
                          std::optional<double> width,
                          double height,
                          kit::Color shadowColor);

  // Moves the view sideways by `shakiness` points and back, over kShakeDuration.
  static void shake(kit::View& view, double shakiness = 10, std::function<void()> completion = {});
};

}  // namespace kelbrin
