#pragma once
// The feedback screen, opened from the side menu: a signed-in person writes up to 1000
// characters and sends them to the service. Text typed and not sent stays in feedbackDraft for
// the rest of the process (sign-out drops it), so leaving the screen and coming back loses
// nothing; only feedback the service accepted clears it. The draft goes with one key
// (feedbackKey) every time it is sent until the service has taken it, so feedback sent again after
// its reply was lost is stored once.

#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/foundation/CallbackScope.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"
#include "src/api/CreateKey.hpp"
#include "src/shell/ScreenTitleBar.hpp"
#include "src/ui/KelbrinTextView.hpp"

namespace tavlin {

// The feedback typed and not yet sent; none when there is none.
extern std::optional<std::string> feedbackDraft;
// The key ("client_key") the draft is sent with, kept beside it rather than by the screen: the
// same text sent again, also from the screen opened anew, is the same feedback until the service
// has taken it. Dropped with the draft.
extern CreateKey feedbackKey;

class SendFeedbackVC : public kit::ViewController,
                       public kit::TextViewDelegate,
                       private kelbrin::DisposeLog<SendFeedbackVC> {
 public:
  static constexpr int CHAR_COUNT_CAP = 1000;
  static constexpr char kTitle[] = "Feedback";
  static constexpr char kPlaceholder[] = "Tell us what you think of the app";
  static constexpr char kEmptyText[] = "Feedback can not be empty.";
  static constexpr char kSignedOutText[] = "You must login to send us feedback.";
  static constexpr char kTextViewIdentifier[] = "SendFeedbackVC.text";
  static constexpr char kCounterIdentifier[] = "SendFeedbackVC.counter";
  static constexpr char kDoneIdentifier[] = "SendFeedbackVC.done";
  static constexpr char kSendIdentifier[] = "SendFeedbackVC.send";
  static constexpr char kBackIdentifier[] = "SendFeedbackVC.back";
  static constexpr kit::Color kCounterColor = kit::Color::darkGray();
  static constexpr kit::Color kCounterFullColor{1, 0, 0, 1};

  SendFeedbackVC() = default;

  void loadView() override;
  void viewDidLoad() override;
  kit::InterfaceOrientationMask supportedInterfaceOrientations() const override {
    return kit::InterfaceOrientationMask::portrait;
  }

  void backButtonTapped(kit::Button& sender);
  void doneButtonTapped(kit::Button& sender);
  void sendButtonTapped(kit::Button& sender);

  // kit::TextViewDelegate
  void textViewDidBeginEditing(kit::TextView& textView) override;
  void textViewDidEndEditing(kit::TextView& textView) override;
  void textViewDidChange(kit::TextView& textView) override;
  bool textViewShouldChangeText(kit::TextView& textView,
                                kit::TextRange range,
                                const std::string& replacementText) override;

  const std::shared_ptr<KelbrinTextView>& feedbackTextView() const { return feedbackTextView_; }
  const std::shared_ptr<kit::Label>& charCountLabel() const { return charCountLabel_; }

 private:
  void updateCounter();
  void answered(const std::string& text, bool accepted, const std::optional<std::string>& message);

  std::optional<ScreenTitleBar> titleBar_;
  std::shared_ptr<KelbrinTextView> feedbackTextView_;
  std::shared_ptr<kit::Label> charCountLabel_;
  std::shared_ptr<kit::Button> doneButton_;
  std::shared_ptr<kit::Button> sendButton_;
  kit::CallbackScope replies_;  // last: replies stop before the members above go
};

}  // namespace tavlin
