/*
 * Runs the feedback screen. viewDidLoad builds a bar with back, Done and Send, a text view filled
 * from feedbackDraft, and a counter, and makes the controller the text view's delegate. While
 * editing, Done and the counter fade in and Send and back fade out. Ending an edit trims the text,
 * stores or drops the draft, and swaps the controls back. Sending takes an InFlight mark per user,
 * shows a progress overlay and calls AppService::sendFeedback with feedbackKey's key for the text;
 * answered runs only while the screen is alive.
 */
#include "src/app/SendFeedbackVC.hpp"

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Utf16.hpp"
#include "src/api/AppService.hpp"
#include "src/api/InFlight.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/shell/ViewControllerNavigation.hpp"
#include "src/ui/UIUtil.hpp"

namespace tavlin {

std::optional<std::string> feedbackDraft;
CreateKey feedbackKey;

namespace {

// The draft and its key are dropped together, so a later draft never reuses an old key.
const bool sendFeedbackVCResetRegistered = kit::registerReset([] {
  feedbackDraft.reset();
  feedbackKey = {};
});

// Every fade on this screen takes this long.
constexpr double kFadeDuration = 0.3;
constexpr double kMargin = 16;

void show(kit::View& view) {
  // show and hide pass false and true, respectively, as the first argument of UIUtil::hide.
  kelbrin::UIUtil::hide(false, view, kFadeDuration, true);
}

void hide(kit::View& view) {
  kelbrin::UIUtil::hide(true, view, kFadeDuration, true);
}

std::shared_ptr<kit::Button> barButton(const std::string& title, const char* identifier) {
  auto button = std::make_shared<kit::Button>();
  button->setTitle(title, kit::ControlState::normal);
  button->setTitleColor(kit::Color::darkGray(), kit::ControlState::normal);
  button->titleLabel()->setFont(kit::Font::namedOrSystem("AvenirNext-DemiBold", 15));
  button->accessibilityIdentifier = identifier;
  return button;
}

}  // namespace

void SendFeedbackVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  setView(root);
}

void SendFeedbackVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  kit::View& root = *view();
  const double width = root.bounds().size.width;
  // titleBar_ exists only from here on; the delegate and button handlers dereference it, so they
  // rely on viewDidLoad having run.
  titleBar_.emplace(root, kTitle, "SendFeedbackVC");
  titleBar_->backButton->accessibilityIdentifier = kBackIdentifier;

  doneButton_ = barButton("Done", kDoneIdentifier);
  sendButton_ = barButton("Send", kSendIdentifier);
  for (const auto& button : {doneButton_, sendButton_}) {
    // Done and Send share one frame at the bar's right end, and their alpha decides which one
    // shows. At a width of 375 they span 311 to 367, leaving 8 points.
    button->setFrame({width - 64, 0, 56, ScreenTitleBar::kBarHeight});
    button->setAutoresizingMask(kit::AutoresizingMask::flexibleLeftMargin);
    titleBar_->navBarView->addSubview(button);
  }

  feedbackTextView_ = std::make_shared<KelbrinTextView>(
      kit::Rect{kMargin, titleBar_->bottom() + kMargin, width - 2 * kMargin, 240});
  feedbackTextView_->accessibilityIdentifier = kTextViewIdentifier;
  feedbackTextView_->setFont(kit::Font::namedOrSystem("AvenirNext-Regular", 15));
  feedbackTextView_->setCornerRadius(8);
  feedbackTextView_->setBorderWidth(1);
  feedbackTextView_->setBorderColor(kit::Color::lightGray());
  feedbackTextView_->setTextContainerInset({8, 4, 8, 4});
  root.addSubview(feedbackTextView_);
  feedbackTextView_->setPlaceholder(std::string(kPlaceholder));

  charCountLabel_ = std::make_shared<kit::Label>(
      kit::Rect{kMargin, feedbackTextView_->frame().maxY() + 6, width - 2 * kMargin, 18});
  charCountLabel_->setTextAlignment(kit::TextAlignment::right);
  charCountLabel_->setFont(kit::Font::namedOrSystem("AvenirNext-Medium", 13));
  charCountLabel_->accessibilityIdentifier = kCounterIdentifier;
  root.addSubview(charCountLabel_);

  auto self = sharedAs<SendFeedbackVC>();
  titleBar_->backButton->addTarget(self, &SendFeedbackVC::backButtonTapped,
                                   kit::ControlEvent::touchUpInside);
  doneButton_->addTarget(self, &SendFeedbackVC::doneButtonTapped, kit::ControlEvent::touchUpInside);
  sendButton_->addTarget(self, &SendFeedbackVC::sendButtonTapped, kit::ControlEvent::touchUpInside);

  // With no draft, the text view starts empty.
  feedbackTextView_->setText(feedbackDraft.value_or(""));
  feedbackTextView_->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self));
  doneButton_->setAlpha(0);
  charCountLabel_->setAlpha(0);
  // Send shows only when a restored draft is not empty.
  sendButton_->setAlpha(feedbackTextView_->text().empty() ? 0 : 1);
  updateCounter();
}

void SendFeedbackVC::backButtonTapped(kit::Button&) {
  goBack(*this, true);
}

void SendFeedbackVC::doneButtonTapped(kit::Button&) {
  feedbackTextView_->resignFirstResponder();
}

void SendFeedbackVC::textViewDidBeginEditing(kit::TextView&) {
  show(*doneButton_);
  show(*charCountLabel_);
  hide(*sendButton_);
  // The back button is hidden while editing, so leaving first means tapping Done.
  hide(*titleBar_->backButton);
  updateCounter();
}

void SendFeedbackVC::textViewDidChange(kit::TextView&) {
  updateCounter();
}

void SendFeedbackVC::textViewDidEndEditing(kit::TextView& textView) {
  const std::string trimmed = kit::Text::trimmingWhitespacesAndNewlines(textView.text());
  // The trimmed text is written back so the view shows what is kept: "  hi\n" becomes "hi".
  feedbackTextView_->setText(trimmed);
  if (trimmed.empty()) {
    hide(*sendButton_);
    feedbackDraft.reset();
  } else {
    show(*sendButton_);
    feedbackDraft = trimmed;
  }
  hide(*doneButton_);
  hide(*charCountLabel_);
  show(*titleBar_->backButton);
}

bool SendFeedbackVC::textViewShouldChangeText(kit::TextView& textView,
                                              kit::TextRange range,
                                              const std::string& replacementText) {
  // The count is taken as it would be after the edit. With 998 characters, pasting 3 gives 1001
  // and is refused, while pasting 2 gives exactly 1000 and is allowed.
  const std::size_t count =
      kit::Utf16::characterCountReplacing(textView.text(), range, replacementText);
  if (count > static_cast<std::size_t>(CHAR_COUNT_CAP)) {
    kelbrin::UIUtil::shake(*charCountLabel_, 10);
    return false;
  }
  return true;
}

void SendFeedbackVC::updateCounter() {
  const std::size_t count = kit::Text::characterCount(feedbackTextView_->text());
  charCountLabel_->setText(std::to_string(count) + "/" + std::to_string(CHAR_COUNT_CAP));
  // The counter is dark grey up to 999 and turns red at 1000.
  charCountLabel_->setTextColor(
      count < static_cast<std::size_t>(CHAR_COUNT_CAP) ? kCounterColor : kCounterFullColor);
}

void SendFeedbackVC::sendButtonTapped(kit::Button&) {
  const std::string text = feedbackTextView_->text();
  if (text.empty()) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, std::string(kEmptyText), this);
    return;
  }
  if (!currentUser) {
    kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, std::string(kSignedOutText), this);
    return;
  }
  // One feedback at a time: Send does nothing while the text is on its way.
  auto mark = InFlight::begin("send-feedback:" + currentUser->id);
  // An empty mark means feedback from this user is already on its way, so the tap is dropped.
  if (!mark)
    return;
  UIUtil::showProgress(view());
  // The overlay goes whatever happens; the rest only while the screen is there.
  auto scoped =
      replies_.wrap([this, text](bool accepted, const std::optional<std::string>& message) {
        answered(text, accepted, message);
      });
  AppService::sendFeedback(
      text, currentUser->id,
      [scoped, mark](bool accepted, std::optional<std::string> message) mutable {
        // The mark and the overlay are released in the service callback itself, so this happens
        // even after the screen has gone.
        mark->end();
        UIUtil::hideProgress();
        scoped(accepted, message);
      },
      feedbackKey.forContent(text));
}

void SendFeedbackVC::answered(const std::string& text,
                              bool accepted,
                              const std::optional<std::string>& message) {
  // Only feedback the service took clears the text and its key: a refusal or a time-out keeps
  // both, so that sending it again is the same feedback.
  if (accepted) {
    feedbackTextView_->setText("");
    feedbackDraft.reset();
    feedbackKey.stored(text);
    hide(*sendButton_);
  }
  // Feedback taken without a word needs no alert; feedback not taken is always told, a lost
  // connection (no message) included.
  if (!accepted || message)
    kelbrin::AlertStore::okayAlertWithTitle(
        std::nullopt,
        kelbrin::AlertStore::messageOr(message, kelbrin::AlertStore::kGeneralFailureText), this);
}

}  // namespace tavlin
