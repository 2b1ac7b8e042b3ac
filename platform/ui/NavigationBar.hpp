#pragma once
// The bar at the top of a navigation controller: the top screen's title, a back button when a
// screen lies below it (unless the top screen hides it or puts its own left button there), and
// the top screen's left and right buttons. Tapping back pops the top screen.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  static constexpr const char* kBackButtonIdentifier = "NavigationBar.back";

  NavigationBar();

  // Shows `top`'s item; `backTitle` is the back button's title, none when there is no back.
  void show(const NavigationItem& top,
            const std::string& title,
            const std::optional<std::string>& backTitle);
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Button>& backButton() const { return backButton_; }
  // The buttons made for the left and right items; null when there is none.
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  const std::shared_ptr<View>& rightView() const { return rightView_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "NavigationBar"; }

 private:
  std::shared_ptr<View> makeItemView(const std::shared_ptr<BarButtonItem>& item);

  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  std::function<void()> backAction_;
};

}  // namespace kit
