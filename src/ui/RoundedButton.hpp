#pragma once
// A button whose corners, border and shadow its screen's layout code sets (the swipe deck's
// indicators, plain rounded buttons on many screens).

#include "platform/ui/Button.hpp"
#include "src/ui/Outlined.hpp"

namespace tavlin {

class RoundedButton : public Outlined<kit::Button> {
 public:
  RoundedButton();
  explicit RoundedButton(const kit::Rect& frame);

  bool shadowDesign() const { return shadowDesign_; }
  void setShadowDesign(bool on);

  std::string kindName() const override { return "RoundedButton"; }

 private:
  bool shadowDesign_ = false;
};

}  // namespace tavlin
