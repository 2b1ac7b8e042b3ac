/*
 * Switches a button between its normal and loading looks. Loading adds a black spinner centred on
 * the button, hides the title by making it clear, and blocks touches; ending removes every
 * activity indicator among the button's subviews, restores a black title and allows touches again.
 */
#include "src/ui/ButtonLoading.hpp"

#include <memory>
#include <vector>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/LayoutConstraint.hpp"

namespace tavlin {

void ButtonLoading::setLoading(kit::Button& button, bool loading) {
  if (loading) {
    button.setUserInteractionEnabled(false);
    auto spinner = std::make_shared<kit::ActivityIndicatorView>();
    spinner->setUserInteractionEnabled(false);
    button.addSubview(spinner);
    kit::LayoutConstraint::activate(
        {spinner->centerXAnchor().constraintEqualTo(button.centerXAnchor(), 0),
         spinner->centerYAnchor().constraintEqualTo(button.centerYAnchor(), 0)});
    spinner->color = kit::Color::black();
    spinner->startAnimating();
    // The title is made clear rather than removed, so the button keeps its size and title while
    // the spinner shows.
    button.setTitleColor(kit::Color::clear(), kit::ControlState::normal);
    spinner->setAlpha(1);
    return;
  }
  // The spinners are collected first and removed afterwards, so no removal happens while
  // subviews() is being walked. This also clears several spinners left by repeated loading calls.
  std::vector<std::shared_ptr<kit::View>> spinners;
  for (const auto& subview : button.subviews()) {
    if (std::dynamic_pointer_cast<kit::ActivityIndicatorView>(subview))
      spinners.push_back(subview);
  }
  for (const auto& spinner : spinners)
    spinner->removeFromSuperview();
  button.setUserInteractionEnabled(true);
  // The title always comes back black, whatever colour it had before loading.
  button.setTitleColor(kit::Color::black(), kit::ControlState::normal);
}

}  // namespace tavlin
