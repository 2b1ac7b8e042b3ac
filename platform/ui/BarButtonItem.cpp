/*
 * Holds a bar button's look and action, and runs the action on a tap unless the item is disabled
 * or has no action.
 */
#include "platform/ui/BarButtonItem.hpp"

namespace kit {

namespace {

// Titles for the system kinds; the constructor also gives Done and Save the done style.
const char* systemTitle(BarButtonItem::SystemItem item) {
  switch (item) {
    case BarButtonItem::SystemItem::done:
      return "Done";
    case BarButtonItem::SystemItem::cancel:
      return "Cancel";
    case BarButtonItem::SystemItem::edit:
      return "Edit";
    case BarButtonItem::SystemItem::save:
      return "Save";
    case BarButtonItem::SystemItem::add:
      return "Add";
    case BarButtonItem::SystemItem::close:
      return "Close";
  }
  return "";
}

}  // namespace

BarButtonItem::BarButtonItem(std::string title, Style style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, Style style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(SystemItem item, Action action)
    : title_(systemTitle(item)),
      style_(item == SystemItem::done || item == SystemItem::save ? Style::done : Style::plain),
      action_(std::move(action)) {}

// A custom-view item has no title, image or action, so perform does nothing for it.
BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : customView_(std::move(customView)) {}

void BarButtonItem::perform() {
  if (!isEnabled || !action_)
    return;
  // The action may replace this item (and release it) while it runs.
  const auto keepAlive = shared_from_this();
  // A copy, so the callable outlives this item if the action releases it.
  auto action = action_;
  action(*this);
}

}  // namespace kit
