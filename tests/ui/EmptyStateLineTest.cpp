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

TEST_F(EmptyStateLineTest, ALineShownBeforeItsListHasAWidthIsCentredOnceItHasOne) {
  for (const double early : {0.0, 20.0, 200.0}) {
    auto list = std::make_shared<kit::TableView>(kit::Rect(0, 0, early, 0));
    EmptyStateLine line;
    line.attach(*list, "You have no Lookbooks yet.", "list.empty");
    line.loaded(0);
    list->setFrame({0, 0, 375, 400});
    const kit::Rect at = line.label()->frame();
    EXPECT_DOUBLE_EQ(at.midX(), 187.5) << "first width " << early;
    EXPECT_GE(at.minX(), 0) << "first width " << early;
    EXPECT_LT(at.height(), 40) << "one line, first width " << early;
  }
}

// A line too long for one line wraps into lines of even length, centred, so that none ends on an
// orphan of a word or two; it keeps to as many lines as the whole width would give it.
TEST_F(EmptyStateLineTest, ALineThatWrapsHasLinesOfEvenLength) {
  const std::vector<std::string> texts = {
      "Lookbooks you favorite while this screen is open show here.",
      "Unable to get favorite items at the moment, please make sure you have internet connection "
      "and try later"};
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    auto list = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, 600));
    EmptyStateLine line;
    line.attach(*list, text, "list.empty");
    line.loaded(0);
    const auto& label = *line.label();
    const kit::Rect at = label.frame();
    const auto lines = label.textLayout(at.width()).lines();
    ASSERT_GE(lines.size(), 2u) << "the text wraps";
    EXPECT_EQ(lines.size(), label.textLayout(375 - 2 * EmptyStateLine::kSideMargin).lines().size());
    const auto [shortest, longest] = std::minmax_element(
        lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.width < b.width; });
    EXPECT_GE(shortest->width, 0.6 * longest->width) << "a line of a word or two";
    EXPECT_DOUBLE_EQ(at.midX(), 187.5);
    EXPECT_LE(label.sizeThatFits({at.width(), 0}).height, at.height()) << "every line shows";
  }
}

TEST_F(EmptyStateLineTest, AFailedLoadSaysSoUntilTheNextLoadAndNeverAsAnEmptyList) {
  auto list = std::make_shared<kit::TableView>(kit::Rect(0, 0, 320, 500));
  EmptyStateLine line;
  line.attach(*list, "No offers right now", "list.empty");

  // Each step, then whether the line shows, what it says and whether the list counts as failed.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool showing;
    const char* text;
    bool failed;
  };
  const std::vector<Step> steps = {
      {"a load fails", [&] { line.failed("Unable to load"); }, true, "Unable to load", true},
      {"the empty text changes meanwhile", [&] { line.setText("Nothing here"); }, true,
       "Unable to load", true},
      {"a row comes from elsewhere", [&] { line.rowsChanged(1); }, false, "Unable to load", true},
      {"that row goes", [&] { line.rowsChanged(0); }, true, "Unable to load", true},
      {"loading again", [&] { line.hide(); }, false, "Nothing here", false},
      {"rows change while loading", [&] { line.rowsChanged(0); }, false, "Nothing here", false},
      {"the load ends empty", [&] { line.loaded(0); }, true, "Nothing here", false},
      {"a later load fails", [&] { line.failed("Unable again"); }, true, "Unable again", true},
      {"the next load ends with rows", [&] { line.loaded(2); }, false, "Nothing here", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(line.isShowing(), step.showing);
    EXPECT_EQ(line.label()->text(), step.text);
    EXPECT_EQ(line.hasFailed(), step.failed);
  }
}

// The line keeps whole within the room its list shows: a short list, or one whose foot a box
// covers (its bottom inset), has it in the middle of what is left, never above the room's top; a
// later inset moves it.
TEST_F(EmptyStateLineTest, TheLineKeepsWholeWithinTheRoomItsListShows) {
  struct Case {
    const char* what;
    double height;
    double insetTop, insetBottom;
  };
  const Case cases[] = {
      {"room to spare", 400, 0, 0},
      {"a short view", 57, 0, 0},
      {"a box over the foot", 130, 0, 71},
      {"a bar over the top and a box over the foot", 200, 44, 118},
      {"less room than the line", 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, c.height));
    list->setContentInset({c.insetTop, 0, c.insetBottom, 0});
    EmptyStateLine line;
    line.attach(*list, "No comments yet", "list.empty");
    line.loaded(0);
    const kit::Rect at = line.label()->frame();
    const double room = c.height - c.insetTop - c.insetBottom;
    EXPECT_GE(at.minY(), 0) << "below the room's top";
    if (room >= 2 * EmptyStateLine::kTop + at.height())
      EXPECT_EQ(at.minY(), EmptyStateLine::kTop);
    else if (room >= at.height())
      EXPECT_DOUBLE_EQ(at.minY(), room - at.maxY()) << "as much room above as below";
    else
      EXPECT_EQ(at.minY(), 0) << "at the room's top";
  }

  // A box growing over a shown line's list moves the line up with it.
  auto list = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, 300));
  EmptyStateLine line;
  line.attach(*list, "No comments yet", "list.empty");
  line.loaded(0);
  EXPECT_EQ(line.label()->frame().minY(), EmptyStateLine::kTop);
  list->setContentInset({0, 0, 243, 0});
  EXPECT_LE(line.label()->frame().maxY(), 57);
  EXPECT_GE(line.label()->frame().minY(), 0);

  // A line shown while its list had no room, whose list then grows into a strip just higher than
  // the line above a box (a page under a rising header), keeps whole in the strip once told.
  auto page = std::make_shared<kit::TableView>(kit::Rect(0, 0, 375, 0));
  page->setContentInset({0, 0, 50, 0});
  EmptyStateLine pageLine;
  pageLine.attach(*page, "No comments yet", "list.empty");
  pageLine.loaded(0);
  page->setFrame(kit::Rect(0, 0, 375, 80));
  pageLine.hostResized();
  EXPECT_LE(pageLine.label()->frame().maxY(), 30) << "the box covers the line";
  EXPECT_GE(pageLine.label()->frame().minY(), 0);
}

}  // namespace
