#include "src/accounts/SignUpExtraInfoVC.hpp"

#include <ctime>
#include <memory>
#include <string>

#include <unicode/locid.h>

#include "platform/ui/PickerView.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "tests/api/ApiTestEnvironment.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using nlohmann::json;
using support::By;
using tavlin::SignUpExtraInfoVC;

class SignUpExtraInfoVCTest : public support::ScreenTestEnvironment<support::ApiTestEnvironment> {
 protected:
  void SetUp() override {
    ScreenTestEnvironment::SetUp();
    tavlin::currentUser = tavlin::User::make("u-1", "ada");
    tavlin::saveCurrentUser(tavlin::currentUser);
  }
  std::shared_ptr<SignUpExtraInfoVC> show() {
    extras = present(std::make_shared<SignUpExtraInfoVC>());
    return extras;
  }
  std::string buttonTitle() const {
    return extras->skipDoneButton()->title(kit::ControlState::normal).value_or("");
  }
  void tapField(const char* identifier) {
    screen().tap(By::identifier(identifier));
    settle();
  }
  // What the save sent; the main screen's own loads go to the server too.
  json saveRequest() {
    for (const auto& request : server().requests())
      if (request.path == "/apis/signupExtra")
        return request.json();
    return nullptr;
  }
  // The middle of a row of a picker's column, `below` rows under the band.
  static kit::Point pickerRow(const kit::View& picker, int column, int below, int columns = 1) {
    const kit::Rect frame = support::ScreenDriver::frameInWindow(picker);
    return {frame.minX() + frame.width() / columns * (column + 0.5),
            frame.midY() + below * kit::PickerView::kRowHeight};
  }
  // A click on the middle of a field's clear button.
  void clickClearButton(const kit::TextField& field) {
    const kit::Rect frame = support::ScreenDriver::frameInWindow(field);
    const kit::Rect button = field.clearButtonRect();
    screen().tapAt({frame.minX() + button.midX(), frame.minY() + button.midY()});
    settle();
  }
  void settlePickers() {
    screen().wait(kit::PickerView::kWheelPause + kit::PickerView::kLongestSettle);
    settle();
  }
  std::shared_ptr<SignUpExtraInfoVC> extras;
};

TEST_F(SignUpExtraInfoVCTest, SkipSendsNothingAndOpensTheMainScreen) {
  show();
  EXPECT_EQ(buttonTitle(), "SKIP");
  screen().tap(By::identifier(SignUpExtraInfoVC::kSkipDoneButtonIdentifier));
  settle();
  EXPECT_EQ(server().requestCount(), 0u);
  EXPECT_NE(window().rootViewController(), navigation().shared_from_this());
}

TEST_F(SignUpExtraInfoVCTest, TheQuestionMarkExplainsInTheAppsOwnName) {
  show();
  tapField(SignUpExtraInfoVC::kQuestionMarkIdentifier);
  ASSERT_TRUE(driver().alert());
  EXPECT_EQ(driver().alert()->message(),
            "Designers wish to know your age and gender to better understand their feedback. Your "
            "birthday and gender will only be stored in our system and never displayed on the "
            "Tavlin platform to other users.");
}

TEST_F(SignUpExtraInfoVCTest, TappingTheRowsFillsThemFromThePickers) {
  show();
  tapField(SignUpExtraInfoVC::kBirthdayFieldIdentifier);
  EXPECT_EQ(extras->birthdayTextField()->text(), "01/01/1989");
  EXPECT_EQ(buttonTitle(), "DONE");
  EXPECT_FALSE(extras->birthdayTextField()->isFirstResponder()) << "no keyboard for a picker row";

  tapField(SignUpExtraInfoVC::kGenderFieldIdentifier);
  EXPECT_EQ(extras->genderTextField()->text(), "Male");
  // A click on the row two below the band.
  screen().tapAt(pickerRow(*extras->genderPicker(), 0, 2));
  settlePickers();
  EXPECT_EQ(extras->genderTextField()->text(), "Other");

  // The clear buttons empty the picker rows without filling them again from the wheels; with
  // all empty the button says SKIP again.
  clickClearButton(*extras->genderTextField());
  EXPECT_EQ(extras->genderTextField()->text(), "");
  EXPECT_EQ(buttonTitle(), "DONE") << "the birthday is still there";
  clickClearButton(*extras->birthdayTextField());
  EXPECT_EQ(extras->birthdayTextField()->text(), "");
  EXPECT_FALSE(extras->birthday());
  EXPECT_EQ(buttonTitle(), "SKIP");
  EXPECT_FALSE(extras->genderTextField()->showsClearButton()) << "nothing left to clear";

  // The web address's button shows while it is edited and clears it as typed text.
  tapField(SignUpExtraInfoVC::kBlogURLFieldIdentifier);
  screen().type(*extras->blogURLTextField(), "ada.example");
  settle();
  EXPECT_EQ(buttonTitle(), "DONE");
  clickClearButton(*extras->blogURLTextField());
  EXPECT_EQ(extras->blogURLTextField()->text(), "");
  EXPECT_EQ(buttonTitle(), "SKIP");
}

TEST_F(SignUpExtraInfoVCTest, DoneSendsTheGenderAndBirthdayChosenOnTheWheels) {
  server().reply("/apis/signupExtra", json{{"status", "success"}});
  show();
  int birthdayChanges = 0;
  extras->birthdayPicker()->addAction(kit::ControlEvent::valueChanged,
                                      [&](kit::Control&) { ++birthdayChanges; });

  // Female, one row on from Male, by a drag.
  tapField(SignUpExtraInfoVC::kGenderFieldIdentifier);
  screen().drag(*extras->genderPicker(), {0, -kit::PickerView::kRowHeight});
  settlePickers();
  EXPECT_EQ(extras->genderTextField()->text(), "Female");

  // 2 March 1995: the year by six notches of the mouse wheel, the month by a drag of two rows,
  // the day by the down arrow once a click on its wheel gave the picker focus. The gender
  // wheel, see-through above the date's, takes none of it.
  tapField(SignUpExtraInfoVC::kBirthdayFieldIdentifier);
  const auto& dates = *extras->birthdayPicker();
  for (int notch = 0; notch < 6; ++notch)
    screen().wheelAt(pickerRow(dates, 2, 0, 3), 1);
  settlePickers();
  EXPECT_EQ(extras->birthdayTextField()->text(), "01/01/1995");
  screen().dragFrom(pickerRow(dates, 0, 0, 3), {0, -2 * kit::PickerView::kRowHeight});
  settlePickers();
  screen().tapAt(pickerRow(dates, 1, 0, 3));
  screen().pressKey(kit::Key::down);
  settlePickers();
  EXPECT_EQ(extras->birthdayTextField()->text(), "03/02/1995");
  EXPECT_EQ(birthdayChanges, 3) << "one change for each wheel that came to rest elsewhere";
  EXPECT_EQ(extras->genderTextField()->text(), "Female");

  screen().tap(By::identifier(SignUpExtraInfoVC::kSkipDoneButtonIdentifier));
  waitFor([&] { return !saveRequest().is_null(); });
  settle();
  EXPECT_EQ(saveRequest(),
            (json{{"dob", "03/02/1995"}, {"gender", "Female"}, {"user_id", "u-1"}}));
}

// A tapped row shows its wheel without taking focus: the arrows turn that wheel at once.
TEST_F(SignUpExtraInfoVCTest, TheArrowsTurnTheWheelATappedRowShows) {
  show();
  tapField(SignUpExtraInfoVC::kGenderFieldIdentifier);
  screen().pressKey(kit::Key::down);
  settlePickers();
  EXPECT_EQ(extras->genderTextField()->text(), "Female");

  // On the date's wheels the arrows move between month, day and year.
  tapField(SignUpExtraInfoVC::kBirthdayFieldIdentifier);
  screen().pressKey(kit::Key::right);
  screen().pressKey(kit::Key::down);
  screen().pressKey(kit::Key::down);
  settlePickers();
  EXPECT_EQ(extras->birthdayTextField()->text(), "01/03/1989");
  EXPECT_EQ(extras->genderTextField()->text(), "Female") << "the hidden gender wheel kept still";
}

TEST_F(SignUpExtraInfoVCTest, TheBirthdayIsWrittenTheSameWayWhateverTheDevicesLanguage) {
  std::tm day{};
  day.tm_year = 2001 - 1900;
  day.tm_mon = 11;
  day.tm_mday = 24;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  const double noon = static_cast<double>(std::mktime(&day));
  const icu::Locale before = icu::Locale::getDefault();
  for (const char* locale : {"en_US", "th_TH", "ar_SA", "fa_IR"}) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    EXPECT_EQ(SignUpExtraInfoVC::birthdayText(noon), "12/24/2001") << locale;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(before, status);
}

TEST_F(SignUpExtraInfoVCTest, DoneSendsTheFilledRowsAndKeepsTheAcceptedAddress) {
  server().reply("/apis/signupExtra", json{{"status", "success"}});
  show();
  tapField(SignUpExtraInfoVC::kBirthdayFieldIdentifier);
  tapField(SignUpExtraInfoVC::kBlogURLFieldIdentifier);
  screen().type(*extras->blogURLTextField(), " ada.example ");
  settle();
  screen().tap(By::identifier(SignUpExtraInfoVC::kSkipDoneButtonIdentifier));
  waitFor([&] { return tavlin::currentUser->mainURL.has_value(); });
  settle();
  EXPECT_EQ(saveRequest(),
            (json{{"dob", "01/01/1989"}, {"url", "ada.example"}, {"user_id", "u-1"}}));
  EXPECT_EQ(tavlin::currentUser->mainURL, "ada.example");
  ASSERT_TRUE(tavlin::loadCurrentUser());
  EXPECT_EQ(tavlin::loadCurrentUser()->mainURL, "ada.example") << "kept across a restart";
  EXPECT_EQ(logged("save sign up extra message : nil", "skipDoneButtonTapped(_:)"), 1);
}

TEST_F(SignUpExtraInfoVCTest, ARefusedSaveChangesNothingAndABlankAddressIsNotSent) {
  server().reply("/apis/signupExtra", json{{"status", "fail"}});
  show();
  tapField(SignUpExtraInfoVC::kGenderFieldIdentifier);
  tapField(SignUpExtraInfoVC::kBlogURLFieldIdentifier);
  screen().type(*extras->blogURLTextField(), "   ");
  settle();
  screen().tap(By::identifier(SignUpExtraInfoVC::kSkipDoneButtonIdentifier));
  waitFor([&] { return !saveRequest().is_null(); });
  queue().runFor(1);
  settle();
  EXPECT_EQ(saveRequest(), (json{{"gender", "Male"}, {"user_id", "u-1"}}));
  EXPECT_FALSE(tavlin::currentUser->mainURL);
}

}  // namespace
