#pragma once
// The small prompt that asks for one line of text: a title, a text field and the buttons "Cancel"
// and "Save" (the texts are the creator's). show() puts it in a modal alert box over the top-most
// screen on a dimmed background; a tap on that background closes it without calling either
// completion. "Save" hands the text, trimmed of white space and line breaks, to saveCompletion
// and closes the prompt whatever the text: the caller checks it. The live-stream strip asks for
// the title of a live video with it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/posts/CustomAlertWidth.hpp"
#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/View.hpp"

namespace tavlin {

class EditTitleAlertView : public kit::View,
                           public kit::TextFieldDelegate,
                           private kelbrin::DisposeLog<EditTitleAlertView> {
 public:
  static constexpr char kDefaultAlertTitle[] = "Go Live Title";
  static constexpr char kDefaultCancelTitle[] = "Cancel";
  static constexpr char kDefaultSaveTitle[] = "Save";
  static constexpr double kContentWidth = customAlertWidth - 24;
  static constexpr char kAlertIdentifier[] = "EditTitleAlertView.alert";
  static constexpr char kBackgroundIdentifier[] = "EditTitleAlertView.background";
  static constexpr char kTitleIdentifier[] = "EditTitleAlertView.title";
  static constexpr char kTextFieldIdentifier[] = "EditTitleAlertView.textField";
  static constexpr char kSaveIdentifier[] = "EditTitleAlertView.save";
  static constexpr char kCancelIdentifier[] = "EditTitleAlertView.cancel";

  // Closes the open alert; onDismiss runs once it is closed, however that happened.
  struct AlertViewResponder {
    std::function<void()> close;
    std::function<void()> onDismiss;
  };

  // A prompt with the given texts; an absent one keeps its default.
  static std::shared_ptr<EditTitleAlertView> fromNib(std::optional<std::string> alertTitle,
                                                     std::optional<std::string> cancelTitle,
                                                     std::optional<std::string> saveTitle);

  EditTitleAlertView();

  std::function<void(const std::string&)> saveCompletion;
  std::function<void()> cancelCompletion;
  double viewHeight = 200;

  // Shows the prompt over the top-most screen of the key window; nothing without a window.
  void show();
  // Whether the prompt's alert is open.
  bool isShown() const { return alertViewResponder_.has_value(); }

  void saveButtonTapped(kit::Button& sender);
  void cancelButtonTapped(kit::Button& sender);
  // kit::TextFieldDelegate
  bool textFieldShouldReturn(kit::TextField& textField) override;

  const std::string& alertTitle() const { return alertTitle_; }
  const std::string& cancelTitle() const { return cancelTitle_; }
  const std::string& saveTitle() const { return saveTitle_; }
  const std::shared_ptr<kit::Label>& alertTitleLabel() const { return alertTitleLabel_; }
  const std::shared_ptr<kit::TextField>& titleTextField() const { return titleTextField_; }
  const std::shared_ptr<kit::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<kit::Button>& cancelButton() const { return cancelButton_; }

  void layoutSubviews() override;
  std::string kindName() const override { return "EditTitleAlertView"; }

 private:
  void awake();
  void applyTexts();
  void close();

  std::shared_ptr<kit::Label> alertTitleLabel_;
  std::shared_ptr<kit::TextField> titleTextField_;
  std::shared_ptr<kit::Button> saveButton_;
  std::shared_ptr<kit::Button> cancelButton_;
  std::vector<std::shared_ptr<kit::View>> separaters_;
  std::optional<AlertViewResponder> alertViewResponder_;
  std::string alertTitle_ = kDefaultAlertTitle;
  std::string cancelTitle_ = kDefaultCancelTitle;
  std::string saveTitle_ = kDefaultSaveTitle;
};

}  // namespace tavlin
