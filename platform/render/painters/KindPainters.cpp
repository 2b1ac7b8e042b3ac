#include "platform/render/painters/KindPainters.hpp"

#include <typeinfo>
#include <unordered_map>

namespace kit {

// Each painter's file in this folder defines its function.
const KindPainter& imageViewPainter();
const KindPainter& labelPainter();
const KindPainter& textFieldPainter();
const KindPainter& textViewPainter();
const KindPainter& switchPainter();
const KindPainter& pageControlPainter();
const KindPainter& activityIndicatorViewPainter();
const KindPainter& pickerViewPainter();
const KindPainter& tableViewCellPainter();
const KindPainter& buttonPainter();
const KindPainter& navigationBarPainter();
const KindPainter& tabBarPainter();

std::span<const KindPainter* const> KindPainters::all() {
  // A view takes the first painter that accepts it, so a painter of a subclass of another
  // painter's class must come before that one.
  static const KindPainter* const painters[] = {
      &imageViewPainter(),
      &labelPainter(),
      &textFieldPainter(),
      &textViewPainter(),
      &switchPainter(),
      &pageControlPainter(),
      &activityIndicatorViewPainter(),
      &pickerViewPainter(),
      &tableViewCellPainter(),
      &buttonPainter(),
      &navigationBarPainter(),
      &tabBarPainter(),
  };
  return painters;
}

// Found once per class, by its type_info object (were there two for one class, across shared
// libraries, each would only hold the same painter). The renderer asks for every view of every
// frame.
const KindPainter* KindPainters::of(View& view) {
  static std::unordered_map<const std::type_info*, const KindPainter*> painters;
  const std::type_info* type = &typeid(view);
  if (const auto it = painters.find(type); it != painters.end())
    return it->second;
  const KindPainter* found = nullptr;
  for (const KindPainter* painter : all()) {
    if (painter->accepts(view)) {
      found = painter;
      break;
    }
  }
  painters.emplace(type, found);
  return found;
}

}  // namespace kit
