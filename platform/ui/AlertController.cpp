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
constexpr double kCornerRadius = 13;
// Buttons are parted from the text and from each other by hairlines; an action sheet's cancel
// block sits this far below the rest.
constexpr double kDividerThickness = 0.5;
constexpr double kSheetGap = 8;
const Color kDividerColor{0.78, 0.78, 0.8, 1};
// The room a button's title keeps on either side when two buttons share a row.
constexpr double kButtonTitleMargin = 8;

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
  // An action sheet's cancel button goes in the block of its own below the others.
  const bool inCancelBlock =
      style_ == AlertControllerStyle::actionSheet && action->style() == AlertActionStyle::cancel;
  (inCancelBlock ? cancelBox_ : box_)->addSubview(button);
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
    // The sheet reaches from the top of its first block to the bottom of its cancel block, the
    // gap between them included: a tap that just misses a button is no answer.
    std::optional<Rect> sheet;
    for (const auto& block : {self->box_, self->cancelBox_}) {
      if (!block->isHidden())
        sheet = sheet ? sheet->unionWith(block->frame()) : block->frame();
    }
    if (!sheet || !sheet->contains(recognizer.location(self->view().get())))
      self->dimmingTapped();
  });
  tap->cancelsTouchesInView = false;
  dimming->addGestureRecognizer(tap);
  setView(dimming);

  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white(0.97));
  box_->layer().cornerRadius = kCornerRadius;
  box_->setClipsToBounds(true);
  dimming->addSubview(box_);
  cancelBox_ = std::make_shared<View>();
  cancelBox_->setBackgroundColor(Color::white());
  cancelBox_->layer().cornerRadius = kCornerRadius;
  cancelBox_->setClipsToBounds(true);
  cancelBox_->setHidden(true);
  dimming->addSubview(cancelBox_);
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
    // A text that wraps takes lines of even length, its last no orphan word, centred.
    const double lineWidth = label.balancedWrapWidth(textWidth);
    const Size size = label.sizeThatFits({lineWidth, 0});
    label.setFrame(
        Rect(kAlertControllerPadding + (textWidth - lineWidth) / 2, y, lineWidth, size.height));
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
  const bool sheet = style_ == AlertControllerStyle::actionSheet;
  // Rows of buttons (and the text above them) are parted by hairlines, drawn by views kept from
  // one layout to the next.
  std::size_t dividersUsed = 0;
  const auto divider = [&](View& block, const Rect& frame) {
    if (dividersUsed == dividers_.size()) {
      auto line = std::make_shared<View>();
      line->setBackgroundColor(kDividerColor);
      line->setUserInteractionEnabled(false);
      dividers_.push_back(std::move(line));
    }
    const auto& line = dividers_[dividersUsed++];
    if (line->superview().get() != &block)
      block.addSubview(line);
    line->setHidden(false);
    line->setFrame(frame);
  };
  // An alert's two buttons share a row, parted by a hairline, when both titles fit half of it;
  // more buttons, or longer titles, stand one above the other.
  const double half = width / 2;
  const bool sideBySide =
      !sheet && buttons_.size() == 2 && std::all_of(buttons_.begin(), buttons_.end(), [&](auto& b) {
        return b.second->titleLabel()->sizeThatFits({0, 0}).width <= half - 2 * kButtonTitleMargin;
      });
  double cancelHeight = 0;
  if (sideBySide) {
    if (y > 0)
      divider(*box_, Rect(0, y, width, kDividerThickness));
    buttons_[0].second->setFrame(Rect(0, y, half, kButtonHeight));
    buttons_[1].second->setFrame(Rect(half, y, width - half, kButtonHeight));
    divider(*box_, Rect(half - kDividerThickness / 2, y, kDividerThickness, kButtonHeight));
    y += kButtonHeight;
  } else {
    for (const auto& [action, button] : buttons_) {
      const bool cancel = sheet && action->style() == AlertActionStyle::cancel;
      double& top = cancel ? cancelHeight : y;
      if (top > 0)
        divider(cancel ? *cancelBox_ : *box_, Rect(0, top, width, kDividerThickness));
      button->setFrame(Rect(0, top, width, kButtonHeight));
      top += kButtonHeight;
    }
  }
  for (std::size_t i = dividersUsed; i < dividers_.size(); ++i)
    dividers_[i]->setHidden(true);
  const double x = bounds.minX() + (bounds.width() - width) / 2;
  if (!sheet) {
    box_->setFrame(Rect(x, bounds.minY() + (bounds.height() - y) / 2, width, y));
    return;
  }
  // The cancel button stands apart at the bottom, the rest in a block above it.
  double bottom = bounds.maxY() - Screen::main().safeAreaInsets().bottom - kSheetMargin;
  cancelBox_->setHidden(cancelHeight == 0);
  if (cancelHeight > 0) {
    cancelBox_->setFrame(Rect(x, bottom - cancelHeight, width, cancelHeight));
    bottom -= cancelHeight + kSheetGap;
  }
  box_->setHidden(y == 0);
  box_->setFrame(Rect(x, bottom - y, width, y));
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
  dismiss(false);
}

bool AlertController::keyPressed(Key key) {
  const auto cancel = std::find_if(actions_.begin(), actions_.end(), [](const auto& action) {
    return action->style() == AlertActionStyle::cancel;
  });
  if (key == Key::returnKey) {
    // The button that stands out: the preferred one, the only one, else the bold cancel button.
    auto chosen = preferredAction;
    if (!chosen && actions_.size() == 1)
      chosen = actions_.front();
    if (!chosen && cancel != actions_.end())
      chosen = *cancel;
    // Throwing work away takes a click, never a key pressed out of habit.
    if (chosen && !chosen->discardsWork)
      performAction(chosen);
  } else if (key == Key::escape) {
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
  // An answer takes the alert away at once and acts at once, so what it leads to (a screen
  // left, another shown) is the one transition the person sees.
  dismiss(false, [action] { action->perform(); });
}

}  // namespace kit
