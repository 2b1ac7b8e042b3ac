#pragma once
// An on/off control. A tap by the user flips it and sends value-changed; setting it from code
// sends nothing.

#include <optional>

#include "platform/ui/Control.hpp"

namespace kit {

class Switch : public Control {
 public:
  // The platform's fixed switch size.
  static constexpr Size kSize{51, 31};

  Switch();
  explicit Switch(const Rect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  std::optional<Color> onTintColor;
  std::optional<Color> thumbTintColor;

  Size sizeThatFits(Size size) const override;
  std::string kindName() const override { return "Switch"; }
  std::string stateDescription() const override;

 protected:
  void didTapInside() override;

 private:
  bool on_ = false;
};

}  // namespace kit
