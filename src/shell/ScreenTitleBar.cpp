/*
 * Builds a screen's top bar when constructed: a white strip as tall as statusBarHeight, then a
 * white bar with a centred title and a back button, both stretching with the root's width and
 * added to the root. A black shadow goes under the bar last. bottom() then tells the screen where
 * its own content starts.
 */
#include "src/shell/ScreenTitleBar.hpp"

#include <algorithm>

#include "kelbrin/UIUtil.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/BarControls.hpp"

namespace tavlin {

ScreenTitleBar::ScreenTitleBar(kit::View& root,
                               const std::string& title,
                               const std::string& identifierPrefix)
    : statusBarStrip(std::make_shared<kit::View>()),
      navBarView(std::make_shared<kit::View>()),
      titleLabel(std::make_shared<kit::Label>()),
      backButton(std::make_shared<kit::Button>()) {
  const double width = root.bounds().size.width;
  statusBarStrip->setFrame({0, 0, width, statusBarHeight});
  statusBarStrip->setBackgroundColor(kit::Color::white());
  statusBarStrip->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  navBarView->setFrame({0, statusBarHeight, width, kBarHeight});
  navBarView->setBackgroundColor(kit::Color::white());
  navBarView->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  navBarView->accessibilityIdentifier = identifierPrefix + ".navBar";

  // The title is inset 60 points on each side, so its centred text clears the 44-point back button
  // at x 4. For a 375-point root, the title runs from 60 to 315.
  titleLabel->setFrame({60, 0, width - 120, kBarHeight});
  titleLabel->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth);
  titleLabel->setText(title);
  titleLabel->setTextAlignment(kit::TextAlignment::center);
  styleTitle(*titleLabel);
  titleLabel->accessibilityIdentifier = identifierPrefix + ".title";

  backButton->setFrame({4, 0, 44, kBarHeight});
  BarControls::showBack(*backButton);
  backButton->accessibilityIdentifier = identifierPrefix + ".back";

  navBarView->addSubview(titleLabel);
  navBarView->addSubview(backButton);
  root.addSubview(statusBarStrip);
  root.addSubview(navBarView);

  const kit::Rect screen = kit::Screen::main().bounds();
  // The shadow's width is the shorter side of the main screen's bounds, so a 375 by 667 screen
  // gives 375 whichever way it is turned. It is added after the bar is in the root.
  kelbrin::UIUtil::addShadowTo(*navBarView, std::nullopt, kelbrin::ShadowPosition::bottom,
                               std::min(screen.size.width, screen.size.height), kShadowHeight,
                               kit::Color::black());
}

void ScreenTitleBar::styleTitle(kit::Label& title) {
  title.setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 17));
  title.setTextColor(accentColor);
}

// The bar is laid at y statusBarHeight, so this is statusBarHeight plus 44 for as long as the
// bar's frame is left as the constructor set it.
double ScreenTitleBar::bottom() const {
  return navBarView->frame().maxY();
}

}  // namespace tavlin
