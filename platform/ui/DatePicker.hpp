#pragma once
// Picks a date (seconds since 1970) within optional bounds. When the user spins it (spinTo), the
// date is clamped to the bounds and value-changed is sent; setting the date from code sends
// nothing.

#include <optional>

#include "platform/ui/Control.hpp"

namespace kit {

class DatePicker : public Control {
 public:
  enum class Mode { time, date, dateAndTime, countDownTimer };

  DatePicker();
  explicit DatePicker(const Rect& frame);

  double date() const { return date_; }
  void setDate(double date, bool animated = false);
  Mode datePickerMode = Mode::dateAndTime;
  std::optional<double> minimumDate;
  std::optional<double> maximumDate;

  // What the user does with the wheels: picks `date`.
  void spinTo(double date);

  std::string kindName() const override { return "DatePicker"; }
  std::string stateDescription() const override;

 private:
  double date_;
};

}  // namespace kit
