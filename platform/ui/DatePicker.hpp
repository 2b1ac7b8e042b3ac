#pragma once
// Picks a date (seconds since 1970) within optional bounds, on wheels in the device's time zone:
// month, day and year for a date; hour, minute and AM/PM for a time; both for a date and time;
// hours and minutes for a count-down. A person turns the wheels as a picker's (drag, mouse wheel,
// tap on a row, arrows once focused); each time a wheel comes to rest on a new row the date takes
// it (a day past the month's end becomes its last day, a date past a bound becomes the bound and
// the wheels roll back to it) and value-changed is sent once. Setting the date from code sends
// nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.hpp"

namespace kit {

class PickerView;

class DatePicker : public Control {
 public:
  enum class Mode { time, date, dateAndTime, countDownTimer };
  // Without bounds the year wheel runs over these years (and the date's own, when outside).
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2100;

  DatePicker();
  explicit DatePicker(const Rect& frame);
  ~DatePicker() override;

  double date() const { return date_; }
  // Clamped to the bounds; the wheels roll to it when animated.
  void setDate(double date, bool animated = false);
  Mode datePickerMode() const { return mode_; }
  void setDatePickerMode(Mode mode);
  const std::optional<double>& minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<double> date);
  const std::optional<double>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<double> date);

  void layoutSubviews() override;
  std::string kindName() const override { return "DatePicker"; }
  std::string stateDescription() const override;

 protected:
  void stateDidChange() override;

 private:
  enum class Column { month, day, year, hour, minute, meridiem, hours };
  class Wheels;
  friend class Wheels;

  void build();
  std::vector<Column> columns() const;
  int rowCount(Column column) const;
  std::string title(Column column, int row) const;
  int rowOf(Column column) const;
  // A wheel came to rest on `row`: the date takes it.
  void wheelDidSelect(int row, int component);
  // Puts every wheel on the date's rows (and the year wheel over its years).
  void showDate(bool animated);

  double date_;
  Mode mode_ = Mode::dateAndTime;
  std::optional<double> minimumDate_;
  std::optional<double> maximumDate_;
  int firstYear_ = kFirstYear;
  int lastYear_ = kLastYear;
  mutable std::vector<std::string> monthTitles_;
  std::shared_ptr<Wheels> source_;
  std::shared_ptr<PickerView> wheels_;
};

}  // namespace kit
