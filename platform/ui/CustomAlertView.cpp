/*
 * Builds the alert as a view over the key window's bounds, with a dimmed cover and a centred
 * window holding the caller's content. Open alerts go into a shared list, whose last live, open
 * entry is current(). showCustom() wires a tap on the cover to coverTapped(), which closes the
 * alert when the appearance allows. close() removes the alert, lets the content go and runs the
 * dismiss block at most once. The responder holds the alert weakly, so its calls do nothing once
 * the alert is gone.
 */
#include "platform/ui/CustomAlertView.hpp"

#include <vector>

#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

constexpr double kContentMargin = 12;

Color colorFromHex(std::uint32_t hex) {
  // Splits a 24-bit value into its red, green and blue bytes, each scaled to 0 to 1, always
  // opaque; 0xCCCCCC gives 204 / 255 = 0.8 for each.
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1.0};
}

// Open alerts, newest last; an alert leaves when it closes.
std::vector<std::weak_ptr<CustomAlertView>>& openAlerts() {
  // The list holds weak pointers, so it never keeps an alert alive; closed or freed entries are
  // dropped only when current() runs.
  static std::vector<std::weak_ptr<CustomAlertView>> alerts;
  return alerts;
}

}  // namespace

void CustomAlertResponder::close() {
  if (auto alert = alert_.lock())
    alert->close();
}

void CustomAlertResponder::setDismissBlock(std::function<void()> block) {
  if (auto alert = alert_.lock())
    alert->dismissBlock_ = std::move(block);
}

CustomAlertView::CustomAlertView(CustomAlertAppearance appearance)
    : appearance_(appearance),
      cover_(std::make_shared<View>()),
      window_(std::make_shared<View>()) {
  accessibilityIdentifier = kIdentifier;
  cover_->accessibilityIdentifier = kCoverIdentifier;
  cover_->setBackgroundColor(Color::black().withAlphaComponent(appearance.shadowOpacity));
  window_->accessibilityIdentifier = kWindowIdentifier;
  window_->setBackgroundColor(colorFromHex(appearance.contentViewColor));
  window_->layer().cornerRadius = appearance.contentViewCornerRadius;
  window_->layer().borderWidth = 0.5;
  window_->layer().borderColor = colorFromHex(appearance.contentViewBorderColor);
  addSubview(cover_);
  addSubview(window_);
}

std::shared_ptr<CustomAlertResponder> CustomAlertView::showCustom(
    const CustomAlertAppearance& appearance,
    std::shared_ptr<View> content,
    const std::string& /*title*/,
    const std::string& /*subtitle*/,
    Color /*color*/) {
  auto keyWindow = Window::keyWindow();
  if (!keyWindow || !content)
    return nullptr;
  auto alert = std::make_shared<CustomAlertView>(appearance);
  alert->content_ = content;
  alert->window_->addSubview(content);
  // The alert covers the key window's bounds; layoutIfNeeded() below then sizes the cover and
  // centres the window before the alert is handed out.
  alert->setFrame(keyWindow->bounds());
  std::weak_ptr<CustomAlertView> weak = alert;
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget([weak](GestureRecognizer& recognizer) {
    // Only a finished tap counts, and the weak capture keeps the recognizer from holding the alert
    // alive.
    if (recognizer.state() != GestureRecognizer::State::ended)
      return;
    if (auto self = weak.lock())
      self->coverTapped();
  });
  tap->closesOverlay = true;
  alert->cover_->addGestureRecognizer(tap);
  alert->open_ = true;
  keyWindow->addSubview(alert);
  alert->layoutIfNeeded();
  openAlerts().push_back(alert);
  return std::make_shared<CustomAlertResponder>(alert);
}

std::shared_ptr<CustomAlertView> CustomAlertView::current() {
  auto& alerts = openAlerts();
  std::erase_if(alerts, [](const std::weak_ptr<CustomAlertView>& alert) {
    auto open = alert.lock();
    return !open || !open->open_;
  });
  return alerts.empty() ? nullptr : alerts.back().lock();
}

void CustomAlertView::layoutSubviews() {
  View::layoutSubviews();
  cover_->setFrame(bounds());
  Size size{appearance_.windowWidth, appearance_.windowHeight};
  // With content, the window ignores the appearance's fixed size: content laid out at 200 by 100
  // gives a 224 by 124 window, with the content moved to 12, 12 inside it.
  if (content_) {
    content_->layoutIfNeeded();
    const Rect frame = content_->frame();
    size = {frame.size.width + 2 * kContentMargin, frame.size.height + 2 * kContentMargin};
    content_->setFrame({{kContentMargin, kContentMargin}, frame.size});
  }
  window_->setFrame({{(bounds().size.width - size.width) / 2, (bounds().size.height - size.height) / 2},
                     size});
}

void CustomAlertView::coverTapped() {
  if (appearance_.hideWhenBackgroundViewIsTapped)
    close();
}

void CustomAlertView::close() {
  // The open_ guard makes a second close do nothing, so the dismiss block cannot run twice.
  if (!open_)
    return;
  open_ = false;
  // This strong reference keeps the alert alive through removeFromSuperview(), which may drop its
  // last owner.
  auto keep = std::static_pointer_cast<CustomAlertView>(shared_from_this());
  removeFromSuperview();
  // The block is taken out and cleared first, and it runs only after the content has been
  // released.
  auto block = std::move(dismissBlock_);
  dismissBlock_ = nullptr;
  // The content goes with the alert; a content view that holds the responder is let go here.
  if (content_)
    content_->removeFromSuperview();
  content_.reset();
  if (block)
    block();
}

}  // namespace kit
