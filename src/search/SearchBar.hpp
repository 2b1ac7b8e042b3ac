#pragma once
// The top of the search screens: a strip as tall as the status bar, then a bar with a close
// button, the keyword field and a search button. The screens connect the controls and lay the
// bar out; this only builds the views and adds them to the screen's root.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

struct SearchBar {
  static constexpr double kHeight = 52;

  // `identifierPrefix` names the views "<prefix>.topBar" and so on.
  SearchBar(kit::View& root, const std::string& identifierPrefix);

  // Places the bar at `top` across `width`.
  void layout(double top, double width) const;

  std::shared_ptr<kit::View> statusBarSpacer;
  std::shared_ptr<kit::View> topBar;
  std::shared_ptr<kit::Button> closeButton;
  std::shared_ptr<kit::View> fieldBackground;
  std::shared_ptr<kit::TextField> searchTextfield;
  std::shared_ptr<kit::Button> searchButton;
};

}  // namespace tavlin
