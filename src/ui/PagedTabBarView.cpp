/*
 * Builds a tab strip with one button per title plus an indicator bar, and lays them out from
 * indicatorCenter_ and the indicator style. selectTab recolours the chosen button and moves the
 * indicator to a centre that PagedTabs computes from the index, the tab count and screenSide.
 * follower packages that indicator movement, held weakly, for a scrolling page view. Each change
 * of the centre forces an immediate layout.
 */
#include "src/ui/PagedTabBarView.hpp"

#include "platform/ui/Font.hpp"
#include "platform/ui/ScrollView.hpp"
#include "src/model/Globals.hpp"

namespace tavlin {

PagedTabBarView::PagedTabBarView(const std::vector<std::string>& titles,
                                 const std::string& identifierPrefix,
                                 IndicatorStyle indicatorStyle)
    : indicatorStyle_(indicatorStyle) {
  setBackgroundColor(kit::Color::white());
  int tag = 0;
  for (const auto& title : titles) {
    auto button = std::make_shared<kit::Button>(kit::Rect(), kit::ButtonType::custom);
    button->accessibilityIdentifier = identifierPrefix + ".tab" + std::to_string(tag);
    // The tag is the button's index in buttons_, so a tap handler can find its tab from the
    // sender.
    button->setTag(tag++);
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(kit::Color::lightGray(), kit::ControlState::normal);
    button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 13));
    addSubview(button);
    buttons_.push_back(button);
  }
  indicator_ = std::make_shared<kit::View>();
  indicator_->accessibilityIdentifier = identifierPrefix + ".tabBarIndicator";
  indicator_->setBackgroundColor(accentColor);
  addSubview(indicator_);
}

void PagedTabBarView::setIndicatorCenterConstant(double constant) {
  indicatorCenter_ = constant;
  setNeedsLayout();
  // Layout runs at once, so the indicator follows each scroll step without waiting for the next
  // pass.
  layoutIfNeeded();
}

void PagedTabBarView::setSelectedTabBarButton(std::shared_ptr<kit::Button> button) {
  // The old button is greyed before the new one is tinted; passing null only clears the selection.
  if (selected_)
    selected_->setTitleColor(kit::Color::lightGray(), kit::ControlState::normal);
  selected_ = std::move(button);
  if (selected_)
    selected_->setTitleColor(accentColor, kit::ControlState::normal);
}

std::shared_ptr<kit::Button> PagedTabBarView::button(int index) const {
  // Negative and past-the-end indices give null, so selectTab then clears the selection but still
  // moves the indicator.
  if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size())
    return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

void PagedTabBarView::selectTab(int index, double screenSide) {
  setSelectedTabBarButton(button(index));
  moveIndicatorToTab(index, screenSide);
}

void PagedTabBarView::moveIndicatorToTab(int index, double screenSide) {
  setIndicatorCenterConstant(
      PagedTabs::indicatorCentreForTab(index, static_cast<int>(buttons_.size()), screenSide));
}

PagedTabs::Follower PagedTabBarView::follower(const std::shared_ptr<kit::ScrollView>& pages,
                                              std::function<void(int tab)> selectTab) {
  PagedTabs::Follower follower;
  follower.pages = pages;
  follower.tabCount = static_cast<int>(buttons_.size());
  follower.moveIndicator =
      [weak = std::weak_ptr<PagedTabBarView>(sharedAs<PagedTabBarView>())](double centre) {
        if (auto strip = weak.lock())
          strip->setIndicatorCenterConstant(centre);
      };
  follower.selectTab = std::move(selectTab);
  return follower;
}

void PagedTabBarView::layoutSubviews() {
  const kit::Rect b = bounds();
  // With no tabs there is nothing to divide by, and nothing is laid out.
  if (buttons_.empty())
    return;
  const double width = b.width() / static_cast<double>(buttons_.size());
  if (indicatorStyle_ == IndicatorStyle::tabWide) {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      buttons_[i]->setFrame(kit::Rect(width * static_cast<double>(i), 0, width, b.height()));
    // In tabWide style the centre constant is used directly as the indicator's left edge.
    indicator_->setFrame(kit::Rect(indicatorCenter_, b.height() - kTabWideIndicatorHeight, width,
                                   kTabWideIndicatorHeight));
    return;
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setFrame(kit::Rect(width * static_cast<double>(i), 0, width,
                                    b.height() - kIndicatorHeight));
  const double indicatorWidth = width * 0.6;
  // Centred style: with 3 tabs in 375 points, each tab is 125 wide and the bar 75 wide; a centre
  // of 125 puts the bar at x 150 to 225, under the middle of tab 1.
  indicator_->setFrame(kit::Rect(width / 2 + indicatorCenter_ - indicatorWidth / 2,
                                 b.height() - kIndicatorHeight, indicatorWidth, kIndicatorHeight));
}

}  // namespace tavlin
