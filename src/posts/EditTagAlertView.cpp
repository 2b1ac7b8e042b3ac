/*
 * Presents a small alert for one photo tag's title, shop address and price, with save, delete and
 * go buttons. fromNib stores the tag and style, and the constructor builds the subviews. The first
 * layout runs configureOnce, which wires the fields and buttons, fills in the tag's values and
 * applies the style. show lays the view out and hands it to a custom alert, keeping the alert's
 * responder until it is dismissed. Save writes the trimmed text back into the shared tag. Save and
 * delete then run their completion and close the alert.
 */
#include "src/posts/EditTagAlertView.hpp"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "src/ui/UIUtil.hpp"
#include "src/ui/WebLink.hpp"

namespace tavlin {

namespace {

constexpr double kContentWidth = customAlertWidth - 24;
constexpr double kFieldHeight = 40;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 45;
// The save button sits this far right of the centre unless the style centres it.
constexpr double kSaveButtonOffset = 92;
constexpr kit::Color kButtonColor{0x22 / 255.0, 0xB5 / 255.0, 0x73 / 255.0, 1};
constexpr kit::Color kTitleColor{0x4D / 255.0, 0x4D / 255.0, 0x4D / 255.0, 1};

// The caller hands in the placeholder and the accessibility identifier; font and layout are set
// here and in layoutSubviews.
std::shared_ptr<kit::TextField> tagField(const char* placeholder, const char* identifier) {
  auto field = std::make_shared<kit::TextField>();
  field->setPlaceholder(placeholder);
  field->setFont(kit::Font::systemFont(14));
  field->accessibilityIdentifier = identifier;
  return field;
}

std::shared_ptr<kit::Button> tagButton(const char* title, const char* identifier) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::white(), kit::ControlState::normal);
  button->setBackgroundColor(kButtonColor);
  button->titleLabel()->setFont(kit::Font::boldSystemFont(14));
  button->layer().cornerRadius = 3;
  button->accessibilityIdentifier = identifier;
  return button;
}

}  // namespace

// Nothing is loaded from a nib; the tag and style are only stored here. They must be set before
// the first layout, because configureOnce reads them once.
std::shared_ptr<EditTagAlertView> EditTagAlertView::fromNib(std::shared_ptr<PostImageTag> imageTag,
                                                            AlertStyle style) {
  auto view = std::make_shared<EditTagAlertView>();
  view->imageTag_ = std::move(imageTag);
  view->style_ = style;
  return view;
}

EditTagAlertView::EditTagAlertView()
    : alertTitleLabel_(std::make_shared<kit::Label>()),
      titleTextField_(tagField("Title", kTitleFieldIdentifier)),
      urlTextField_(tagField("Shop address", kURLFieldIdentifier)),
      priceTextField_(tagField("Price", kPriceFieldIdentifier)),
      saveButton_(tagButton("SAVE", kSaveIdentifier)),
      deleteButton_(tagButton("DELETE", kDeleteIdentifier)),
      goButton_(tagButton("GO", kGoIdentifier)),
      saveButtonHorizontalCenter_(kSaveButtonOffset) {
  setBackgroundColor(kit::Color::white());
  alertTitleLabel_->setFont(kit::Font::systemFont(20));
  alertTitleLabel_->setTextColor(kTitleColor);
  alertTitleLabel_->setTextAlignment(kit::TextAlignment::center);
  addSubview(alertTitleLabel_);
  for (const auto& field : {titleTextField_, urlTextField_, priceTextField_}) {
    addSubview(field);
    auto separator = std::make_shared<kit::View>();
    separator->setBackgroundColor(kit::Color::lightGray());
    separaters_.push_back(separator);
    addSubview(separator);
  }
  // The delete button overrides the shared background colour that tagButton gave it.
  deleteButton_->setBackgroundColor(kit::Color{0.85, 0.2, 0.2, 1});
  for (const auto& button : {deleteButton_, goButton_, saveButton_})
    addSubview(button);
}

// The view's shared self is needed to become the fields' delegate and the buttons' target, so this
// runs from layoutSubviews rather than the constructor. The flag keeps targets from being added
// twice on later layouts.
void EditTagAlertView::configureOnce() {
  if (isInitialized_)
    return;
  isInitialized_ = true;
  auto self = sharedAs<EditTagAlertView>();
  for (const auto& field : {titleTextField_, urlTextField_, priceTextField_})
    field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  saveButton_->addTarget(self, &EditTagAlertView::saveButtonTapped,
                         kit::ControlEvent::touchUpInside);
  deleteButton_->addTarget(self, &EditTagAlertView::deleteButtonTapped,
                           kit::ControlEvent::touchUpInside);
  goButton_->addTarget(self, &EditTagAlertView::goButtonTapped, kit::ControlEvent::touchUpInside);

  // With no tag the fields keep their placeholders; a tag's missing address or price shows as an
  // empty field.
  if (imageTag_) {
    titleTextField_->setText(imageTag_->title);
    urlTextField_->setText(imageTag_->url.value_or(""));
    priceTextField_->setText(imageTag_->price.value_or(""));
  }
  // With no style the view is set up as an edit alert.
  switch (style_.value_or(AlertStyle::edit)) {
    case AlertStyle::new_:
      alertTitleLabel_->setText("NEW TAG");
      goButton_->setAlpha(0);
      deleteButton_->setAlpha(0);
      // Zero moves the save button from 92 points right of centre to the centre, where the hidden
      // go button would sit.
      saveButtonHorizontalCenter_ = 0;
      break;
    case AlertStyle::edit:
      alertTitleLabel_->setText("EDIT TAG");
      goButton_->setAlpha(0);
      break;
    case AlertStyle::view:
      alertTitleLabel_->setText("TAG DETAILS");
      // The go button only shows when the address is more than whitespace.
      if (kit::Text::trimmingWhitespacesAndNewlines(urlTextField_->text()).empty())
        goButton_->setAlpha(0);
      // Details are only read here: changing or removing a tag belongs to its post's editor.
      for (const auto& button : {saveButton_, deleteButton_})
        button->setHidden(true);
      for (const auto& field : {titleTextField_, urlTextField_, priceTextField_})
        field->setUserInteractionEnabled(false);
      for (const auto& separator : separaters_)
        separator->setAlpha(0);
      break;
  }
}

void EditTagAlertView::layoutSubviews() {
  configureOnce();
  // An unset style is not equal to view, so it gets the edit height.
  const bool viewStyle = style_ == AlertStyle::view;
  const double height = viewStyle ? kViewHeight : kEditHeight;
  setFrame({0, 0, kContentWidth, height});
  alertTitleLabel_->setFrame({0, 12, kContentWidth, 25});
  // Fields start at y 55, 107 and 159, each 40 high with a 1-point separator directly under it.
  // This indexes separaters_, which the constructor filled with exactly one entry per field.
  double y = 55;
  const auto fields = {titleTextField_, urlTextField_, priceTextField_};
  std::size_t index = 0;
  for (const auto& field : fields) {
    field->setFrame({12, y, kContentWidth - 24, kFieldHeight});
    separaters_[index++]->setFrame({12, y + kFieldHeight, kContentWidth - 24, 1});
    y += kFieldHeight + 12;
  }
  // Buttons sit 16 points above the bottom edge: for a height h, buttonY is h − 61.
  const double buttonY = height - kButtonHeight - 16;
  const double centreX = (kContentWidth - kButtonWidth) / 2;
  // Delete on the left, go in the middle, save right of it (centred for a new tag).
  deleteButton_->setFrame({centreX - kSaveButtonOffset, buttonY, kButtonWidth, kButtonHeight});
  goButton_->setFrame({centreX, buttonY, kButtonWidth, kButtonHeight});
  saveButton_->setFrame(
      {centreX + saveButtonHorizontalCenter_, buttonY, kButtonWidth, kButtonHeight});
  View::layoutSubviews();
}

void EditTagAlertView::show() {
  kit::CustomAlertAppearance appearance;
  appearance.shadowOpacity = 0.7;
  appearance.titleTop = 30;
  appearance.titleHeight = 25;
  appearance.windowWidth = customAlertWidth;
  appearance.windowHeight = 178;
  appearance.textFieldHeight = 45;
  appearance.buttonHeight = 45;
  appearance.showCloseButton = false;
  appearance.showCircularIcon = false;
  appearance.shouldAutoDismiss = false;
  appearance.contentViewCornerRadius = 5;
  appearance.fieldCornerRadius = 3;
  appearance.buttonCornerRadius = 3;
  appearance.hideWhenBackgroundViewIsTapped = true;
  appearance.contentViewColor = 0xFFFFFF;
  appearance.contentViewBorderColor = 0xCCCCCC;
  appearance.titleColor = 0x4D4D4D;
  appearance.dynamicAnimatorActive = false;
  // Laying out first runs configureOnce and sizes the frame before the alert measures this view.
  layoutIfNeeded();
  alertViewResponder_ =
      kit::CustomAlertView::showCustom(appearance, sharedAs<kit::View>(), "", "", kButtonColor);
  if (alertViewResponder_) {
    // The responder keeps the dismiss block and this view keeps the responder, so the block holds
    // the view weakly. On dismiss it drops the responder, which ends the link between them.
    std::weak_ptr<EditTagAlertView> weak = sharedAs<EditTagAlertView>();
    alertViewResponder_->setDismissBlock([weak] {
      if (auto self = weak.lock())
        self->alertViewResponder_.reset();
    });
  }
}

void EditTagAlertView::closeAlert() {
  // Closing drops the alert's hold on this view; keep it until the call is over.
  auto keep = shared_from_this();
  // A local copy is closed, because close may run the dismiss block, which resets
  // alertViewResponder_ during the call.
  if (auto responder = alertViewResponder_)
    responder->close();
}

void EditTagAlertView::saveButtonTapped(kit::Button&) {
  // A view-style alert never writes to the tag. The address and price become trimmed strings even
  // when empty, not unset values. The completion runs after the tag is updated, so it sees the new
  // values.
  if (imageTag_ && style_ != AlertStyle::view) {
    imageTag_->title = kit::Text::trimmingWhitespacesAndNewlines(titleTextField_->text());
    imageTag_->url = kit::Text::trimmingWhitespacesAndNewlines(urlTextField_->text());
    imageTag_->price = kit::Text::trimmingWhitespacesAndNewlines(priceTextField_->text());
  }
  if (saveCompletion)
    saveCompletion();
  closeAlert();
}

// The tag itself is left untouched here; any removal is up to deleteCompletion.
void EditTagAlertView::deleteButtonTapped(kit::Button&) {
  if (deleteCompletion)
    deleteCompletion();
  closeAlert();
}

std::optional<std::string> EditTagAlertView::openableAddress(const std::string& url) {
  // A bare address goes out encrypted, as every other link of the app does; one that merely
  // begins with "http" ("httpbin.org/x") is bare too.
  return WebLink::openableURL(url);
}

void EditTagAlertView::goButtonTapped(kit::Button&) {
  // Kept alive for the same reason as in closeAlert, because closing may release the last owner.
  auto keep = shared_from_this();
  // An unset or empty address skips opening, but the alert still closes.
  if (imageTag_ && imageTag_->url && !imageTag_->url->empty()) {
    // Another person's address leaves the app only for the web, and only once confirmed; one
    // that cannot is told as such.
    if (auto presenter = UIUtil::topScreen())
      WebLink::confirmAndOpenOrTell(*imageTag_->url, *presenter);
  }
  closeAlert();
}

// Return moves focus from title to address to price. On the price field it dismisses the keyboard.
bool EditTagAlertView::textFieldShouldReturn(kit::TextField& field) {
  if (&field == titleTextField_.get())
    urlTextField_->becomeFirstResponder();
  else if (&field == urlTextField_.get())
    priceTextField_->becomeFirstResponder();
  else
    field.resignFirstResponder();
  return true;
}

}  // namespace tavlin
