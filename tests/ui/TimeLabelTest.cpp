#include "src/ui/TimeLabel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/foundation/MainQueue.hpp"
#include "tests/support/ScreenTestEnvironment.hpp"

namespace {

using tavlin::TimeLabel;

class TimeLabelTest : public support::ScreenTestEnvironment<> {
 protected:
  // A label in the window that reads its age in whole minutes.
  std::shared_ptr<TimeLabel> shownLabel() {
    auto label = std::make_shared<TimeLabel>([](double time) {
      const double age = kit::MainQueue::main().now() - time;
      return std::to_string(static_cast<int>(std::floor(age / TimeLabel::kMinute))) + " min";
    });
    home()->view()->addSubview(label);
    return label;
  }
};

// The labels in a window share one redraw, due at the first of their next minutes. Given their
// times at different moments, each still turns at its own minute: one set later, whose minute
// comes after another's, never moves the redraw past that other's, and one whose minute comes
// sooner brings it forward.
TEST_F(TimeLabelTest, LabelsSetAtDifferentMomentsEachTurnAtTheirOwnMinute) {
  const double start = clock().now();
  auto early = shownLabel();
  early->setTime(start - 50);  // turns at start + 10
  EXPECT_EQ(early->text(), "0 min");

  clock().advance(5);
  auto late = shownLabel();
  late->setTime(start + 5);  // turns at start + 65
  EXPECT_EQ(late->text(), "0 min");

  clock().advance(5.5);  // start + 10.5
  EXPECT_EQ(early->text(), "1 min") << "the later label put off the earlier one's minute";
  EXPECT_EQ(late->text(), "0 min");

  auto soon = shownLabel();
  soon->setTime(start + 10.5 - 59);  // turns at start + 11.5, before the others
  EXPECT_EQ(soon->text(), "0 min");
  clock().advance(1.5);  // start + 12
  EXPECT_EQ(soon->text(), "1 min") << "a sooner minute did not bring the redraw forward";

  clock().advance(53.5);  // start + 65.5
  EXPECT_EQ(early->text(), "1 min");
  EXPECT_EQ(late->text(), "1 min");
  EXPECT_EQ(soon->text(), "1 min");
  clock().advance(5);  // start + 70.5
  EXPECT_EQ(early->text(), "2 min");
}

}  // namespace
