#pragma once
// The looks of the buttons on the bars that screens draw themselves: the back chevron, and the
// light disc behind the buttons that lie over pictures (the item screen's back, share and
// view-style buttons, the lookbook screen's back and heart buttons), so that their grey icons stay
// visible on dark pictures.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Size.hpp"

namespace tavlin {

class BarButtons {
 public:
  // A plain button showing the dark back chevron (BarControls); the screen sets its frame and its
  // action.
  static std::shared_ptr<kit::Button> back(const char* identifier);
  // A white disc 36 points across at 0.85 opacity, centred in an image as large as the button,
  // to be the button's background image.
  static std::shared_ptr<kit::Image> discBacking(kit::Size buttonSize);
};

}  // namespace tavlin
