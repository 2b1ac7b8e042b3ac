#pragma once
// The device's screen: its size in points, scale, the safe-area insets of the notch and the home
// indicator, and the status bar's height. Windows, presentations, the keyboard and the app's
// layout code read it; tests may change it (a narrower phone) and the reset restores the default
// 375 x 812 points with insets 44 (top) and 34 (bottom).

#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Rect.hpp"

namespace kit {

class Screen {
 public:
  static constexpr Rect kDefaultBounds{0, 0, 375, 812};
  static constexpr EdgeInsets kDefaultSafeAreaInsets{44, 0, 34, 0};

  static Screen& main();

  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds) { bounds_ = bounds; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
  void setSafeAreaInsets(EdgeInsets insets) { safeAreaInsets_ = insets; }
  // The status bar covers the top safe area on a phone with a notch, 20 points on older ones.
  double statusBarHeight() const { return safeAreaInsets_.top > 0 ? safeAreaInsets_.top : 20; }

 private:
  Rect bounds_ = kDefaultBounds;
  double scale_ = 3;
  EdgeInsets safeAreaInsets_ = kDefaultSafeAreaInsets;
};

}  // namespace kit
