#pragma once
// The bar of tabs at the bottom of a tab bar controller: one button per item, the selected one
// marked. A tap on a button is reported to the controller, which decides whether to select it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/View.hpp"

namespace kit {

class TabBar : public View {
 public:
  static constexpr double kHeight = 49;

  TabBar();

  const std::vector<TabBarItem>& items() const { return items_; }
  void setItems(std::vector<TabBarItem> items);
  // -1: none.
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  void setTapHandler(std::function<void(int)> handler) { tapped_ = std::move(handler); }

  void layoutSubviews() override;
  std::string kindName() const override { return "TabBar"; }

 private:
  std::vector<TabBarItem> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  int selected_ = -1;
  std::function<void(int)> tapped_;
};

}  // namespace kit
