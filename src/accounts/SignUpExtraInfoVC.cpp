/*
 * Builds and drives the optional extra-details step. loadView lays out the heading, the help
 * button, three underlined rows, the SKIP/DONE button and two wheels stacked in one spot, and
 * viewDidLoad wires the controller in as delegate and target for all of them. Gender and birthday
 * never open a keyboard: a tap on either shows its wheel, and the wheel's choice is written into
 * the field, while the website row is typed. Every change ends in updateSkipDoneButtonTitle, and a
 * tap on that button sends the filled values through AuthenticationService without waiting, then
 * leaves for the main page or the intro page.
 */
#include "src/accounts/SignUpExtraInfoVC.hpp"

#include <ctime>
#include <numbers>

#include <nlohmann/json.hpp>

#include "kelbrin/AlertStore.hpp"
#include "kelbrin/Log.hpp"
#include "kelbrin/UIUtil.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/render/BitmapContext.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Screen.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/api/InFlight.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/Globals.hpp"
#include "src/shell/AppUtil.hpp"
#include "src/shell/BarControls.hpp"
#include "src/shell/FormHeading.hpp"

namespace tavlin {

namespace {

// The rows' left edge and width: the help button's right edge lands on 40 + 295 = 335, the rows'
// right end.
constexpr double kRowLeft = 40;
constexpr double kRowWidth = 295;
constexpr double kFieldHeight = 40;
// Both wheels share this frame, 560 down and 216 tall, and only one of them is shown at a time.
constexpr double kPickerTop = 560;
constexpr double kPickerHeight = 216;
// A fixed locale keeps the Gregorian calendar and Western digits whatever the device uses.
constexpr char kBirthdayLocale[] = "en_US_POSIX";

constexpr double kQuestionIconSize = 24;

// The help badge beside the rows: a grey ring round a question mark, drawn once.
std::shared_ptr<kit::Image> questionMarkIcon() {
  // Drawn on the first call only; the static keeps the image for every later call.
  static const std::shared_ptr<kit::Image> icon = [] {
    kit::BitmapContext bitmap({kQuestionIconSize, kQuestionIconSize}, false, 2);
    auto& c = bitmap.context();
    c.setStrokeColor(kit::Color::gray());
    c.setFillColor(kit::Color::gray());
    c.setLineWidth(1.5);
    c.setLineCap(kit::LineCap::round);
    c.beginPath();
    // The ring is centred at 12, the middle of the 24-point square, and its radius of 10.5 plus
    // half the 1.5 line width reaches 11.25, so the stroke stays inside the bitmap.
    c.addEllipse({1.5, 1.5, 21, 21});
    c.strokePath();
    // The hook: from the left over the top and round to below the centre, then down a little.
    c.beginPath();
    // Centred at 12, 9.5 with radius 3.25, the sweep from pi to 2.5 pi is three quarters of a
    // turn, and the line then runs from the arc's end to y 14.5.
    c.addArc({12, 9.5}, 3.25, std::numbers::pi, 2.5 * std::numbers::pi);
    c.addLineTo({12, 14.5});
    c.strokePath();
    c.beginPath();
    // The dot is a 2-point circle centred at 12, 17.5, filled rather than stroked.
    c.addEllipse({11, 16.5, 2, 2});
    c.fillPath();
    return bitmap.image();
  }();
  return icon;
}

// Midnight of 1 January 1989 in the device's time zone: where the wheels start.
double firstBirthdayShown() {
  // tm_year counts from 1900, so 1989 is stored as 89, and tm_mon is zero-based, so 0 is January.
  std::tm day{};
  day.tm_year = 1989 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 1;
  // -1 lets mktime work out for itself whether daylight saving applies on that day in the local
  // zone.
  day.tm_isdst = -1;
  // mktime reads the fields as local time and returns seconds since 1970, the unit the date wheel
  // takes.
  return static_cast<double>(std::mktime(&day));
}

}  // namespace

// A formatter is built on every call from the fixed pattern and locale, so 1 January 1989 reads
// 01/01/1989.
std::string SignUpExtraInfoVC::birthdayText(double secondsSince1970) {
  return kit::DateFormatter(kBirthdayPattern, std::string(kBirthdayLocale))
      .string(secondsSince1970);
}

// Creates every view but sets no colours or delegates; those wait for viewDidLoad. The buttons'
// targets are given self, the controller's shared pointer from sharedAs.
void SignUpExtraInfoVC::loadView() {
  auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
  root->setBackgroundColor(kit::Color::white());
  // setView must come first because addRow adds its views to view().
  setView(root);
  const auto self = sharedAs<SignUpExtraInfoVC>();

  auto close = std::make_shared<kit::Button>();
  // false picks the position the cross takes when the form is not a sheet, which is how SignUpVC
  // presents this screen.
  close->setFrame(BarControls::formControlFrame(false));
  BarControls::showClose(*close);
  close->accessibilityIdentifier = kCloseButtonIdentifier;
  close->addTarget(self, &SignUpExtraInfoVC::closeButtonTapped, kit::ControlEvent::touchUpInside);
  root->addSubview(close);

  signUpTitleLabel_ = std::make_shared<kit::Label>();
  FormHeading::apply(*signUpTitleLabel_, false, kRowLeft, kRowWidth);
  signUpTitleLabel_->setText("TELL US MORE");
  signUpTitleLabel_->accessibilityIdentifier = kTitleIdentifier;
  root->addSubview(signUpTitleLabel_);

  auto question = std::make_shared<kit::Button>();
  // At 305 across and 190 down, 30 points square: right-aligned with the rows, just above the
  // gender row at 230.
  question->setFrame({kRowLeft + kRowWidth - 30, 190, 30, 30});
  question->setImage(questionMarkIcon(), kit::ControlState::normal);
  question->accessibilityIdentifier = kQuestionMarkIdentifier;
  question->addTarget(self, &SignUpExtraInfoVC::questionMarkButtonTapped,
                      kit::ControlEvent::touchUpInside);
  root->addSubview(question);

  // Rows sit 70 apart, at 230, 300 and 370; each call also fills in its separator member through
  // the reference.
  genderTextField_ = addRow(230, kGenderFieldIdentifier, "Gender", genderSeparator_);
  birthdayTextField_ = addRow(300, kBirthdayFieldIdentifier, "Birthday", birthdaySeparator_);
  blogURLTextField_ = addRow(370, kBlogURLFieldIdentifier, "Website", blogURLSeparator_);
  // Gender and birthday are chosen on wheels and never edited as text, so their clear buttons
  // show whenever they hold something: a mistaken tap on either can be undone.
  genderTextField_->clearButtonMode = kit::TextFieldViewMode::always;
  birthdayTextField_->clearButtonMode = kit::TextFieldViewMode::always;
  // The website is typed, so its clear button only shows while it is being edited.
  blogURLTextField_->clearButtonMode = kit::TextFieldViewMode::whileEditing;
  blogURLTextField_->keyboardType = kit::KeyboardType::url;

  skipDoneButton_ = std::make_shared<kit::Button>();
  // Below the last row's line at 411; 48 tall, with a corner radius of half that, so its ends are
  // fully round.
  skipDoneButton_->setFrame({kRowLeft, 470, kRowWidth, 48});
  skipDoneButton_->setTitle("SKIP", kit::ControlState::normal);
  skipDoneButton_->accessibilityIdentifier = kSkipDoneButtonIdentifier;
  skipDoneButton_->layer().cornerRadius = 24;
  skipDoneButton_->layer().borderWidth = 1;
  skipDoneButton_->addTarget(self, &SignUpExtraInfoVC::skipDoneButtonTapped,
                             kit::ControlEvent::touchUpInside);
  root->addSubview(skipDoneButton_);

  // The full screen width of 375 is written in here, not read from the screen.
  birthdayPicker_ = std::make_shared<kit::DatePicker>(kit::Rect{0, kPickerTop, 375, kPickerHeight});
  birthdayPicker_->setDatePickerMode(kit::DatePicker::Mode::date);
  birthdayPicker_->accessibilityIdentifier = kBirthdayPickerIdentifier;
  root->addSubview(birthdayPicker_);
  genderPicker_ = std::make_shared<kit::PickerView>();
  genderPicker_->setFrame({0, kPickerTop, 375, kPickerHeight});
  genderPicker_->accessibilityIdentifier = kGenderPickerIdentifier;
  root->addSubview(genderPicker_);
}

// Adds a 40-tall field and, right beneath it, a 1-point light grey line of the same width to the
// root view. It needs view() already set; the line comes back through separator and the field as
// the result.
std::shared_ptr<kit::TextField> SignUpExtraInfoVC::addRow(double top,
                                                          const char* identifier,
                                                          const std::string& placeholder,
                                                          std::shared_ptr<kit::View>& separator) {
  auto field = std::make_shared<kit::TextField>(kit::Rect{kRowLeft, top, kRowWidth, kFieldHeight});
  field->setPlaceholder(placeholder);
  field->accessibilityIdentifier = identifier;
  view()->addSubview(field);
  separator = std::make_shared<kit::View>(kit::Rect{kRowLeft, top + kFieldHeight, kRowWidth, 1});
  separator->setBackgroundColor(kit::Color::lightGray());
  view()->addSubview(separator);
  return field;
}

void SignUpExtraInfoVC::viewDidLoad() {
  hidesNavigationBar = true;  // the screen draws its own bar
  const auto self = sharedAs<SignUpExtraInfoVC>();
  signUpTitleLabel_->setTextColor(accentColor);
  skipDoneButton_->setTitleColor(accentColor, kit::ControlState::normal);
  // The controller answers for all three fields; textFieldShouldBeginEditing tells them apart by
  // address.
  for (const auto& field : {genderTextField_, birthdayTextField_, blogURLTextField_})
    field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
  // Both wheels start invisible, and UIUtil::hide shows and hides them later.
  birthdayPicker_->setAlpha(0);
  // The date wheel opens on 1 January 1989, and the first tap on the birthday row copies that date
  // into the row.
  birthdayPicker_->setDate(firstBirthdayShown());
  birthdayPicker_->addTarget(self, &SignUpExtraInfoVC::dateDidUpdate,
                             kit::ControlEvent::valueChanged);
  genderPicker_->setAlpha(0);
  genderPicker_->setDelegate(std::static_pointer_cast<kit::PickerViewDelegate>(self));
  genderPicker_->setDataSource(std::static_pointer_cast<kit::PickerViewDataSource>(self));
  // Only the website field is typed, so only it needs editingChanged; the other two change through
  // the wheels.
  blogURLTextField_->addTarget(self, &SignUpExtraInfoVC::textFieldDidChangeText,
                               kit::ControlEvent::editingChanged);
}

// Moves the accent line: the old one goes back to light grey and the new one, or none when null,
// takes accentColor. Passing the line that is already lit changes nothing.
void SignUpExtraInfoVC::setSelectedSeparator(std::shared_ptr<kit::View> separator) {
  if (separator == selectedSeparator_)
    return;
  if (selectedSeparator_)
    selectedSeparator_->setBackgroundColor(kit::Color::lightGray());
  if (separator)
    separator->setBackgroundColor(accentColor);
  selectedSeparator_ = std::move(separator);
}

// Keeps the stored date and the row's text in step, and null empties the row. The button title is
// left to the caller.
void SignUpExtraInfoVC::setBirthday(std::optional<double> birthday) {
  birthday_ = birthday;
  birthdayTextField_->setText(birthday_ ? birthdayText(*birthday_) : std::string());
}

// Whitespace-only text counts as empty, so a website of two spaces still leaves the button reading
// SKIP.
void SignUpExtraInfoVC::updateSkipDoneButtonTitle() {
  const bool filled =
      !kit::Text::trimmingWhitespacesAndNewlines(genderTextField_->text()).empty() ||
      !kit::Text::trimmingWhitespacesAndNewlines(birthdayTextField_->text()).empty() ||
      !kit::Text::trimmingWhitespacesAndNewlines(blogURLTextField_->text()).empty();
  skipDoneButton_->setTitle(filled ? "DONE" : "SKIP", kit::ControlState::normal);
}

bool SignUpExtraInfoVC::textFieldShouldBeginEditing(kit::TextField& field) {
  // Returning false keeps the keyboard away; endEditing closes the website keyboard if it was
  // open, and the gender wheel takes the date wheel's place.
  if (&field == genderTextField_.get()) {
    setSelectedSeparator(genderSeparator_);
    view()->endEditing(true);
    kelbrin::UIUtil::hide(true, *birthdayPicker_);
    kelbrin::UIUtil::hide(false, *genderPicker_);
    // A negative selected row counts as the first, and the modulo keeps any row inside the three
    // genders, so row 0 gives Male.
    const int row = std::max(0, genderPicker_->selectedRow(0));
    genderTextField_->setText(genders.at(static_cast<std::size_t>(row) % genders.size()));
    updateSkipDoneButtonTitle();
    return false;
  }
  if (&field == birthdayTextField_.get()) {
    setSelectedSeparator(birthdaySeparator_);
    kelbrin::UIUtil::hide(false, *birthdayPicker_);
    kelbrin::UIUtil::hide(true, *genderPicker_);
    // The wheel's current date goes straight into the row, which is the 1989 start date on a first
    // tap.
    setBirthday(birthdayPicker_->date());
    view()->endEditing(true);
    updateSkipDoneButtonTitle();
    return false;
  }
  // The website row: both wheels go, and the field edits normally with its keyboard.
  kelbrin::UIUtil::hide(true, *birthdayPicker_);
  kelbrin::UIUtil::hide(true, *genderPicker_);
  setSelectedSeparator(blogURLSeparator_);
  updateSkipDoneButtonTitle();
  return true;
}

void SignUpExtraInfoVC::textFieldDidBeginEditing(kit::TextField&) {
  updateSkipDoneButtonTitle();
}

void SignUpExtraInfoVC::textFieldDidChangeText(kit::TextField&) {
  updateSkipDoneButtonTitle();
}

// Any field that ends its edit greys whichever line is lit and leaves none selected.
void SignUpExtraInfoVC::textFieldDidEndEditing(kit::TextField&) {
  if (selectedSeparator_)
    selectedSeparator_->setBackgroundColor(kit::Color::lightGray());
  selectedSeparator_ = nullptr;
  updateSkipDoneButtonTitle();
}

// Gender and birthday are cleared here and refuse the field's own clearing, and for birthday this
// also drops the stored date. The website field is cleared by the field itself.
bool SignUpExtraInfoVC::textFieldShouldClear(kit::TextField& field) {
  if (&field == genderTextField_.get()) {
    field.setText("");
    updateSkipDoneButtonTitle();
    return false;
  }
  if (&field == birthdayTextField_.get()) {
    setBirthday(std::nullopt);
    updateSkipDoneButtonTitle();
    return false;
  }
  return true;
}

// Return only closes the keyboard.
bool SignUpExtraInfoVC::textFieldShouldReturn(kit::TextField&) {
  view()->endEditing(true);
  return false;
}

// One wheel column whatever the component, with the three genders as rows in array order.
int SignUpExtraInfoVC::pickerViewNumberOfRows(kit::PickerView&, int) {
  return static_cast<int>(genders.size());
}

std::optional<std::string> SignUpExtraInfoVC::pickerViewTitleForRow(kit::PickerView&,
                                                                    int row,
                                                                    int) {
  // Rows outside the array get no title.
  if (row < 0 || row >= static_cast<int>(genders.size()))
    return std::nullopt;
  return genders.at(static_cast<std::size_t>(row));
}

// Picking a row writes its gender into the field; a row out of range only refreshes the title.
void SignUpExtraInfoVC::pickerViewDidSelectRow(kit::PickerView&, int row, int) {
  if (row >= 0 && row < static_cast<int>(genders.size()))
    genderTextField_->setText(genders.at(static_cast<std::size_t>(row)));
  updateSkipDoneButtonTitle();
}

// Each turn of the date wheel flows into birthday_ and the row's text.
void SignUpExtraInfoVC::dateDidUpdate(kit::DatePicker& picker) {
  setBirthday(picker.date());
  updateSkipDoneButtonTitle();
}

void SignUpExtraInfoVC::questionMarkButtonTapped(kit::Button&) {
  // An alert with no title, shown over this controller.
  kelbrin::AlertStore::okayAlertWithTitle(std::nullopt, kQuestionMarkText, this);
}

void SignUpExtraInfoVC::leave() {
  if (currentUser)
    AppUtil::showMainPageVC();
  else
    AppUtil::showIntroPage(0);
}

// Without a signed-in user nothing is sent, and the intro page opens.
void SignUpExtraInfoVC::skipDoneButtonTapped(kit::Button&) {
  if (!currentUser) {
    AppUtil::showIntroPage(0);
    return;
  }
  nlohmann::json parameters = nlohmann::json::object();
  // Each field is trimmed and sent only when something is left. dob is the shown MM/dd/yyyy text,
  // not birthday_.
  if (auto text = kit::Text::trimmingWhitespacesAndNewlines(birthdayTextField_->text());
      !text.empty())
    parameters["dob"] = text;
  if (auto text = kit::Text::trimmingWhitespacesAndNewlines(genderTextField_->text());
      !text.empty())
    parameters["gender"] = text;
  if (auto text = kit::Text::trimmingWhitespacesAndNewlines(blogURLTextField_->text());
      !text.empty())
    parameters["url"] = text;
  // Done on the way out, while the details are on their way, sends them no second time.
  auto mark = parameters.empty() ? nullptr : InFlight::begin("sign-up-extras:" + currentUser->id);
  if (mark) {
    parameters["user_id"] = currentUser->id;
    // Copied after user_id is added, so the reply can check the user and read back the url.
    const auto sent = parameters;
    AuthenticationService::saveSignUpExtraInfo(
        parameters, [sent, mark](bool success, std::optional<std::string> message) {
          // The mark is ended first, whatever the outcome.
          mark->end();
          kelbrin::Log::log("save sign up extra message : " + message.value_or("nil"),
                            kelbrin::Log::Level::trace, "skipDoneButtonTapped(_:)");
          // The reply is applied only if it succeeded and the same user is still signed in.
          if (!success || !currentUser || currentUser->id != sent.at("user_id"))
            return;
          const auto url = sent.find("url");
          // mainURL takes the sent url, or none when no url was sent.
          currentUser->mainURL =
              url != sent.end() ? std::optional(url->get<std::string>()) : std::nullopt;
          // Kept with the signed-in user so the address survives a restart.
          saveCurrentUser(currentUser);
        });
  }
  // Leaves at once; the request's answer arrives after this screen is gone.
  leave();
}

void SignUpExtraInfoVC::closeButtonTapped(kit::Button&) {
  leave();
}

}  // namespace tavlin
