#pragma once
// What a navigation bar shows while a screen is on top of its navigation controller: the title,
// the buttons on the left and right, and whether the back button shows. Every screen has one;
// the bar shown for the screen follows changes at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/BarButtonItem.hpp"

namespace kit {

class NavigationItem {
 public:
  NavigationItem() = default;
  NavigationItem(const NavigationItem&) = delete;
  NavigationItem& operator=(const NavigationItem&) = delete;

  // None: the screen's title shows.
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
  const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);
  // The back button's title when this screen is the one below the top; none: its title.
  const std::optional<std::string>& backButtonTitle() const { return backTitle_; }
  void setBackButtonTitle(std::optional<std::string> title);

  // The bar showing this item listens here.
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void changed() const {
    if (changed_)
      changed_();
  }

  std::optional<std::string> title_;
  std::shared_ptr<BarButtonItem> left_;
  std::shared_ptr<BarButtonItem> right_;
  bool hidesBackButton_ = false;
  std::optional<std::string> backTitle_;
  std::function<void()> changed_;
};

}  // namespace kit
