#pragma once
// The top of the search screens: a strip as tall as the status bar, then a bar with a close
// button, the keyword field and a search button. It builds the views, adds them to the screen's
// root and connects them to the screen's actions; the screen lays the bar out.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

struct SearchBar {
  static constexpr double kHeight = 52;

  // `identifierPrefix` names the views "<prefix>.topBar", "<prefix>.closeButton",
  // "<prefix>.searchTextfield" and "<prefix>.searchButton".
  SearchBar(kit::View& root, const std::string& identifierPrefix);

  // Shows `placeholder` in the field and connects the bar to its screen: the close and search
  // buttons' actions, and the field's delegate and editing-changed action.
  template <class Screen>
  void connect(const std::shared_ptr<Screen>& screen,
               const std::string& placeholder,
               void (Screen::*closeTapped)(kit::Button&),
               void (Screen::*searchTapped)(kit::Button&),
               void (Screen::*editingChanged)(kit::Control&)) const {
    searchTextfield->setPlaceholder(placeholder);
    closeButton->addTarget(screen, closeTapped, kit::ControlEvent::touchUpInside);
    searchButton->addTarget(screen, searchTapped, kit::ControlEvent::touchUpInside);
    searchTextfield->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(screen));
    searchTextfield->addTarget(screen, editingChanged, kit::ControlEvent::editingChanged);
  }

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
