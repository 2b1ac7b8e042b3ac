/*
 * Declares the extra-details controller. It is its own text-field delegate and its own wheel data
 * source and delegate, so the three rows and the gender wheel all report back into it. Its views
 * are made in loadView and wired in viewDidLoad, and every other member relies on them existing.
 * birthday_ holds the chosen date, kept in step with the birthday row's text through setBirthday.
 * The identifier constants name each view by accessibilityIdentifier, and the public getters hand
 * out the views themselves.
 */
#pragma once
// The optional second step of a sign-up, presented by the sign-up form once the new account is
// signed in: gender (from a list), birthday (from a date picker) and a web address. Its one
// button reads SKIP while all three are empty and DONE otherwise; either way it sends what was
// filled in, does not wait for the answer and opens the main screen.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "kelbrin/DisposeLog.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/DatePicker.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextFieldDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace tavlin {

class SignUpExtraInfoVC : public kit::ViewController,
                          public kit::TextFieldDelegate,
                          public kit::PickerViewDataSource,
                          public kit::PickerViewDelegate,
                          private kelbrin::DisposeLog<SignUpExtraInfoVC> {
 public:
  // Accessibility identifiers, each set on its view in loadView.
  static constexpr char kSkipDoneButtonIdentifier[] = "SignUpExtraInfoVC.skipDone";
  static constexpr char kCloseButtonIdentifier[] = "SignUpExtraInfoVC.close";
  static constexpr char kTitleIdentifier[] = "SignUpExtraInfoVC.title";
  static constexpr char kQuestionMarkIdentifier[] = "SignUpExtraInfoVC.questionMark";
  static constexpr char kGenderFieldIdentifier[] = "SignUpExtraInfoVC.gender";
  static constexpr char kBirthdayFieldIdentifier[] = "SignUpExtraInfoVC.birthday";
  static constexpr char kBlogURLFieldIdentifier[] = "SignUpExtraInfoVC.blogURL";
  static constexpr char kBirthdayPickerIdentifier[] = "SignUpExtraInfoVC.birthdayPicker";
  static constexpr char kGenderPickerIdentifier[] = "SignUpExtraInfoVC.genderPicker";
  // The pattern birthdayText uses, and so the form of the dob value sent.
  static constexpr char kBirthdayPattern[] = "MM/dd/yyyy";
  // Shown, with no title, when the help button is tapped.
  static constexpr char kQuestionMarkText[] =
      "Designers wish to know your age and gender to better understand their feedback. Your "
      "birthday and gender will only be stored in our system and never displayed on the Tavlin "
      "platform to other users.";

  // The gender wheel's rows in this order; the field and the request carry these exact strings.
  const std::array<std::string, 3> genders{"Male", "Female", "Other"};

  void loadView() override;
  void viewDidLoad() override;

  bool textFieldShouldBeginEditing(kit::TextField& field) override;
  void textFieldDidBeginEditing(kit::TextField& field) override;
  void textFieldDidEndEditing(kit::TextField& field) override;
  bool textFieldShouldClear(kit::TextField& field) override;
  bool textFieldShouldReturn(kit::TextField& field) override;
  // Not an override: attached only as the website field's editingChanged target.
  void textFieldDidChangeText(kit::TextField& field);

  int pickerViewNumberOfRows(kit::PickerView& picker, int component) override;
  std::optional<std::string> pickerViewTitleForRow(kit::PickerView& picker,
                                                   int row,
                                                   int component) override;
  void pickerViewDidSelectRow(kit::PickerView& picker, int row, int component) override;
  // The date wheel's valueChanged target.
  void dateDidUpdate(kit::DatePicker& picker);

  // Button targets, attached in loadView.
  void skipDoneButtonTapped(kit::Button& sender);
  void closeButtonTapped(kit::Button& sender);
  void questionMarkButtonTapped(kit::Button& sender);

  // The birthday as shown and sent: month/day/year on the Gregorian calendar, whatever the
  // device's language and calendar.
  static std::string birthdayText(double secondsSince1970);

  // Empty until a date is picked, and empty again after the birthday row is cleared.
  std::optional<double> birthday() const { return birthday_; }
  // Also rewrites the birthday row's text.
  void setBirthday(std::optional<double> birthday);

  // Each getter shares the view itself rather than a copy of it.
  std::shared_ptr<kit::Button> skipDoneButton() const { return skipDoneButton_; }
  std::shared_ptr<kit::TextField> genderTextField() const { return genderTextField_; }
  std::shared_ptr<kit::TextField> birthdayTextField() const { return birthdayTextField_; }
  std::shared_ptr<kit::TextField> blogURLTextField() const { return blogURLTextField_; }
  std::shared_ptr<kit::DatePicker> birthdayPicker() const { return birthdayPicker_; }
  std::shared_ptr<kit::PickerView> genderPicker() const { return genderPicker_; }

 private:
  // Lays out one field and its line, and writes the line into separator.
  std::shared_ptr<kit::TextField> addRow(double top,
                                         const char* identifier,
                                         const std::string& placeholder,
                                         std::shared_ptr<kit::View>& separator);
  void setSelectedSeparator(std::shared_ptr<kit::View> separator);
  void updateSkipDoneButtonTitle();
  // Opens the main page if a user is signed in, and the intro page otherwise.
  void leave();

  std::shared_ptr<kit::Label> signUpTitleLabel_;
  std::shared_ptr<kit::Button> skipDoneButton_;
  std::shared_ptr<kit::TextField> genderTextField_;
  std::shared_ptr<kit::View> genderSeparator_;
  std::shared_ptr<kit::TextField> birthdayTextField_;
  std::shared_ptr<kit::View> birthdaySeparator_;
  std::shared_ptr<kit::TextField> blogURLTextField_;
  std::shared_ptr<kit::View> blogURLSeparator_;
  std::shared_ptr<kit::DatePicker> birthdayPicker_;
  std::shared_ptr<kit::PickerView> genderPicker_;
  // The lit separator, or null when none is lit.
  std::shared_ptr<kit::View> selectedSeparator_;
  // The date shown in the birthday row, kept in step by setBirthday.
  std::optional<double> birthday_;
};

}  // namespace tavlin
