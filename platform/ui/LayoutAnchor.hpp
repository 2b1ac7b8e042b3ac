#pragma once
// One edge, centre or size of a view, to make layout constraints from:
//
//   kit::LayoutConstraint::activate({
//       badge->topAnchor().constraintEqualTo(card->topAnchor(), 8),
//       badge->widthAnchor().constraintEqualToConstant(24)});
//
// The constraints come back inactive; activate them.

#include <memory>

#include "platform/ui/LayoutAttribute.hpp"
#include "platform/ui/LayoutConstraint.hpp"

namespace kit {

class View;

class LayoutAnchor {
 public:
  LayoutAnchor(std::weak_ptr<View> view, LayoutAttribute attribute)
      : view_(std::move(view)), attribute_(attribute) {}

  std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutAnchor& anchor,
                                                      double constant = 0) const {
    return constraintEqualTo(anchor, 1, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutAnchor& anchor,
                                                      double multiplier,
                                                      double constant) const {
    return LayoutConstraint::make(view_.lock(), attribute_, anchor.view_.lock(), anchor.attribute_,
                                  multiplier, constant);
  }
  // For a width or a height.
  std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const {
    return LayoutConstraint::make(view_.lock(), attribute_, nullptr,
                                  LayoutAttribute::notAnAttribute, 1, constant);
  }

 private:
  std::weak_ptr<View> view_;
  LayoutAttribute attribute_;
};

}  // namespace kit
