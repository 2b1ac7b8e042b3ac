/*
 * Keeps the page count and current page in range and turns a tap inside the control into a
 * one-page step with a value-changed action.
 */
#include "platform/ui/PageControl.hpp"

#include <algorithm>

#include "platform/ui/Touch.hpp"

namespace kit {

void PageControl::setNumberOfPages(int pages) {
  pages_ = std::max(0, pages);
  setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
  // Example: with 5 pages, 7 becomes 4 and -2 becomes 0; with no pages only 0 is allowed.
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
}

void PageControl::touchesEnded(const Touches& touches) {
  const bool tracked = isTracking();
  const Point p = touches.front()->location(this);
  Control::touchesEnded(touches);
  if (!tracked || !isEnabled() || !pointInside(p))
    return;
  // A tap on the midline counts as the right half; at either end the clamp keeps the page and
  // nothing is sent.
  const int next =
      std::clamp(current_ + (p.x >= bounds().midX() ? 1 : -1), 0, std::max(0, pages_ - 1));
  if (next == current_)
    return;
  current_ = next;
  sendActions(ControlEvent::valueChanged);
}

std::string PageControl::stateDescription() const {
  return "page " + std::to_string(current_ + 1) + " of " + std::to_string(pages_);
}

}  // namespace kit
