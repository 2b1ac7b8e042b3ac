#pragma once
// Two looks any view can be given from its screen's layout code: a title-bar look (a light-grey
// hairline along the bottom) and a card look (rounded corners and a soft grey shadow). Both are
// remembered in one app-wide flag each, as the layouts that set them expect; what matters is the
// effect of setting them on a view.

#include "platform/ui/View.hpp"

namespace tavlin {

class ViewStyles {
 public:
  static bool navBarDesign();
  static void setNavBarDesign(kit::View& view, bool on);
  static bool materialDesign();
  static void setMaterialDesign(kit::View& view, bool on);

  // The soft shadow shared by the card look and RoundedButton (157/255 grey).
  static constexpr kit::Color kShadowColor{157.0 / 255, 157.0 / 255, 157.0 / 255, 1};
  // Puts the soft shadow on (the layer stops clipping so it shows) or takes it off.
  static void applySoftShadow(kit::Layer& layer, bool on);
};

}  // namespace tavlin
