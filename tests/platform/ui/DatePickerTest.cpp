#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "platform/ui/DatePicker.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/Window.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/walk/ScreenDriver.hpp"

namespace {

using kit::DatePicker;
using kit::Key;
using kit::PickerView;
using kit::Point;
using kit::Rect;

// Midnight of the day in the device's time zone.
double day(int year, int month, int dayOfMonth) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = dayOfMonth;
  parts.tm_isdst = -1;
  return static_cast<double>(std::mktime(&parts));
}

class DatePickerTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    window = std::make_shared<kit::Window>();
    picker = std::make_shared<DatePicker>(Rect(0, 500, 375, 216));
    picker->setDatePickerMode(DatePicker::Mode::date);
    picker->setDate(day(1989, 1, 31));
    picker->addAction(kit::ControlEvent::valueChanged, [this](kit::Control&) { ++changes; });
    window->addSubview(picker);
    driver = std::make_unique<support::ScreenDriver>(window);
  }
  void settle() { driver->wait(PickerView::kWheelPause + PickerView::kLongestSettle); }
  // The middle of the band of the month, day or year wheel.
  Point wheel(int column) const {
    const Rect frame = support::ScreenDriver::frameInWindow(*picker);
    return {frame.minX() + frame.width() / 6 * (2 * column + 1), frame.midY()};
  }

  std::shared_ptr<kit::Window> window;
  std::shared_ptr<DatePicker> picker;
  std::unique_ptr<support::ScreenDriver> driver;
  int changes = 0;
};

TEST_F(DatePickerTest, EachWheelSetsItsPartOfTheDateOnceItRests) {
  // The year by the mouse wheel, six notches on.
  for (int i = 0; i < 6; ++i)
    driver->wheelAt(wheel(2), 1);
  EXPECT_EQ(changes, 0) << "nothing until the wheel rests";
  settle();
  EXPECT_EQ(picker->date(), day(1995, 1, 31));
  EXPECT_EQ(changes, 1);

  // The month by a drag two rows up: 31 January becomes the last day of March.
  driver->dragFrom(wheel(0), {0, -2 * PickerView::kRowHeight});
  settle();
  EXPECT_EQ(picker->date(), day(1995, 3, 31));
  // One month back: 31 March has no match in February, which ends on the 28th in 1995.
  driver->tapAt(wheel(0) + Point{0, -PickerView::kRowHeight});
  settle();
  EXPECT_EQ(picker->date(), day(1995, 2, 28));

  // The day by the arrows, after a tap on its wheel.
  driver->tapAt(wheel(1));
  driver->pressKey(Key::up);
  driver->pressKey(Key::up);
  settle();
  EXPECT_EQ(picker->date(), day(1995, 2, 26));
  driver->pressKey(Key::left);
  driver->pressKey(Key::down);
  settle();
  EXPECT_EQ(picker->date(), day(1995, 3, 26));
  EXPECT_EQ(changes, 5);
}

TEST_F(DatePickerTest, ADatePastABoundBecomesTheBoundAndTheWheelsRollBack) {
  picker->setDate(day(1989, 8, 20));
  picker->setMaximumDate(day(1990, 6, 15));
  picker->setMinimumDate(day(1950, 1, 1));
  EXPECT_EQ(changes, 0) << "dates and bounds set from code send nothing";
  for (int i = 0; i < 5; ++i)
    driver->wheelAt(wheel(2), 1);
  settle();
  EXPECT_EQ(picker->date(), day(1990, 6, 15));
  EXPECT_EQ(changes, 1);
  // Turned back to where it already is, the year wheel sends nothing.
  driver->wheelAt(wheel(2), 9);
  settle();
  EXPECT_EQ(changes, 1);

  // The year wheel runs over the bounds' years only.
  for (int i = 0; i < 60; ++i)
    driver->wheelAt(wheel(2), -1);
  settle();
  EXPECT_EQ(picker->date(), day(1950, 6, 15));
  EXPECT_EQ(changes, 2);
}

}  // namespace
