/*
 * setItems rebuilds one button per item, and setSelectedIndex marks the chosen one. layoutSubviews
 * places the buttons in equal columns, and a tap passes its index to the handler set with
 * setTapHandler.
 */
#include "platform/ui/TabBar.hpp"

namespace kit {

TabBar::TabBar() {
  setBackgroundColor(Color::white(0.97));
  // Its hairline lies just above it, over the content.
  setPaintsBeyondBounds(true);
}

void TabBar::setItems(std::vector<TabBarItem> items) {
  for (const auto& button : buttons_)
    button->removeFromSuperview();
  buttons_.clear();
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<Button>(ButtonType::custom);
    const TabBarItem& item = items_[i];
    button->setTitle(item.title, ControlState::normal);
    button->setTitleColor(Color::gray(), ControlState::normal);
    button->setTitleColor(Color::systemBlue(), ControlState::selected);
    button->setImage(item.image, ControlState::normal);
    // With no selected image, the normal image also shows when selected.
    button->setImage(item.selectedImage ? item.selectedImage : item.image, ControlState::selected);
    button->setTag(item.tag);
    const int index = static_cast<int>(i);
    // The handler is copied before the call, so it stays alive even if calling it replaces
    // tapped_.
    button->addAction(ControlEvent::touchUpInside, [this, index](Control&) {
      if (tapped_) {
        auto handler = tapped_;
        handler(index);
      }
    });
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  // Reapplies the old selection to the new buttons. An index past the new count becomes -1.
  setSelectedIndex(selected_);
  setNeedsLayout();
}

void TabBar::setSelectedIndex(int index) {
  selected_ = index >= 0 && index < static_cast<int>(buttons_.size()) ? index : -1;
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setSelected(static_cast<int>(i) == selected_);
}

void TabBar::layoutSubviews() {
  if (buttons_.empty())
    return;
  const Rect b = bounds();
  // Each button gets an equal share. A width of 375 with 3 buttons gives columns of 125 at x 0,
  // 125 and 250, each kHeight tall whatever the bar's height.
  const double width = b.width() / static_cast<double>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setFrame(
        Rect(b.minX() + width * static_cast<double>(i), b.minY(), width, kHeight));
}

}  // namespace kit
