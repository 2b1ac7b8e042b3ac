/*
 * Gives a touch's location in any view by converting from window coordinates, and lists the
 * touch's gesture recognizers that still exist.
 */
#include "platform/ui/Touch.hpp"

#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/View.hpp"

namespace kit {

Point Touch::location(const View* view) const {
  return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocation(const View* view) const {
  return view ? view->convertPointFrom(previous_, nullptr) : previous_;
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
  std::vector<std::shared_ptr<GestureRecognizer>> out;
  // Recognizers are held weakly, and those already destroyed are left out.
  for (const auto& weak : recognizers_) {
    if (auto r = weak.lock())
      out.push_back(r);
  }
  return out;
}

}  // namespace kit
