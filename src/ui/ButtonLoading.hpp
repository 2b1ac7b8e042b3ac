#pragma once
// A spinner in place of a button's title while the work the button started runs (the sign-in
// buttons): the button takes no touches meanwhile.

#include "platform/ui/Button.hpp"

namespace tavlin {

class ButtonLoading {
 public:
  static void setLoading(kit::Button& button, bool loading);
};

}  // namespace tavlin
