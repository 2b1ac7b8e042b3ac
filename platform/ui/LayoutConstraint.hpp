#pragma once
// One rule of the form  item.attribute = multiplier * toItem.toAttribute + constant  (or
// item.attribute = constant for a size). The superview of `item` applies the active rules on
// `item` each time it lays out, after its own layoutSubviews, so a screen changes a rule's
// constant and asks for layout; inside View::animate the frames it moves are animated:
//
//   heightConstraint_->setConstant(0);
//   kit::View::animate(0.3, [this] { view()->layoutIfNeeded(); });
//
// Along each axis the rules on an item give its position and size from any two of its edges,
// centre and size; what the rules leave open keeps the frame's current value.

#include <memory>
#include <vector>

#include "platform/ui/LayoutAttribute.hpp"

namespace kit {

class View;

class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& item,
                                                LayoutAttribute attribute,
                                                const std::shared_ptr<View>& toItem,
                                                LayoutAttribute toAttribute,
                                                double multiplier,
                                                double constant);

  std::shared_ptr<View> firstItem() const { return item_.lock(); }
  LayoutAttribute firstAttribute() const { return attribute_; }
  std::shared_ptr<View> secondItem() const { return toItem_.lock(); }
  LayoutAttribute secondAttribute() const { return toAttribute_; }
  double multiplier() const { return multiplier_; }

  double constant() const { return constant_; }
  // Asks the item's superview for layout; the new value applies on its next pass.
  void setConstant(double constant);

  bool isActive() const { return active_; }
  void setActive(bool active);
  static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

 private:
  LayoutConstraint() = default;
  void requestLayout() const;

  std::weak_ptr<View> item_;
  std::weak_ptr<View> toItem_;
  LayoutAttribute attribute_ = LayoutAttribute::notAnAttribute;
  LayoutAttribute toAttribute_ = LayoutAttribute::notAnAttribute;
  double multiplier_ = 1;
  double constant_ = 0;
  bool active_ = false;
};

}  // namespace kit
