/*
 * Keeps a date as seconds since 1970 and shows it on picker wheels read in the device's time zone.
 * The nested Wheels object answers the picker's questions through columns, rowCount and title, and
 * passes each settled row to wheelDidSelect. wheelDidSelect rebuilds the date from its local
 * parts, clamps it to the bounds and calls showDate to roll every wheel to it. The order that
 * columns returns maps component indexes to wheels in both directions, so a mode change must
 * reload every wheel. setDate and the bound setters also recompute the year wheel's range before
 * showing the date.
 */
#include "platform/ui/DatePicker.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/MainQueue.hpp"
#include "platform/ui/PickerView.hpp"

namespace kit {

namespace {

// The date's parts in the device's time zone.
std::tm localParts(double seconds) {
  // Flooring rather than truncating keeps a negative time on the earlier second, so the fraction
  // wheelDidSelect keeps (date minus its floor) stays in [0, 1).
  const auto whole = static_cast<std::time_t>(std::floor(seconds));
  std::tm parts{};
  localtime_r(&whole, &parts);
  return parts;
}

double fromParts(std::tm parts, double fraction) {
  // -1 lets mktime work out whether daylight saving applies to the new parts, instead of keeping
  // the flag of the date they came from.
  parts.tm_isdst = -1;
  return static_cast<double>(std::mktime(&parts)) + fraction;
}

// Days in the month (0 for January) of the year (counted from 1900).
int daysIn(int month, int year) {
  std::tm last{};
  last.tm_year = year;
  // mktime normalizes the overflow: for December, month 12 becomes January of the next year, and
  // day 0 of that is 31 December.
  last.tm_mon = month + 1;
  last.tm_mday = 0;  // the day before the first of the next month
  // Noon keeps the normalized time far from midnight, so a clock change cannot move it onto
  // another day.
  last.tm_hour = 12;
  last.tm_isdst = -1;
  std::mktime(&last);
  return last.tm_mday;
}

int yearOf(double seconds) {
  return localParts(seconds).tm_year + 1900;
}

}  // namespace

// The wheels' rows and titles come from the date picker; their settled turns go back to it.
class DatePicker::Wheels final : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(DatePicker& owner) : owner_(owner) {}

  int numberOfComponents(PickerView&) override {
    return static_cast<int>(owner_.columns().size());
  }
  int pickerViewNumberOfRows(PickerView&, int component) override {
    const auto columns = owner_.columns();
    // A component outside the mode's columns gets no rows rather than indexing past the list.
    if (component < 0 || component >= static_cast<int>(columns.size()))
      return 0;
    return owner_.rowCount(columns[static_cast<std::size_t>(component)]);
  }
  std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int component) override {
    const auto columns = owner_.columns();
    if (component < 0 || component >= static_cast<int>(columns.size()))
      return std::nullopt;
    return owner_.title(columns[static_cast<std::size_t>(component)], row);
  }
  void pickerViewDidSelectRow(PickerView&, int row, int component) override {
    owner_.wheelDidSelect(row, component);
  }

 private:
  DatePicker& owner_;  // owns this
};

DatePicker::DatePicker() : date_(Date::now()) {
  build();
}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(Date::now()) {
  build();
}

DatePicker::~DatePicker() = default;

void DatePicker::build() {
  // One Wheels object serves as both data source and delegate, and source_ keeps it alive as long
  // as the picker.
  source_ = std::make_shared<Wheels>(*this);
  wheels_ = std::make_shared<PickerView>(bounds());
  wheels_->markInternal();
  wheels_->setDataSource(source_);
  wheels_->setDelegate(source_);
  addSubview(wheels_);
  // setDate comes last because it fills the year range and calls showDate, which needs wheels_ and
  // its data source in place.
  setDate(date_);
}

void DatePicker::layoutSubviews() {
  Control::layoutSubviews();
  wheels_->setFrame(bounds());
}

void DatePicker::stateDidChange() {
  // A disabled picker keeps showing its date, but its wheels stop taking input.
  wheels_->setUserInteractionEnabled(isEnabled());
}

std::vector<DatePicker::Column> DatePicker::columns() const {
  // This order is the component order the wheels show; wheelDidSelect and showDate index into the
  // same list.
  switch (mode_) {
    case Mode::date:
      return {Column::month, Column::day, Column::year};
    case Mode::time:
      return {Column::hour, Column::minute, Column::meridiem};
    case Mode::dateAndTime:
      return {Column::month, Column::day,    Column::year,
              Column::hour,  Column::minute, Column::meridiem};
    case Mode::countDownTimer:
      return {Column::hours, Column::minute};
  }
  return {};
}

int DatePicker::rowCount(Column column) const {
  switch (column) {
    case Column::month:
      return 12;
    case Column::day: {
      const std::tm parts = localParts(date_);
      // The day wheel's length follows the current date's month, for example 29 rows for February
      // 2024, so showDate reloads each wheel after a change.
      return daysIn(parts.tm_mon, parts.tm_year);
    }
    case Column::year:
      // With the default range of 1900 to 2100 this is 201 rows.
      return lastYear_ - firstYear_ + 1;
    case Column::hour:
      return 12;
    case Column::minute:
      return 60;
    case Column::meridiem:
      return 2;
    case Column::hours:
      return 24;
  }
  return 0;
}

std::string DatePicker::title(Column column, int row) const {
  switch (column) {
    case Column::month: {
      // Titles are built once and cached in the mutable monthTitles_; setDatePickerMode clears
      // them because the format depends on the mode.
      if (monthTitles_.empty()) {
        // Month names in the device's language; short where six wheels share the width.
        const DateFormatter names(mode_ == Mode::dateAndTime ? "LLL" : "LLLL");
        for (int month = 0; month < 12; ++month) {
          std::tm middle{};
          middle.tm_year = 101;
          middle.tm_mon = month;
          // A fixed mid-month noon keeps each formatted name on the intended month whatever the
          // time zone.
          middle.tm_mday = 15;
          middle.tm_hour = 12;
          monthTitles_.push_back(names.string(fromParts(middle, 0)));
        }
      }
      // The clamp keeps a stray row inside the twelve names.
      return monthTitles_.at(static_cast<std::size_t>(std::clamp(row, 0, 11)));
    }
    case Column::day:
    case Column::hour:
      // Row 0 shows "1" for both wheels; for hours, row 11 shows "12", matching rowOf.
      return std::to_string(row + 1);
    case Column::year:
      return std::to_string(firstYear_ + row);
    case Column::minute:
      // Pads one-digit minutes, so row 5 shows "05".
      return (row < 10 ? "0" : "") + std::to_string(row);
    case Column::meridiem:
      return row == 0 ? "AM" : "PM";
    case Column::hours:
      return std::to_string(row);
  }
  return {};
}

int DatePicker::rowOf(Column column) const {
  const std::tm parts = localParts(date_);
  switch (column) {
    case Column::month:
      return parts.tm_mon;
    case Column::day:
      return parts.tm_mday - 1;
    case Column::year:
      return parts.tm_year + 1900 - firstYear_;
    case Column::hour:
      // Maps the 24-hour clock onto the 12 hour rows: 0:00 gives row 11 ("12"), and 13:00 gives
      // row 0 ("1").
      return (parts.tm_hour + 11) % 12;
    case Column::minute:
      return parts.tm_min;
    case Column::meridiem:
      return parts.tm_hour >= 12 ? 1 : 0;
    case Column::hours:
      return parts.tm_hour;
  }
  return 0;
}

void DatePicker::wheelDidSelect(int row, int component) {
  const auto all = columns();
  // A component outside the mode's columns is ignored.
  if (component < 0 || component >= static_cast<int>(all.size()))
    return;
  std::tm parts = localParts(date_);
  switch (all[static_cast<std::size_t>(component)]) {
    case Column::month:
      parts.tm_mon = row;
      break;
    case Column::day:
      parts.tm_mday = row + 1;
      break;
    case Column::year:
      parts.tm_year = firstYear_ + row - 1900;
      break;
    case Column::hour:
      // Keeps the half of the day: at 15:00, row 11 ("12") gives 12 % 12 + 12 = 12:00, and row 0
      // gives 13:00.
      parts.tm_hour = (row + 1) % 12 + (parts.tm_hour >= 12 ? 12 : 0);
      break;
    case Column::minute:
      parts.tm_min = row;
      break;
    case Column::meridiem:
      // Moves the same hour into the other half: 3:00 with row 1 gives 15:00.
      parts.tm_hour = parts.tm_hour % 12 + (row == 1 ? 12 : 0);
      break;
    case Column::hours:
      parts.tm_hour = row;
      break;
  }
  // 31 March to February is the end of February, not early March.
  parts.tm_mday = std::min(parts.tm_mday, daysIn(parts.tm_mon, parts.tm_year));
  // Rebuilding from whole parts drops the fraction of a second, so the old fraction is added back.
  double chosen = fromParts(parts, date_ - std::floor(date_));
  // A date outside the bounds becomes the nearest bound; showDate below then rolls the wheels back
  // to it.
  if (minimumDate_)
    chosen = std::max(chosen, *minimumDate_);
  if (maximumDate_)
    chosen = std::min(chosen, *maximumDate_);
  const double before = date_;
  date_ = chosen;
  showDate(true);
  // Value-changed is sent only when the stored date moved, so a turn clamped back to the same
  // bound sends nothing.
  if (date_ != before)
    sendActions(ControlEvent::valueChanged);
}

void DatePicker::showDate(bool animated) {
  const auto all = columns();
  for (std::size_t c = 0; c < all.size(); ++c) {
    const int component = static_cast<int>(c);
    // Every wheel is reloaded so that day counts and the year range follow the new date.
    wheels_->reloadComponent(component);
    const int row = rowOf(all[c]);
    // A wheel already on its row is left alone, and with it any turn a person is making.
    if (wheels_->selectedRow(component) != row)
      wheels_->selectRow(row, component, animated);
  }
}

void DatePicker::setDate(double date, bool animated) {
  if (minimumDate_)
    date = std::max(date, *minimumDate_);
  if (maximumDate_)
    date = std::min(date, *maximumDate_);
  date_ = date;
  // Without a minimum, the year wheel starts at 1900, or at the date's own year when that is
  // earlier. For example, a minimum in 2020 with a date in 2025 and no maximum gives 2020 to 2100,
  // which is 81 rows.
  firstYear_ = minimumDate_ ? yearOf(*minimumDate_) : std::min(kFirstYear, yearOf(date_));
  lastYear_ = maximumDate_ ? yearOf(*maximumDate_) : std::max(kLastYear, yearOf(date_));
  // Keeps at least one year row even when the maximum's year lies before the first year.
  lastYear_ = std::max(lastYear_, firstYear_);
  showDate(animated);
}

void DatePicker::setDatePickerMode(Mode mode) {
  if (mode == mode_)
    return;
  mode_ = mode;
  // Month names depend on the mode, so they are rebuilt; every wheel is reloaded because the
  // column list changed.
  monthTitles_.clear();
  wheels_->reloadAllComponents();
  showDate(false);
}

void DatePicker::setMinimumDate(std::optional<double> date) {
  minimumDate_ = date;
  // Re-applying the current date clamps it to the new bound and recomputes the year range.
  setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<double> date) {
  maximumDate_ = date;
  setDate(date_);
}

std::string DatePicker::stateDescription() const {
  // Shows whole seconds only; the fraction is truncated.
  return "date " + std::to_string(static_cast<long long>(date_));
}

}  // namespace kit
