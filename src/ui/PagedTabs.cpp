#include "src/ui/PagedTabs.hpp"

#include <cmath>

namespace tavlin::PagedTabs {

double indicatorCentre(double x, int tabCount) {
  return tabCount > 0 ? x / tabCount : 0;
}

double indicatorCentreForTab(int index, int tabCount, double screenSide) {
  return tabCount > 0 ? screenSide / tabCount * index : 0;
}

std::optional<int> settledPage(double x, double width, int tabCount) {
  if (!(width > 0) || tabCount <= 0 || !std::isfinite(x))
    return std::nullopt;
  const double truncated = std::trunc(x / width);
  if (truncated < 0 || truncated >= tabCount)
    return std::nullopt;
  const int page = static_cast<int>(truncated);
  if (std::abs(width / tabCount * page - x / tabCount) > kSnapDistance)
    return std::nullopt;
  return page;
}

double pageOffset(int tag, double pageWidth) {
  return (tag == 1 || tag == 2) ? pageWidth * tag : 0;
}

}  // namespace tavlin::PagedTabs
