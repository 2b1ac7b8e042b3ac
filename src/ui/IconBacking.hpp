#pragma once
// The light disc behind the buttons that lie over pictures (the item screen's back, share and
// view-style buttons, the lookbook screen's back and heart buttons), so that their grey icons
// stay visible on dark pictures: a white disc 36 points across at 0.85 opacity, centred in an
// image as large as the button, to be the button's background image.

#include <memory>

#include "platform/ui/Image.hpp"
#include "platform/ui/Size.hpp"

namespace tavlin {

std::shared_ptr<kit::Image> makeIconBacking(kit::Size buttonSize);

}  // namespace tavlin
