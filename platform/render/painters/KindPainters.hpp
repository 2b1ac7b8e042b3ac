#pragma once
// The one list of the painters of kinds of view (see KindPainter.hpp), and the painter of a
// view's class, found once per class. Adding a kind of view is adding its painter file in this
// folder and its line in KindPainters.cpp.

#include <span>

#include "platform/render/painters/KindPainter.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class KindPainters {
 public:
  // Every painter, in the order a view's class is matched against them.
  static std::span<const KindPainter* const> all();
  // The first painter in that order that accepts `view`'s class; none for a plain view, which
  // paints nothing beyond its layer.
  static const KindPainter* of(View& view);
};

}  // namespace kit
