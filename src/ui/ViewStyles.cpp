/*
 * Keeps two app-wide style switches in file-level flags, cleared by a registered reset, and
 * applies their look to the given view. Turning the nav bar design off removes no border; the
 * material design rounds corners to 3 and toggles the soft shadow.
 */
#include "src/ui/ViewStyles.hpp"

#include "kelbrin/LayerBorder.hpp"
#include "platform/foundation/Resets.hpp"

namespace tavlin {

namespace {

bool navBarDesignFlag = false;
bool materialDesignFlag = false;

const bool viewStylesResetRegistered = kit::registerReset([] {
  navBarDesignFlag = false;
  materialDesignFlag = false;
});

}  // namespace

bool ViewStyles::navBarDesign() {
  return navBarDesignFlag;
}

void ViewStyles::setNavBarDesign(kit::View& view, bool on) {
  navBarDesignFlag = on;
  if (on)
    kelbrin::addBorder(view, kelbrin::RectEdge::bottom, 0, 0, kit::Color::lightGray(), 1);
}

bool ViewStyles::materialDesign() {
  return materialDesignFlag;
}

void ViewStyles::setMaterialDesign(kit::View& view, bool on) {
  materialDesignFlag = on;
  view.layer().cornerRadius = on ? 3 : 0;
  applySoftShadow(view.layer(), on);
}

void ViewStyles::applySoftShadow(kit::Layer& layer, bool on) {
  if (on) {
    // The layer must not clip to its bounds, or it cuts off its own shadow.
    layer.masksToBounds = false;
    layer.shadowOpacity = 0.8;
    layer.shadowRadius = 3;
    layer.shadowOffset = {0, 2};
    layer.shadowColor = kShadowColor;
  } else {
    layer.shadowOpacity = 0;
    layer.shadowRadius = 0;
    layer.shadowColor.reset();
  }
}

}  // namespace tavlin
