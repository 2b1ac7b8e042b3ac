#pragma once
// The strip of tab buttons over a paged screen (add items, lookbook detail, favourites, search,
// brand discovery, a designer's page): one button per tab, tagged with its index, and an indicator
// bar under the current one that the screen moves as its pages scroll. Selecting a button greys
// the previous one and tints the new one with the accent colour.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"
#include "src/ui/PagedTabs.hpp"

namespace tavlin {

class PagedTabBarView : public kit::View {
 public:
  // How the indicator is drawn. `centred`: a bar 0.6 of a tab wide under the middle of the
  // followed tab, the buttons above it. `tabWide` (brand discovery, a designer's page): a bar as
  // wide as a tab that starts at the followed centre, under buttons as high as the strip.
  enum class IndicatorStyle { centred, tabWide };
  static constexpr double kIndicatorHeight = 3;
  static constexpr double kTabWideIndicatorHeight = 2;

  // `identifierPrefix` names the buttons "<prefix>.tab0" ...
  PagedTabBarView(const std::vector<std::string>& titles,
                  const std::string& identifierPrefix,
                  IndicatorStyle indicatorStyle = IndicatorStyle::centred);

  const std::vector<std::shared_ptr<kit::Button>>& tabBarButtons() const { return buttons_; }
  const std::shared_ptr<kit::View>& tabBarIndicator() const { return indicator_; }
  // The indicator's centre, from the strip's left edge of its first tab's centre (`centred`), or
  // where the indicator starts (`tabWide`).
  double indicatorCenterConstant() const { return indicatorCenter_; }
  void setIndicatorCenterConstant(double constant);

  std::shared_ptr<kit::Button> selectedTabBarButton() const { return selected_; }
  void setSelectedTabBarButton(std::shared_ptr<kit::Button> button);
  // Every tab button sends `tabBarButtonTapped` to the screen (held weakly).
  template <class Screen>
  void connect(const std::shared_ptr<Screen>& screen,
               void (Screen::*tabBarButtonTapped)(kit::Button&)) const {
    for (const auto& button : buttons_)
      button->addTarget(screen, tabBarButtonTapped, kit::ControlEvent::touchUpInside);
  }
  // The button with this index; none past the last.
  std::shared_ptr<kit::Button> button(int index) const;
  // Marks the tab's button and moves the indicator under it (screenSide / n x index).
  void selectTab(int index, double screenSide);
  void moveIndicatorToTab(int index, double screenSide);
  // The handlers of this strip over `pages`: its indicator follows their scroll, and `selectTab`
  // hears of the tab they settle on. The screen sets the rest of the follower.
  PagedTabs::Follower follower(const std::shared_ptr<kit::ScrollView>& pages,
                               std::function<void(int tab)> selectTab);

  void layoutSubviews() override;
  std::string kindName() const override { return "PagedTabBarView"; }

 private:
  std::vector<std::shared_ptr<kit::Button>> buttons_;
  std::shared_ptr<kit::View> indicator_;
  std::shared_ptr<kit::Button> selected_;
  IndicatorStyle indicatorStyle_;
  double indicatorCenter_ = 0;
};

}  // namespace tavlin
