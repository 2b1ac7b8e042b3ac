#pragma once
// The title bar the settings, feedback and terms screens share: a strip as tall as the status bar,
// then a bar with the screen's title in the accent colour and a back button, with the in-house
// black shadow under it. The screen that builds it wires the back button to go back.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class ScreenTitleBar {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kShadowHeight = 4;

  // The one look of a screen's title in its bar, this bar's or a screen's own: the app's title
  // face in the accent colour.
  static void styleTitle(kit::Label& title);

  // Builds the strip and the bar at the top of `root` and adds them to it.
  ScreenTitleBar(kit::View& root, const std::string& title, const std::string& identifierPrefix);

  // The strip under the status bar, as tall as statusBarHeight.
  std::shared_ptr<kit::View> statusBarStrip;
  std::shared_ptr<kit::View> navBarView;
  std::shared_ptr<kit::Label> titleLabel;
  std::shared_ptr<kit::Button> backButton;

  // Where the content below the bar starts.
  double bottom() const;
};

}  // namespace tavlin
