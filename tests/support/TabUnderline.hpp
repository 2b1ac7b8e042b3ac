#pragma once
// How a screen with a row of tabs paints its marked tab, for the tests that look at it from the
// first frame the window paints.

#include <cmath>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace support {

// The marked `tab`'s title ("no tab" when none is marked) and where `line`, its underline, shows
// as the window would paint it now: ", underlined" when it shows whole under the tab, ", its line
// elsewhere", or ", no line" when it is hidden or not yet opaque.
inline std::string markedTab(const kit::Button* tab, const kit::View& line) {
  const bool shown = !line.isHidden() && line.presentation(kit::MainQueue::main().now()).alpha == 1;
  const bool under = tab && std::abs(ScreenDriver::frameInWindow(line).midX() -
                                     ScreenDriver::frameInWindow(*tab).midX()) < 1;
  return std::string(tab ? tab->currentTitle().value_or("") : "no tab") +
         (shown ? (under ? ", underlined" : ", its line elsewhere") : ", no line");
}

}  // namespace support
