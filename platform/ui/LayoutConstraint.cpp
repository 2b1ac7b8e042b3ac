/*
 * Creates constraints and keeps each item's constraint list in step with its active flag.
 * setActive adds the constraint to, or removes it from, the item view's constraints_ and asks for
 * layout. setConstant asks for layout only while the constraint is active. Items are held weakly,
 * so once its item is gone a constraint can no longer change state.
 */
#include "platform/ui/LayoutConstraint.hpp"

#include <algorithm>

#include "platform/ui/View.hpp"

namespace kit {

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& item,
                                                         LayoutAttribute attribute,
                                                         const std::shared_ptr<View>& toItem,
                                                         LayoutAttribute toAttribute,
                                                         double multiplier,
                                                         double constant) {
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<LayoutConstraint> c(new LayoutConstraint());
  c->item_ = item;
  c->attribute_ = attribute;
  c->toItem_ = toItem;
  // With no second item, the second attribute is always notAnAttribute, whatever was passed.
  c->toAttribute_ = toItem ? toAttribute : LayoutAttribute::notAnAttribute;
  c->multiplier_ = multiplier;
  c->constant_ = constant;
  return c;
}

void LayoutConstraint::requestLayout() const {
  const auto item = item_.lock();
  if (!item)
    return;
  // The superview applies the item's rules when it lays out, so it must be marked; with no
  // superview, only the item is marked.
  if (const auto superview = item->superview())
    superview->setNeedsLayout();
  item->setNeedsLayout();
}

void LayoutConstraint::setConstant(double constant) {
  if (constant == constant_)
    return;
  constant_ = constant;
  if (active_)
    requestLayout();
}

void LayoutConstraint::setActive(bool active) {
  if (active == active_)
    return;
  const auto item = item_.lock();
  // With its item gone, the flag stays as it was.
  if (!item)
    return;
  active_ = active;
  auto& list = item->constraints_;
  // The item's list holds shared ownership, so an active constraint lives as long as its item
  // keeps it; deactivating drops that reference.
  if (active)
    list.push_back(shared_from_this());
  else
    std::erase(list, shared_from_this());
  requestLayout();
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  // Null entries are skipped.
  for (const auto& c : constraints) {
    if (c)
      c->setActive(true);
  }
}

void LayoutConstraint::deactivate(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& c : constraints) {
    if (c)
      c->setActive(false);
  }
}

}  // namespace kit
