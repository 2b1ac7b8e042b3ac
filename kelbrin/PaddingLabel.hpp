#pragma once
// A label whose text keeps a margin from its edges, for text on a coloured strip (the lookbook
// edit-mode banner). It sizes itself to its text plus the margins.

#include "platform/ui/EdgeInsets.hpp"
#include "platform/ui/Label.hpp"

namespace kelbrin {

class PaddingLabel : public kit::Label {
 public:
  using Label::Label;

  kit::EdgeInsets textInsets{5, 10, 5, 10};

  kit::Rect textRect() const override { return bounds().inset(textInsets); }
  kit::Size sizeThatFits(kit::Size size) const override;
  std::string kindName() const override { return "PaddingLabel"; }
};

}  // namespace kelbrin
