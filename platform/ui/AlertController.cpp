#include "platform/ui/AlertController.hpp"

#include <algorithm>

#include "platform/ui/ContainerView.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"

namespace kit {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kSheetMargin = 8;
constexpr double kAlertControllerPadding = 16;
constexpr double kButtonHeight = 44;

}  // namespace

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message,
                                 AlertControllerStyle preferredStyle)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(preferredStyle) {
  modalPresentationStyle = ModalPresentationStyle::overFullScreen;
  setTitle(alertTitle_.value_or(""));
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message,
                                                       AlertControllerStyle preferredStyle) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), preferredStyle);
}

void AlertController::setMessage(std::optional<std::string> message) {
  message_ = std::move(message);
  if (messageLabel_) {
    messageLabel_->setText(message_.value_or(""));
    layoutAlert();
  }
}

void AlertController::setAttributedTitle(std::optional<AttributedString> title) {
  attributedTitle_ = std::move(title);
  if (titleLabel_) {
    if (attributedTitle_)
      titleLabel_->setAttributedText(attributedTitle_);
    else
      titleLabel_->setText(alertTitle_.value_or(""));
    layoutAlert();
  }
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  if (style_ != AlertControllerStyle::alert)
    return;
  auto field = std::make_shared<TextField>();
  field->setFont(Font::systemFont(13));
  field->setBackgroundColor(Color::white());
  field->layer().borderWidth = 0.5;
  field->layer().borderColor = Color::lightGray();
  if (configure)
    configure(*field);
  textFields_.push_back(field);
  if (box_) {
    box_->addSubview(field);
    layoutAlert();
  }
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  if (!action)
    return;
  actions_.push_back(action);
  if (!isViewLoaded())
    return;
  auto button = std::make_shared<Button>(ButtonType::system);
  button->setTitle(action->title(), ControlState::normal);
  if (action->style() == AlertActionStyle::destructive)
    button->setTitleColor(Color{1, 0.23, 0.19, 1}, ControlState::normal);
  if (action->style() == AlertActionStyle::cancel)
    button->titleLabel()->setFont(Font::boldSystemFont(17));
  button->accessibilityLabel = action->title().value_or("");
  button->setEnabled(action->isEnabled);
  std::weak_ptr<Object> weakSelf = weak_from_this();
  std::weak_ptr<AlertAction> weakAction = action;
  button->addAction(ControlEvent::touchUpInside, [weakSelf, weakAction](Control&) {
    auto self = std::static_pointer_cast<AlertController>(weakSelf.lock());
    auto action = weakAction.lock();
    if (self && action)
      self->performAction(action);
  });
  box_->addSubview(button);
  buttons_.emplace_back(action, std::move(button));
  layoutAlert();
}

std::shared_ptr<AlertAction> AlertController::action(std::string_view title) const {
  for (const auto& action : actions_) {
    if (action->title() && *action->title() == title)
      return action;
  }
  return nullptr;
}

std::shared_ptr<Button> AlertController::buttonFor(const AlertAction& action) {
  loadViewIfNeeded();
  for (const auto& [candidate, button] : buttons_) {
    if (candidate.get() == &action)
      return button;
  }
  return nullptr;
}

void AlertController::loadView() {
  std::weak_ptr<Object> weak = weak_from_this();
  auto dimming = std::make_shared<ContainerView>(Screen::main().bounds(), [weak] {
    if (auto self = std::static_pointer_cast<AlertController>(weak.lock()))
      self->layoutAlert();
  });
  dimming->setBackgroundColor(Color::black().withAlphaComponent(0.4));
  dimming->accessibilityIdentifier = kDimmingViewIdentifier;
  auto tap = std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& recognizer) {
    auto self = std::static_pointer_cast<AlertController>(weak.lock());
    if (!self || recognizer.state() != GestureRecognizer::recognized || !self->box_)
      return;
    const Point p = recognizer.location(self->box_.get());
    if (!self->box_->bounds().contains(p))
      self->dimmingTapped();
  });
  tap->cancelsTouchesInView = false;
  dimming->addGestureRecognizer(tap);
  setView(dimming);

  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white(0.97));
  box_->layer().cornerRadius = 13;
  box_->setClipsToBounds(true);
  dimming->addSubview(box_);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::center);
  titleLabel_->setNumberOfLines(0);
  if (attributedTitle_)
    titleLabel_->setAttributedText(attributedTitle_);
  else
    titleLabel_->setText(alertTitle_.value_or(""));
  box_->addSubview(titleLabel_);
  messageLabel_ = std::make_shared<Label>();
  messageLabel_->setFont(Font::systemFont(13));
  messageLabel_->setTextAlignment(TextAlignment::center);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setText(message_.value_or(""));
  box_->addSubview(messageLabel_);
  for (const auto& field : textFields_)
    box_->addSubview(field);
}

void AlertController::viewDidLoad() {
  ViewController::viewDidLoad();
  // Buttons for the actions added before the view existed.
  auto actions = std::move(actions_);
  actions_.clear();
  for (auto& action : actions)
    addAction(std::move(action));
  layoutAlert();
}

void AlertController::layoutAlert() {
  const auto root = viewIfLoaded();
  if (!root || !box_)
    return;
  const Rect bounds = root->bounds();
  const double width =
      style_ == AlertControllerStyle::alert ? kAlertWidth : bounds.width() - 2 * kSheetMargin;
  const double textWidth = width - 2 * kAlertControllerPadding;
  double y = 0;
  const auto place = [&](Label& label) {
    if (label.text().empty()) {
      label.setFrame(Rect(kAlertControllerPadding, y, textWidth, 0));
      return;
    }
    if (y == 0)
      y = kAlertControllerPadding;
    const Size size = label.sizeThatFits({textWidth, 0});
    label.setFrame(Rect(kAlertControllerPadding, y, textWidth, size.height));
    y += size.height + 4;
  };
  place(*titleLabel_);
  place(*messageLabel_);
  for (const auto& field : textFields_) {
    if (y == 0)
      y = kAlertControllerPadding;
    field->setFrame(Rect(kAlertControllerPadding, y, textWidth, 30));
    y += 30 + 4;
  }
  if (y > 0)
    y += kAlertControllerPadding - 4;
  // An action sheet's cancel button comes last.
  auto ordered = buttons_;
  if (style_ == AlertControllerStyle::actionSheet) {
    std::stable_partition(ordered.begin(), ordered.end(), [](const auto& entry) {
      return entry.first->style() != AlertActionStyle::cancel;
    });
  }
  for (const auto& [action, button] : ordered) {
    button->setFrame(Rect(0, y, width, kButtonHeight));
    y += kButtonHeight;
  }
  const double x = bounds.minX() + (bounds.width() - width) / 2;
  if (style_ == AlertControllerStyle::alert) {
    box_->setFrame(Rect(x, bounds.minY() + (bounds.height() - y) / 2, width, y));
  } else {
    const double bottom = Screen::main().safeAreaInsets().bottom + kSheetMargin;
    box_->setFrame(Rect(x, bounds.maxY() - bottom - y, width, y));
  }
}

void AlertController::dimmingTapped() {
  if (style_ != AlertControllerStyle::actionSheet)
    return;
  for (const auto& action : actions_) {
    if (action->style() == AlertActionStyle::cancel) {
      backOutWith(action);
      return;
    }
  }
}

void AlertController::backOutWith(const std::shared_ptr<AlertAction>& action) {
  if (!action->isDestructive()) {
    performAction(action);
    return;
  }
  if (acted_)
    return;
  acted_ = true;
  dismiss(true);
}

bool AlertController::keyPressed(Key key) {
  if (key == Key::returnKey) {
    auto chosen = preferredAction;
    if (!chosen && actions_.size() == 1)
      chosen = actions_.front();
    // Throwing work away takes a click, never a key pressed out of habit.
    if (chosen && !chosen->discardsWork)
      performAction(chosen);
  } else if (key == Key::escape) {
    const auto cancel = std::find_if(actions_.begin(), actions_.end(), [](const auto& action) {
      return action->style() == AlertActionStyle::cancel;
    });
    if (cancel != actions_.end())
      backOutWith(*cancel);
    else if (actions_.size() == 1)
      backOutWith(actions_.front());
  } else {
    return ViewController::keyPressed(key);
  }
  // The keys stay with the alert even when it has no action for them.
  return true;
}

void AlertController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  const auto window = view()->window();
  if (!window)
    return;
  const auto focused = std::dynamic_pointer_cast<View>(window->firstResponder());
  if (focused && !focused->isDescendantOf(*view()))
    window->endEditing(true);
}

void AlertController::performAction(const std::shared_ptr<AlertAction>& action) {
  if (acted_ || !action || !action->isEnabled)
    return;
  acted_ = true;
  dismiss(true, [action] { action->perform(); });
}

}  // namespace kit
