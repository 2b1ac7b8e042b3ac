#include "platform/ui/DatePicker.hpp"

#include <algorithm>

#include "platform/foundation/MainQueue.hpp"

namespace kit {

DatePicker::DatePicker() : date_(Date::now()) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(Date::now()) {}

void DatePicker::setDate(double date, bool) {
  date_ = date;
}

void DatePicker::spinTo(double date) {
  if (minimumDate)
    date = std::max(date, *minimumDate);
  if (maximumDate)
    date = std::min(date, *maximumDate);
  date_ = date;
  sendActions(ControlEvent::valueChanged);
}

std::string DatePicker::stateDescription() const {
  return "date " + std::to_string(static_cast<long long>(date_));
}

}  // namespace kit
