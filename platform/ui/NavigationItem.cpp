/*
 * Each setter stores its value and then calls changed(), so the bar listening through the change
 * handler redraws after every edit, even to an equal value.
 */
#include "platform/ui/NavigationItem.hpp"

namespace kit {

void NavigationItem::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  left_ = std::move(item);
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  right_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
  hidesBackButton_ = hides;
  changed();
}

void NavigationItem::setBackButtonTitle(std::optional<std::string> title) {
  backTitle_ = std::move(title);
  changed();
}

}  // namespace kit
