/*
 * Free functions that give every first-use hint its look and place its cover: makeText and
 * styleCover set the words and the dimmed, tap-closed cover, placeOver and takeAway move the cover
 * in and out of the host view, and origin maps the screen's view into it.
 */
#include "src/ui/FirstUseHint.hpp"

#include "platform/ui/TabBarController.hpp"

namespace tavlin::FirstUseHint {

kit::Font font() {
  return kit::Font::namedOrSystem("AvenirNext-DemiBold", 17);
}

std::shared_ptr<kit::Label> makeText(const std::string& text, kit::TextAlignment alignment) {
  auto label = std::make_shared<kit::Label>();
  label->setText(text);
  label->setFont(font());
  label->setTextColor(kit::Color::white());
  label->setTextAlignment(alignment);
  label->setNumberOfLines(0);
  return label;
}

double wordsTop(const kit::View& cover) {
  // A cover 800 high starts its words at 376.
  return cover.bounds().height() / 2 - kLineHeight;
}

void styleCover(kit::View& cover, const std::shared_ptr<kit::TapGestureRecognizer>& tap) {
  cover.setBackgroundColor(kit::Color::black().withAlphaComponent(kDimmingAlpha));
  cover.setUserInteractionEnabled(true);
  tap->closesOverlay = true;  // Escape closes a hint as a tap does
  cover.addGestureRecognizer(tap);
}

std::shared_ptr<kit::View> host(kit::ViewController& screen) {
  // The tab bar controller's view is used only once it is loaded; otherwise the screen's own view.
  if (auto tabs = screen.tabBarController(); tabs && tabs->isViewLoaded())
    return tabs->view();
  return screen.view();
}

void placeOver(kit::ViewController& screen, const std::shared_ptr<kit::View>& cover) {
  const auto over = host(screen);
  // The cover is moved only when the host has changed; otherwise it is brought to the front over
  // views added since. Its frame is set on each call, so a host that has changed size is still
  // covered whole.
  if (cover->superview().get() != over.get()) {
    cover->removeFromSuperview();
    over->addSubview(cover);
  } else {
    over->bringSubviewToFront(*cover);
  }
  cover->setFrame(over->bounds());
}

kit::Point origin(kit::ViewController& screen, const kit::View& cover) {
  return screen.view()->convertPointTo({0, 0}, &cover);
}

void takeAway(const std::shared_ptr<kit::View>& cover) {
  if (cover)
    cover->removeFromSuperview();
}

}  // namespace tavlin::FirstUseHint
