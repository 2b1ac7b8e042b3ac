/*
 * Shows a one-line text prompt in a modal box over the top-most screen. fromNib builds the view,
 * wires its controls to itself and applies the texts. show() builds the dimmed alert and stores a
 * responder whose close removes it and whose onDismiss clears that responder, so isShown() follows
 * the alert. Save passes the trimmed text to saveCompletion; Cancel calls cancelCompletion. Either
 * one then closes the prompt through the same responder a background tap uses.
 */
#include "src/posts/EditTitleAlertView.hpp"

#include "kelbrin/HexColor.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

namespace {

// Inset of this view inside the white box on every side; kContentWidth leaves exactly twice this
// out of customAlertWidth.
constexpr double kAlertPadding = 12;
constexpr double kEditTitleAlertViewFieldHeight = 45;
constexpr double kEditTitleAlertViewButtonHeight = 45;
// Seconds the alert takes to fade in from transparent.
constexpr double kFadeDuration = 0.2;

const kit::Color kEditTitleAlertViewTitleColor = kelbrin::HexColor::fromHex(0x4D4D4D);
const kit::Color kBorderColor = kelbrin::HexColor::fromHex(0xCCCCCC);
const kit::Color kSaveColor = kelbrin::HexColor::fromHex(0x22B573);

}  // namespace

std::shared_ptr<EditTitleAlertView> EditTitleAlertView::fromNib(
    std::optional<std::string> alertTitle,
    std::optional<std::string> cancelTitle,
    std::optional<std::string> saveTitle) {
  // awake() needs shared_from_this(), so it can only run once make_shared has returned, never in
  // the constructor.
  auto view = std::make_shared<EditTitleAlertView>();
  // awake() applies the default texts, so the overrides below need applyTexts() again to show.
  view->awake();
  if (alertTitle)
    view->alertTitle_ = std::move(*alertTitle);
  if (cancelTitle)
    view->cancelTitle_ = std::move(*cancelTitle);
  if (saveTitle)
    view->saveTitle_ = std::move(*saveTitle);
  view->applyTexts();
  return view;
}

// The height of 200 matches viewHeight's default; layoutSubviews and show() take their height from
// viewHeight.
EditTitleAlertView::EditTitleAlertView()
    : kit::View(kit::Rect{0, 0, kContentWidth, 200}),
      alertTitleLabel_(std::make_shared<kit::Label>()),
      titleTextField_(std::make_shared<kit::TextField>()),
      saveButton_(std::make_shared<kit::Button>()),
      cancelButton_(std::make_shared<kit::Button>()) {
  alertTitleLabel_->accessibilityIdentifier = kTitleIdentifier;
  alertTitleLabel_->setFont(kit::Font::systemFont(20));
  alertTitleLabel_->setTextColor(kEditTitleAlertViewTitleColor);
  alertTitleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleTextField_->accessibilityIdentifier = kTextFieldIdentifier;
  titleTextField_->setFont(kit::Font::systemFont(14));
  titleTextField_->layer().borderWidth = 1;
  titleTextField_->layer().borderColor = kBorderColor;
  titleTextField_->layer().cornerRadius = 3;
  saveButton_->accessibilityIdentifier = kSaveIdentifier;
  cancelButton_->accessibilityIdentifier = kCancelIdentifier;
  // Both buttons share the font and corners; only their colours differ below.
  for (const auto& button : {saveButton_, cancelButton_}) {
    button->titleLabel()->setFont(kit::Font::boldSystemFont(14));
    button->layer().cornerRadius = 3;
  }
  saveButton_->setBackgroundColor(kSaveColor);
  saveButton_->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  cancelButton_->setBackgroundColor(kit::Color::white(0.93));
  cancelButton_->setTitleColor(kEditTitleAlertViewTitleColor, kit::ControlState::normal);
  for (int i = 0; i < 2; ++i) {
    auto line = std::make_shared<kit::View>();
    line->setBackgroundColor(kBorderColor);
    separaters_.push_back(line);
  }
  // The order of addSubview sets the stacking order; the six views do not overlap in
  // layoutSubviews.
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           alertTitleLabel_, separaters_[0], titleTextField_, separaters_[1], cancelButton_,
           saveButton_})
    addSubview(view);
}

void EditTitleAlertView::awake() {
  auto self = std::static_pointer_cast<EditTitleAlertView>(shared_from_this());
  titleTextField_->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  saveButton_->addTarget(self, &EditTitleAlertView::saveButtonTapped,
                         kit::ControlEvent::touchUpInside);
  cancelButton_->addTarget(self, &EditTitleAlertView::cancelButtonTapped,
                           kit::ControlEvent::touchUpInside);
  applyTexts();
}

void EditTitleAlertView::applyTexts() {
  alertTitleLabel_->setText(alertTitle_);
  cancelButton_->setTitle(cancelTitle_, kit::ControlState::normal);
  saveButton_->setTitle(saveTitle_, kit::ControlState::normal);
}

void EditTitleAlertView::layoutSubviews() {
  setFrame({0, 0, kContentWidth, viewHeight});
  kit::View::layoutSubviews();
  alertTitleLabel_->setFrame({0, 16, kContentWidth, 30});
  separaters_[0]->setFrame({0, 58, kContentWidth, 0.5});
  titleTextField_->setFrame({0, 72, kContentWidth, kEditTitleAlertViewFieldHeight});
  // The lower separator sits 14 points above the buttons, which are pinned to the bottom of
  // viewHeight.
  separaters_[1]->setFrame(
      {0, viewHeight - kEditTitleAlertViewButtonHeight - 14, kContentWidth, 0.5});
  // Two equal buttons with an 8-point gap: for a content width of 256, each is 124 wide and Save
  // starts at x 132.
  const double buttonWidth = (kContentWidth - 8) / 2;
  cancelButton_->setFrame({0, viewHeight - kEditTitleAlertViewButtonHeight, buttonWidth,
                           kEditTitleAlertViewButtonHeight});
  saveButton_->setFrame({buttonWidth + 8, viewHeight - kEditTitleAlertViewButtonHeight, buttonWidth,
                         kEditTitleAlertViewButtonHeight});
}

void EditTitleAlertView::show() {
  const auto top = UIUtil::topScreen();
  auto host = top ? top->view() : nullptr;
  // Without a screen there is nowhere to show the prompt; while a responder exists the alert is
  // already open, so a second show() adds nothing.
  if (!host || alertViewResponder_)
    return;
  // The alert: a dimmed background that closes it when tapped, and the white box holding this
  // view. The box is the background's sibling, so taps on the prompt never reach the background.
  auto alert = std::make_shared<kit::View>(host->bounds());
  alert->accessibilityIdentifier = kAlertIdentifier;
  alert->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                             kit::AutoresizingMask::flexibleHeight);
  auto background = std::make_shared<kit::View>(alert->bounds());
  background->accessibilityIdentifier = kBackgroundIdentifier;
  background->setBackgroundColor(kit::Color::black().withAlphaComponent(0.4));
  background->setAutoresizingMask(kit::AutoresizingMask::flexibleWidth |
                                  kit::AutoresizingMask::flexibleHeight);
  alert->addSubview(background);
  // The box is the view plus padding above and below; for viewHeight 200 it is 224 high. On an
  // 800-high host its top is (800 - 224) / 2 - 60 = 228, so it sits above centre.
  const double boxHeight = viewHeight + 2 * kAlertPadding;
  auto box = std::make_shared<kit::View>(
      kit::Rect{(alert->bounds().size.width - customAlertWidth) / 2,
                (alert->bounds().size.height - boxHeight) / 2 - 60, customAlertWidth, boxHeight});
  box->setBackgroundColor(kit::Color::white());
  box->layer().cornerRadius = 5;
  box->layer().borderWidth = 1;
  box->layer().borderColor = kBorderColor;
  box->layer().shadowOpacity = 0.7;
  alert->addSubview(box);
  box->addSubview(std::static_pointer_cast<kit::View>(shared_from_this()));
  setFrame({kAlertPadding, kAlertPadding, kContentWidth, viewHeight});
  host->addSubview(alert);

  // Weak captures: the background's tap recognizer holds close, and strong captures would keep the
  // alert and this view alive through their own subviews.
  std::weak_ptr<kit::View> weakAlert = alert;
  std::weak_ptr<EditTitleAlertView> weakSelf =
      std::static_pointer_cast<EditTitleAlertView>(shared_from_this());
  AlertViewResponder responder;
  responder.close = [weakAlert, weakSelf] {
    auto shown = weakAlert.lock();
    if (!shown)
      return;
    shown->endEditing(true);
    std::function<void()> dismissed;
    // onDismiss is copied before the removal, because removing the alert can release this view
    // and, with it, the responder holding onDismiss.
    if (auto self = weakSelf.lock(); self && self->alertViewResponder_)
      dismissed = self->alertViewResponder_->onDismiss;
    shown->removeFromSuperview();
    if (dismissed)
      dismissed();
  };
  // Resetting the responder is what makes isShown() false and lets show() open the prompt again.
  responder.onDismiss = [weakSelf] {
    if (auto self = weakSelf.lock())
      self->alertViewResponder_.reset();
  };
  alertViewResponder_ = responder;

  auto tap = std::make_shared<kit::TapGestureRecognizer>();
  // A background tap closes the alert directly, without calling either completion.
  tap->addTarget([close = responder.close](kit::GestureRecognizer&) { close(); });
  tap->closesOverlay = true;
  background->addGestureRecognizer(tap);

  // The alert starts transparent and fades in; it is already in the hierarchy, so it takes taps
  // during the fade.
  alert->setAlpha(0);
  kit::View::animate(kFadeDuration, [alert] { alert->setAlpha(1); });
}

void EditTitleAlertView::close() {
  if (alertViewResponder_) {
    // The responder may free this view: keep it until the call returns.
    auto keep = shared_from_this();
    // close is copied first because the onDismiss it triggers resets alertViewResponder_, which
    // would destroy the function while it runs.
    auto close = alertViewResponder_->close;
    close();
  }
}

void EditTitleAlertView::saveButtonTapped(kit::Button&) {
  // The completion runs before close(), while the text field is still in place and the view is
  // surely alive.
  if (saveCompletion)
    saveCompletion(kit::Text::trimmingWhitespacesAndNewlines(titleTextField_->text()));
  close();
}

void EditTitleAlertView::cancelButtonTapped(kit::Button&) {
  if (cancelCompletion)
    cancelCompletion();
  close();
}

bool EditTitleAlertView::textFieldShouldReturn(kit::TextField& textField) {
  // Return only hides the keyboard; it neither saves nor closes the prompt.
  textField.resignFirstResponder();
  return false;
}

}  // namespace tavlin
