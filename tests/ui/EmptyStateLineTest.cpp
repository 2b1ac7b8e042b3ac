#include "src/ui/EmptyStateLine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::EmptyStateLine;

class EmptyStateLineTest : public support::TestEnvironment {};

TEST_F(EmptyStateLineTest, ShowsOnlyOnceALoadHasEndedWithNothing) {
  auto list = std::make_shared<kit::TableView>(kit::Rect(0, 0, 0, 0));
  EmptyStateLine line;
  line.attach(*list, "No blocked accounts", "list.empty");
  ASSERT_EQ(line.label()->superview(), list);
  EXPECT_FALSE(line.label()->isUserInteractionEnabled()) << "rows beneath still take taps";

  // Each step and whether the line shows after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool showing;
  };
  const std::vector<Step> steps = {
      {"before any load", [] {}, false},
      {"rows change while loading", [&] { line.rowsChanged(0); }, false},
      {"a load ends empty", [&] { line.loaded(0); }, true},
      {"a row arrives", [&] { line.rowsChanged(1); }, false},
      {"the last row goes", [&] { line.rowsChanged(0); }, true},
      {"loading again", [&] { line.hide(); }, false},
      {"a load ends with rows", [&] { line.loaded(3); }, false},
      {"a failure that says so itself", [&] { line.hide(); }, false},
      {"rows change after the failure", [&] { line.rowsChanged(0); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(line.isShowing(), step.showing);
  }

  // Shown, it is placed inside the list's width as it is then, however wide it was at first.
  list->setFrame(kit::Rect(0, 0, 320, 500));
  line.loaded(0);
  const kit::Rect frame = line.label()->frame();
  EXPECT_EQ(frame.minX(), EmptyStateLine::kSideMargin);
  EXPECT_EQ(frame.maxX(), 320 - EmptyStateLine::kSideMargin);
  EXPECT_EQ(line.label()->text(), "No blocked accounts");

  // A tab rebuilt on another view takes the line along, still showing.
  auto rebuilt = std::make_shared<kit::View>(kit::Rect(0, 0, 375, 600));
  line.attach(*rebuilt, "No lookbooks yet", "tab.empty");
  EXPECT_EQ(line.label()->superview(), rebuilt);
  EXPECT_EQ(list->subviews().end(),
            std::find(list->subviews().begin(), list->subviews().end(), line.label()));
  EXPECT_TRUE(line.isShowing());
  EXPECT_EQ(line.label()->text(), "No lookbooks yet");
}

}  // namespace
